"use client";
// The gallery tab's data: the albums with their photo counts (one grouped
// read), the one open album's photos, and the writes. Uploads go one file
// at a time; a refused file (too large, not an image, a failed copy) is
// skipped and only an upload where every file failed is reported as such.
import { useCallback, useEffect, useRef, useState } from "react";

import { useDb } from "@/components/common/db-provider";
import type { AlbumRow, PhotoRow } from "@/lib/data/rows";
import { GALLERY_BUCKET, isImageFile, photoUploadPath } from "@/lib/outreach/gallery";
import {
  createAlbum,
  createPhoto,
  deleteAlbum,
  deleteFile,
  deletePhoto,
  getAlbumPhotoCounts,
  getAlbums,
  getPhotos,
  updateAlbum,
  uploadFile,
  type DroppedUpload,
} from "@/lib/outreach/gallery-data";

type Notify = (kind: "success" | "error", message: string) => void;
export type GalleryUpload = File | DroppedUpload;
export type AlbumWithCount = AlbumRow & { photo_count: number };

export interface AlbumFields {
  title: string;
  description: string;
  event_date: string;
}

export function useGallery(notify: Notify) {
  const db = useDb();
  const [albums, setAlbums] = useState<AlbumWithCount[]>([]);
  const [loadingAlbums, setLoadingAlbums] = useState(true);
  const [openId, setOpenId] = useState<string | null>(null);
  const [photos, setPhotos] = useState<PhotoRow[]>([]);
  const [loadingPhotos, setLoadingPhotos] = useState(false);
  const [uploading, setUploading] = useState(false);
  const openRef = useRef<string | null>(null);

  const loadAlbums = useCallback(async () => {
    const [list, counts] = await Promise.all([getAlbums(db), getAlbumPhotoCounts(db)]);
    if (list.error) notify("error", "앨범 목록을 불러올 수 없습니다.");
    else setAlbums(list.data.map((a) => ({ ...a, photo_count: counts.data.get(a.id) ?? 0 })));
    setLoadingAlbums(false);
  }, [db, notify]);

  const loadPhotos = useCallback(
    async (albumId: string) => {
      const res = await getPhotos(db, albumId);
      if (openRef.current !== albumId) return;
      setPhotos(res.error ? [] : res.data);
      setLoadingPhotos(false);
    },
    [db],
  );

  useEffect(() => {
    void loadAlbums();
  }, [loadAlbums]);

  const toggleAlbum = useCallback(
    (id: string) => {
      const next = openRef.current === id ? null : id;
      openRef.current = next;
      setOpenId(next);
      setPhotos([]);
      if (next) {
        setLoadingPhotos(true);
        void loadPhotos(next);
      }
    },
    [loadPhotos],
  );

  const create = useCallback(
    async (fields: AlbumFields): Promise<boolean> => {
      if (!fields.title.trim()) {
        notify("error", "앨범 제목을 입력하세요.");
        return false;
      }
      const res = await createAlbum(db, {
        title: fields.title.trim(),
        description: fields.description.trim() || undefined,
        event_date: fields.event_date || undefined,
        sort_order: albums.length,
      });
      if (res.error) {
        notify("error", "앨범 생성에 실패했습니다.");
        return false;
      }
      notify("success", "새 앨범이 생성되었습니다.");
      await loadAlbums();
      return true;
    },
    [albums.length, db, loadAlbums, notify],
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
      if (count > 0) {
        notify("success", `${count}장의 사진이 업로드되었습니다.`);
        if (openRef.current === albumId) await loadPhotos(albumId);
        await loadAlbums();
      } else {
        notify("error", "사진 업로드에 실패했습니다.");
      }
    },
    [db, loadAlbums, loadPhotos, notify, photos.length],
  );

  const setCover = useCallback(
    async (album: AlbumRow, photo: PhotoRow) => {
      const res = await updateAlbum(db, album.id, { cover_image_url: photo.image_url });
      if (res.error) {
        notify("error", "커버 이미지 설정에 실패했습니다.");
        return;
      }
      notify("success", "커버 이미지가 설정되었습니다.");
      await loadAlbums();
    },
    [db, loadAlbums, notify],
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
      await loadAlbums();
    },
    [db, loadAlbums, loadPhotos, notify],
  );

  const removeAlbum = useCallback(
    async (album: AlbumRow) => {
      if (!window.confirm(`"${album.title}" 앨범과 모든 사진을 삭제하시겠습니까?`)) return;
      const list = await getPhotos(db, album.id);
      let failed = !!list.error;
      for (const p of list.data) if (!failed) failed = !!(await deleteFile(db, GALLERY_BUCKET, p.image_url)).error;
      if (failed || (await deleteAlbum(db, album.id)).error) {
        notify("error", "앨범 삭제에 실패했습니다.");
        return;
      }
      if (openRef.current === album.id) {
        openRef.current = null;
        setOpenId(null);
        setPhotos([]);
      }
      notify("success", "앨범이 삭제되었습니다.");
      await loadAlbums();
    },
    [db, loadAlbums, notify],
  );

  return { albums, loadingAlbums, openId, photos, loadingPhotos, uploading, toggleAlbum, create, upload, setCover, removePhoto, removeAlbum };
}
