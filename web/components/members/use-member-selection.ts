"use client";
// Selection, bulk actions and in-place cell edits of the member list. Bulk
// actions run one member after another and stop at the first failure; the
// report says how far they went and the selection stays for a retry.
import { useCallback, useMemo, useState } from "react";

import { deleteMember, updateMember } from "@/lib/members/data";
import type { MemberRow } from "@/lib/data/rows";
import { confirmDialog, messageDialog } from "@/lib/dialogs";
import { bulkStopMessage, displayTitle, roleForTitle, runBulk } from "@/lib/members";
import type { MemberList } from "./use-member-list";

export type CellField = "phone" | "role" | "small_group";

export interface CellEdit {
  id: string;
  field: CellField;
  value: string;
}

export function useMemberSelection(list: MemberList) {
  const { db, filtered, load, replaceRow } = list;
  const [selected, setSelected] = useState<string[]>([]);
  const selectedSet = useMemo(() => new Set(selected), [selected]);
  const [running, setRunning] = useState(false);
  const [cell, setCell] = useState<CellEdit | null>(null);

  const toggle = useCallback((id: string) => {
    setSelected((s) => (s.includes(id) ? s.filter((x) => x !== id) : [...s, id]));
  }, []);
  const clear = useCallback(() => setSelected([]), []);
  // Fewer selected than shown: some shown member is not selected (no pass over the list).
  const allSelected = filtered.length > 0 && selectedSet.size >= filtered.length && filtered.every((p) => selectedSet.has(p.id));
  const selectAll = useCallback(() => {
    setSelected((s) => {
      const have = new Set(s);
      return [...s, ...filtered.map((p) => p.id).filter((id) => !have.has(id))];
    });
  }, [filtered]);
  const toggleAll = useCallback(() => (allSelected ? clear() : selectAll()), [allSelected, clear, selectAll]);

  const runBulkAction = useCallback(
    async (verb: string, operation: (id: string) => Promise<{ error: string | null }>) => {
      setRunning(true);
      try {
        const outcome = await runBulk(selected, operation);
        await load();
        if (outcome.error !== null) {
          await messageDialog(bulkStopMessage(outcome, verb), { title: "일괄 관리", kind: "error" });
        } else {
          setSelected([]);
        }
      } finally {
        setRunning(false);
      }
    },
    [selected, load],
  );

  const bulkTitle = useCallback(
    async (title: string) => {
      if (!title || selected.length === 0) return;
      const ok = await confirmDialog(`선택한 ${selected.length}명의 직분을 '${title}'(으)로 바꿀까요?`, { title: "직분 일괄 변경" });
      if (ok) await runBulkAction("변경", (id) => updateMember(db, id, roleForTitle(title)));
    },
    [db, selected.length, runBulkAction],
  );

  const bulkDelete = useCallback(async () => {
    if (selected.length === 0) return;
    const ok = await confirmDialog(
      `선택한 ${selected.length}명을 교적에서 삭제할까요?\n삭제한 교인은 되돌릴 수 없습니다. 먼저 설정 → 백업을 권합니다.`,
      { title: "교인 일괄 삭제" },
    );
    if (ok) await runBulkAction("삭제", (id) => deleteMember(db, id));
  }, [db, selected.length, runBulkAction]);

  const startCell = useCallback((p: MemberRow, field: CellField) => {
    setCell({ id: p.id, field, value: field === "role" ? displayTitle(p) : (p[field] ?? "") });
  }, []);

  /** Commits a cell: unchanged values do nothing; a failed write puts the row back silently. */
  const commitCell = useCallback(
    async (p: MemberRow, field: CellField, raw: string) => {
      setCell(null);
      const value = raw.trim();
      const old = field === "role" ? displayTitle(p) : (p[field] ?? "");
      if (value === old) return;
      const patch = field === "role" ? roleForTitle(value) : { [field]: value };
      replaceRow({ ...p, ...patch });
      const res = await updateMember(db, p.id, patch);
      if (res.error) replaceRow(p);
    },
    [db, replaceRow],
  );

  return {
    selected,
    selectedSet,
    setSelected,
    toggle,
    clear,
    allSelected,
    selectAll,
    toggleAll,
    running,
    bulkTitle,
    bulkDelete,
    cell,
    setCell,
    startCell,
    commitCell,
  };
}

export type MemberSelection = ReturnType<typeof useMemberSelection>;
