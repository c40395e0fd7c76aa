// The gallery: albums, photo rows and the photo upload.
import { bytesToBase64 } from "../shell/base64";
import { deleteLocalPhoto, uploadDroppedPhoto, uploadLocalPhoto } from "../shell/photos";
import type { LocalDb } from "../data/local-db";
import type { AlbumRow, PhotoRow, RowInput } from "../data/rows";
import type { DbResult } from "../data/types";
import { errorText } from "../data/values";
import { deleteOwnRow, listOwnRows, ok } from "../data/helpers";

/** A file the gallery uploads: its bytes, media type and own name. */
export interface UploadFile {
  readonly type: string;
  readonly name?: string;
  readonly size?: number;
  arrayBuffer(): Promise<ArrayBuffer>;
}

/** A file dropped onto the window from the desktop: the native side knows its path. */
export interface DroppedUpload {
  readonly sourcePath: string;
  readonly name: string;
}

const PHOTO_LIMIT_BYTES = 50 * 1024 * 1024;

/** The command's own refusal, given before a byte is read. */
function oversizeText(size: number): string {
  return `파일 크기 초과: ${Math.floor(size / (1024 * 1024))}MB (최대 50MB)`;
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

/** Photo counts per album in one grouped read; an album without photos has no row. */
export async function getAlbumPhotoCounts(db: LocalDb): Promise<DbResult<Map<string, number>>> {
  const rows = await db.selectRows<{ album_id: string; count: number }>(
    "SELECT album_id, COUNT(*) AS count FROM gallery_photos WHERE tenant_id = ? GROUP BY album_id",
    [db.tenantId],
  );
  if (rows.error) return { data: new Map(), error: rows.error };
  return { data: new Map(rows.data.map((r) => [r.album_id, Number(r.count) || 0])), error: null };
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
 * the bucket is not used) and answers the stored file's local path. A file
 * dropped from the desktop is copied natively from its recorded path; a file
 * over the command's limit is refused before its bytes are read.
 */
export async function uploadFile(
  _db: LocalDb,
  _bucket: string,
  path: string,
  file: UploadFile | DroppedUpload,
): Promise<DbResult<string | null>> {
  try {
    const { albumId, filename } = uploadTarget(path, file.name ?? "");
    if ("sourcePath" in file) return { data: await uploadDroppedPhoto(file.sourcePath, albumId, filename), error: null };
    if (typeof file.size === "number" && file.size > PHOTO_LIMIT_BYTES) return { data: null, error: oversizeText(file.size) };
    const base64Data = await readDataUrl(file);
    return { data: await uploadLocalPhoto(base64Data, albumId, filename), error: null };
  } catch (err) {
    return { data: null, error: errorText(err) };
  }
}

/**
 * Removes a stored photo's file. Only a local path is handed to the native
 * side, which removes nothing outside an album folder of the photos folder;
 * web addresses are left alone.
 */
export async function deleteFile(_db: LocalDb, _bucket: string, path: string): Promise<DbResult<null>> {
  if (!path || !path.startsWith("/")) return ok();
  try {
    await deleteLocalPhoto(path);
    return ok();
  } catch (err) {
    return { data: null, error: errorText(err) };
  }
}
