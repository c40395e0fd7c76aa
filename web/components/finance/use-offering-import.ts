"use client";
// Reading an offering workbook for the import dialog: the file is read in
// the workbook worker (progress shown), its layout recognised, and its
// donation lines matched against the members; a workbook in no known
// layout goes to the column mapper, whose lines are matched the same way.
// The review's line edits (choose a namesake, make a line anonymous) live
// here too, as they change the same lines. A failed reading leaves no
// donation line, and every failure is alerted.
import { useCallback, useRef, useState } from "react";

import { useDb } from "@/components/common/db-provider";
import { getImportCandidates } from "@/lib/finance/data";
import { errorText } from "@/lib/data/values";
import { messageDialog } from "@/lib/dialogs";
import type { MappedLine } from "@/lib/finance/column-mapper";
import {
  IMPORT_MESSAGES,
  type ImportExpenseRow,
  type ImportRow,
  anonymize,
  anonymizeUnmatched,
  chooseMatch,
  linesFromMapper,
  matchImportRows,
  progressText,
  recognizeOfferingWorkbook,
} from "@/lib/finance/offering-import";
import { type WorkbookRows, readWorkbookFile } from "@/lib/spreadsheet/read-workbook";
import { useSpareWorkbookWorker } from "@/components/common/use-spare-worker";

const alert = (message: string) => messageDialog(message, { kind: "warning" });

export function useOfferingImport() {
  const db = useDb();
  const [donations, setDonations] = useState<ImportRow[]>([]);
  const [expenses, setExpenses] = useState<ImportExpenseRow[]>([]);
  const [mapperBook, setMapperBook] = useState<WorkbookRows | null>(null);
  const [progress, setProgress] = useState<string | null>(null);
  const [fallbackDate, setFallbackDate] = useState("");
  const abort = useRef<AbortController | null>(null);
  const createWorker = useSpareWorkbookWorker();

  /** The lines matched against the members, or null after the alert. */
  const match = useCallback(
    async (lines: ImportRow[]): Promise<ImportRow[] | null> => {
      setProgress(progressText("matching", lines.length, 0));
      const members = await getImportCandidates(db);
      if (members.error) {
        await alert(`교인 조회 실패: ${members.error}`);
        return null;
      }
      return matchImportRows(lines, members.data);
    },
    [db],
  );

  const readFile = useCallback(
    async (file: File | undefined) => {
      setFallbackDate("");
      if (!file) return;
      abort.current?.abort();
      const controller = new AbortController();
      abort.current = controller;
      setDonations([]);
      setExpenses([]);
      setMapperBook(null);
      setProgress("파일을 읽는 중…");
      try {
        const answer = await readWorkbookFile(file, {
          signal: controller.signal,
          createWorker,
          onProgress: (p) => setProgress(`${p.message} (${Math.round(p.fraction * 100)}%)`),
        });
        if (controller.signal.aborted) return;
        if (answer.error !== null) return void (await alert(`${IMPORT_MESSAGES.parseFailed}\n${answer.error}`));
        const found = recognizeOfferingWorkbook(answer.data);
        if (found.kind === "alert") return void (await alert(found.message));
        setExpenses(found.expenses);
        if (found.kind === "mapper") return setMapperBook(answer.data);
        if (found.donations.length === 0) return;
        const matched = await match(found.donations);
        if (matched && !controller.signal.aborted) setDonations(matched);
      } catch (err) {
        console.error("offering import: reading the workbook failed", err);
        await alert(IMPORT_MESSAGES.parseFailed);
      } finally {
        if (abort.current === controller) setProgress(null);
      }
    },
    [match],
  );

  const applyMapper = useCallback(
    async (lines: MappedLine[]) => {
      setMapperBook(null);
      if (lines.length === 0) return void (await alert(IMPORT_MESSAGES.nothingParsed));
      try {
        const matched = await match(linesFromMapper(lines));
        if (matched) setDonations(matched);
      } catch (err) {
        console.error("offering import: matching the mapped lines failed", err);
        await alert(`교인 조회 실패: ${errorText(err)}`);
      } finally {
        setProgress(null);
      }
    },
    [match],
  );

  const change = (id: string, edit: (row: ImportRow) => ImportRow) => setDonations((rows) => rows.map((r) => (r.id === id ? edit(r) : r)));

  return {
    donations,
    expenses,
    mapperBook,
    progress,
    loading: progress !== null,
    fallbackDate,
    setFallbackDate,
    readFile,
    applyMapper,
    cancelMapper: () => setMapperBook(null),
    /** "다른 파일 올리기": the donation lines go, expense lines stay. */
    clearDonations: () => setDonations([]),
    anonymizeAll: () => setDonations((rows) => anonymizeUnmatched(rows)),
    anonymizeOne: (id: string) => change(id, anonymize),
    choose: (id: string, personId: string) => change(id, (r) => chooseMatch(r, personId)),
    cancel: () => abort.current?.abort(),
  };
}
