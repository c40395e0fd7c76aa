// The gallery: albums, photo rows and the photo upload.
import { bytesToBase64 } from "../shell/base64";
import { uploadLocalPhoto } from "../shell/photos";
import type { LocalDb } from "../data/local-db";
import type { AlbumRow, PhotoRow, RowInput } from "../data/rows";
import type { DbResult } from "../data/types";
import { errorText } from "../data/values";
import { deleteOwnRow, listOwnRows, ok } from "../data/helpers";

/** A file the gallery uploads: its bytes, media type and own name. */
export interface UploadFile {
  readonly type: string;
  readonly name?: string;
  arrayBuffer(): Promise<ArrayBuffer>;
}

async function readDataUrl(file: UploadFile): Promise<string> {
  const bytes = await file.arrayBuffer();
  return `data:${file.type || "application/octet-stream"};base64,${bytesToBase64(bytes)}`;
}

/** Album and file name of an upload path "album/name"; see uploadFile. */
function uploadTarget(path: string, fileName: string): { albumId: string; filename: string } {
  const pieces = path.split("/");
  const last = pieces[pieces.length - 1];
  const album = pieces.length >= 2 ? pieces[pieces.length - 2] : "";
  return { albumId: album || "default", filename: last || `${Date.now()}-${fileName}` };
}

export async function getAlbums(db: LocalDb): Promise<DbResult<AlbumRow[]>> {
  return listOwnRows(db, "gallery_albums", "sort_order ASC");
}

export async function createAlbum(db: LocalDb, fields: RowInput<AlbumRow>): Promise<DbResult<AlbumRow | null>> {
  return db.insertRow("gallery_albums", db.withTenant(fields));
}

export async function updateAlbum(
  db: LocalDb,
  id: string,
  patch: RowInput<AlbumRow>,
): Promise<DbResult<AlbumRow | null>> {
  return db.updateRow("gallery_albums", id, patch, db.tenantId);
}

/** Deletes the album and its photo rows; the photo files stay. */
export async function deleteAlbum(db: LocalDb, id: string): Promise<DbResult<null>> {
  return deleteOwnRow(db, "gallery_albums", id);
}

export async function getPhotos(db: LocalDb, albumId: string): Promise<DbResult<PhotoRow[]>> {
  return db.selectRows<PhotoRow>("SELECT * FROM gallery_photos WHERE tenant_id = ? AND album_id = ? ORDER BY sort_order ASC", [
    db.tenantId,
    albumId,
  ]);
}

export async function createPhoto(db: LocalDb, fields: RowInput<PhotoRow>): Promise<DbResult<PhotoRow | null>> {
  return db.insertRow("gallery_photos", db.withTenant(fields));
}

export async function deletePhoto(db: LocalDb, id: string): Promise<DbResult<null>> {
  return deleteOwnRow(db, "gallery_photos", id);
}

/**
 * Stores a photo file through the native photo command ("album/name" path;
 * the bucket is not used) and answers the stored file's local path.
 */
export async function uploadFile(
  db: LocalDb,
  _bucket: string,
  path: string,
  file: UploadFile,
): Promise<DbResult<string | null>> {
  try {
    const base64Data = await readDataUrl(file);
    const { albumId, filename } = uploadTarget(path, file.name ?? "");
    const stored = await uploadLocalPhoto(base64Data, albumId, filename);
    return { data: stored, error: null };
  } catch (err) {
    return { data: null, error: errorText(err) };
  }
}

/** Files stay where they are; there is nothing to delete. */
export async function deleteFile(_db: LocalDb, _bucket: string, _path: string): Promise<DbResult<null>> {
  return ok();
}
