"use client";
// The gallery's albums: the list with each album's photo count (one grouped
// read), creation and the cover.
import { useCallback, useEffect, useState } from "react";

import { useDb } from "@/components/common/db-provider";
import type { AlbumRow, PhotoRow } from "@/lib/data/rows";
import { createAlbum, getAlbumPhotoCounts, getAlbums, updateAlbum } from "@/lib/outreach/gallery-data";

export type Notify = (kind: "success" | "error", message: string) => void;
export type AlbumWithCount = AlbumRow & { photo_count: number };

export interface AlbumFields {
  title: string;
  description: string;
  event_date: string;
}

export function useAlbums(notify: Notify) {
  const db = useDb();
  const [albums, setAlbums] = useState<AlbumWithCount[]>([]);
  const [loadingAlbums, setLoadingAlbums] = useState(true);

  const loadAlbums = useCallback(async () => {
    const [list, counts] = await Promise.all([getAlbums(db), getAlbumPhotoCounts(db)]);
    if (list.error) notify("error", "앨범 목록을 불러올 수 없습니다.");
    else setAlbums(list.data.map((a) => ({ ...a, photo_count: counts.data.get(a.id) ?? 0 })));
    setLoadingAlbums(false);
  }, [db, notify]);

  useEffect(() => {
    void loadAlbums();
  }, [loadAlbums]);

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

  return { albums, loadingAlbums, loadAlbums, create, setCover };
}
