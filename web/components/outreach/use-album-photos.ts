"use client";
// The one open album's photos: opening and closing, uploads one file at a
// time (a refused file — too large, not an image, a failed copy — is
// skipped; only an upload where every file failed is reported as such) and
// deleting a photo with its file.
import { useCallback, useRef, useState } from "react";

import { useDb } from "@/components/common/db-provider";
import type { PhotoRow } from "@/lib/data/rows";
import { GALLERY_BUCKET, isImageFile, photoUploadPath } from "@/lib/outreach/gallery";
import { createPhoto, deleteFile, deletePhoto, getPhotos, uploadFile, type DroppedUpload } from "@/lib/outreach/gallery-data";

import type { Notify } from "./use-albums";

export type GalleryUpload = File | DroppedUpload;

export function useAlbumPhotos(notify: Notify, albumsChanged: () => Promise<void>) {
  const db = useDb();
  const [openId, setOpenId] = useState<string | null>(null);
  const [photos, setPhotos] = useState<PhotoRow[]>([]);
  const [loadingPhotos, setLoadingPhotos] = useState(false);
  const [uploading, setUploading] = useState(false);
  const openRef = useRef<string | null>(null);

  const loadPhotos = useCallback(
    async (albumId: string) => {
      const res = await getPhotos(db, albumId);
      if (openRef.current !== albumId) return;
      setPhotos(res.error ? [] : res.data);
      setLoadingPhotos(false);
    },
    [db],
  );

  /** Opens the album (closing any other), or closes it when it is the open one; null closes. */
  const toggleAlbum = useCallback(
    (id: string | null) => {
      const next = id === null || openRef.current === id ? null : id;
      openRef.current = next;
      setOpenId(next);
      setPhotos([]);
      setLoadingPhotos(next !== null);
      if (next) void loadPhotos(next);
    },
    [loadPhotos],
  );

  const upload = useCallback(
    async (files: readonly GalleryUpload[]) => {
      const albumId = openRef.current;
      if (!albumId || files.length === 0) return;
      setUploading(true);
      let count = 0;
      const base = photos.length;
      for (const file of files) {
        if (!isImageFile(file.name, "sourcePath" in file ? "" : file.type)) {
          console.error("Upload failed:", `이미지 파일이 아닙니다: ${file.name}`);
          continue;
        }
        const stored = await uploadFile(db, GALLERY_BUCKET, photoUploadPath(albumId, file.name, crypto.randomUUID()), file);
        if (stored.error || !stored.data) {
          console.error("Upload failed:", stored.error);
          continue;
        }
        const row = await createPhoto(db, { album_id: albumId, image_url: stored.data, sort_order: base + count });
        if (!row.error) count += 1;
      }
      setUploading(false);
      if (count === 0) {
        notify("error", "사진 업로드에 실패했습니다.");
        return;
      }
      notify("success", `${count}장의 사진이 업로드되었습니다.`);
      if (openRef.current === albumId) await loadPhotos(albumId);
      await albumsChanged();
    },
    [albumsChanged, db, loadPhotos, notify, photos.length],
  );

  const removePhoto = useCallback(
    async (photo: PhotoRow) => {
      if (!window.confirm("이 사진을 삭제하시겠습니까?")) return;
      const file = await deleteFile(db, GALLERY_BUCKET, photo.image_url);
      const row = file.error ? file : await deletePhoto(db, photo.id);
      if (row.error) {
        notify("error", "사진 삭제에 실패했습니다.");
        return;
      }
      notify("success", "사진이 삭제되었습니다.");
      if (openRef.current) await loadPhotos(openRef.current);
      await albumsChanged();
    },
    [albumsChanged, db, loadPhotos, notify],
  );

  return { openId, openRef, photos, loadingPhotos, uploading, toggleAlbum, upload, removePhoto };
}
