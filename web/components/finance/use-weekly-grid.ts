"use client";
// The weekly grid's lines for one date: loading the date (a stale answer
// dropped), edits, pastes, deletes, and saves. Every save, of the line the
// cursor left or of all unsaved lines at once, is ONE native write
// transaction through `saveDonationLines`; each line then settles on its
// own answer, keeping edits typed while the save ran.
import { useCallback, useEffect, useRef, useState } from "react";

import { useLatestLoad } from "@/components/common/use-latest-load";
import { useDb } from "@/components/common/db-provider";
import { type DonationLineWrite, deleteDonation, getDonations, saveDonationLines } from "@/lib/finance/data";
import { errorText } from "@/lib/data/values";
import { confirmDialog } from "@/lib/dialogs";
import {
  GRID_MESSAGES,
  type GridColumn,
  type GridFocus,
  type GridRow,
  type MemberIndex,
  blankRow,
  deleteError,
  deleteQuestion,
  editCell,
  acceptCell,
  nextNewRowKey,
  pasteIntoGrid,
  planGridSave,
  rowsFromDonations,
  settleGridSave,
  withTrailingBlank,
} from "@/lib/finance/weekly-grid";

const LINE_LOST = "저장할 헌금 기록을 찾지 못했습니다";

export function useWeeklyGrid(date: string, members: MemberIndex, onChanged: () => void) {
  const db = useDb();
  const [rows, setRowsState] = useState<GridRow[]>(() => [blankRow(nextNewRowKey())]);
  const rowsRef = useRef(rows);
  const [loading, setLoading] = useState(false);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [savingCount, setSavingCount] = useState(0);
  const inFlight = useRef(new Set<string>());
  const latest = useLatestLoad();

  const commit = useCallback((next: (rows: GridRow[]) => GridRow[]) => {
    rowsRef.current = withTrailingBlank(next(rowsRef.current));
    setRowsState(rowsRef.current);
  }, []);
  const patchRow = useCallback((key: string, fn: (r: GridRow) => GridRow) => commit((rs) => rs.map((r) => (r.key === key ? fn(r) : r))), [commit]);

  useEffect(() => {
    const isLatest = latest();
    setLoading(true);
    setLoadError(null);
    void getDonations(db, { from: date, to: date })
      .catch((err) => ({ data: [], error: errorText(err) }))
      .then((answer) => {
        if (!isLatest()) return;
        setLoading(false);
        if (answer.error) {
          setLoadError(GRID_MESSAGES.loadFailed);
          commit(() => []);
        } else commit(() => rowsFromDonations(answer.data));
      });
  }, [db, date, commit, latest]);

  /** Saves the given lines (those that pass their checks) in one transaction. */
  const saveKeys = useCallback(
    async (keys: readonly string[]) => {
      const plans = keys.flatMap((key) => {
        const row = rowsRef.current.find((r) => r.key === key);
        const plan = row ? planGridSave(row, date, inFlight.current) : null;
        return plan ? [{ key, plan }] : [];
      });
      if (plans.length === 0) return;
      const byKey = new Map(plans.map((p) => [p.key, p.plan]));
      for (const p of plans) inFlight.current.add(p.key);
      commit((rs) => rs.map((r) => byKey.get(r.key)?.savingRow ?? r));
      setSavingCount((n) => n + plans.length);
      const writes: DonationLineWrite[] = plans.map(({ plan: { request } }) =>
        request.kind === "create" ? { kind: "create", record: request.record } : { kind: "update", id: request.id, patch: request.patch },
      );
      const answer = await saveDonationLines(db, writes).catch((err) => ({ data: null, error: errorText(err) }));
      const ids = answer.data;
      commit((rs) =>
        rs.map((r) => {
          const i = plans.findIndex((p) => p.key === r.key);
          if (i < 0) return r;
          const id = ids?.[i] ?? null;
          const result = answer.error ? { data: null, error: answer.error } : id ? { data: { id }, error: null } : { data: null, error: LINE_LOST };
          return settleGridSave(r, plans[i].plan.snapshot, result);
        }),
      );
      for (const p of plans) inFlight.current.delete(p.key);
      setSavingCount((n) => n - plans.length);
      if (!answer.error) onChanged();
    },
    [db, date, commit, onChanged],
  );

  const edit = useCallback((key: string, column: GridColumn, text: string) => patchRow(key, (r) => editCell(r, column, text)), [patchRow]);
  const accept = useCallback((key: string, column: GridColumn) => patchRow(key, (r) => acceptCell(r, column)), [patchRow]);
  const paste = useCallback((focus: GridFocus, text: string) => commit((rs) => pasteIntoGrid(rs, focus, text, members)), [commit, members]);
  const replaceRow = useCallback((key: string, row: GridRow) => patchRow(key, () => row), [patchRow]);

  const remove = useCallback(
    async (key: string) => {
      const row = rowsRef.current.find((r) => r.key === key);
      if (!row) return;
      const question = deleteQuestion(row);
      if (question) {
        if (!(await confirmDialog(question.message, { title: question.title }))) return;
        const answer = await deleteDonation(db, row.id as string).catch((err) => ({ data: null, error: errorText(err) }));
        if (answer.error) return patchRow(key, (r) => ({ ...r, error: deleteError(answer.error as string) }));
        onChanged();
      }
      commit((rs) => rs.filter((r) => r.key !== key));
    },
    [db, commit, patchRow, onChanged],
  );

  return { rows, rowsRef, loading, loadError, savingCount, saveKeys, edit, accept, paste, replaceRow, remove };
}
