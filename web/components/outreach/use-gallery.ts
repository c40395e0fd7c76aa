"use client";
// The gallery tab: its albums and the open album's photos, and deleting an
// album with the files of all its photos.
import { useCallback } from "react";

import { useDb } from "@/components/common/db-provider";
import type { AlbumRow } from "@/lib/data/rows";
import { GALLERY_BUCKET } from "@/lib/outreach/gallery";
import { deleteAlbum, deleteFile, getPhotos } from "@/lib/outreach/gallery-data";

import { useAlbumPhotos } from "./use-album-photos";
import { useAlbums, type Notify } from "./use-albums";

export type { AlbumFields, AlbumWithCount } from "./use-albums";
export type { GalleryUpload } from "./use-album-photos";

export function useGallery(notify: Notify) {
  const db = useDb();
  const albums = useAlbums(notify);
  const open = useAlbumPhotos(notify, albums.loadAlbums);
  const { loadAlbums } = albums;
  const { openRef, toggleAlbum } = open;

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
      if (openRef.current === album.id) toggleAlbum(null);
      notify("success", "앨범이 삭제되었습니다.");
      await loadAlbums();
    },
    [db, loadAlbums, notify, openRef, toggleAlbum],
  );

  return { ...albums, ...open, removeAlbum };
}
