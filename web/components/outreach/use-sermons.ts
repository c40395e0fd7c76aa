"use client";
// The sermon library's list and its writes: read whole on mount and after
// every successful save or delete; each outcome reported through the page's
// toast.
import { useCallback, useEffect, useRef, useState } from "react";

import { useDb } from "@/components/common/db-provider";
import type { SermonRow } from "@/lib/data/rows";
import { createSermon, deleteSermon, getSermons, updateSermon } from "@/lib/outreach/sermons-data";
import type { SermonRecord } from "@/lib/outreach/sermons";

type Notify = (kind: "success" | "error", message: string) => void;

export function useSermons(notify: Notify) {
  const db = useDb();
  const [rows, setRows] = useState<SermonRow[]>([]);
  const [loading, setLoading] = useState(true);
  const alive = useRef(true);

  const load = useCallback(async () => {
    const res = await getSermons(db);
    if (!alive.current) return;
    if (res.error) notify("error", "설교 목록을 불러올 수 없습니다.");
    else setRows(res.data);
    setLoading(false);
  }, [db, notify]);

  useEffect(() => {
    alive.current = true;
    void load();
    return () => {
      alive.current = false;
    };
  }, [load]);

  /** True when saved (the editor then closes). */
  const save = useCallback(
    async (editingId: string | null, record: SermonRecord): Promise<boolean> => {
      const res = editingId ? await updateSermon(db, editingId, { ...record }) : await createSermon(db, { ...record });
      if (res.error) {
        notify("error", editingId ? "설교 수정에 실패했습니다." : "설교 등록에 실패했습니다.");
        return false;
      }
      notify("success", editingId ? "설교가 수정되었습니다." : "새 설교가 등록되었습니다.");
      await load();
      return true;
    },
    [db, load, notify],
  );

  const remove = useCallback(
    async (row: SermonRow) => {
      if (!window.confirm(`"${row.title}" 설교를 삭제하시겠습니까?`)) return;
      const res = await deleteSermon(db, row.id);
      if (res.error) {
        notify("error", "설교 삭제에 실패했습니다.");
        return;
      }
      notify("success", "설교가 삭제되었습니다.");
      await load();
    },
    [db, load, notify],
  );

  return { rows, loading, save, remove };
}
