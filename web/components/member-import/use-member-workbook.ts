"use client";
// The chosen member workbook: read in the spreadsheet worker (progress shown,
// the page never waits on SheetJS), cut into sheets of records, and mapped
// automatically. Reading another file replaces the sheets and mappings.
import { useCallback, useRef, useState } from "react";

import { messageDialog } from "@/lib/dialogs";
import { readWorkbookCells, type ReadWorkbookOptions } from "@/lib/spreadsheet/read-workbook";
import { useSpareWorkbookWorker } from "@/components/common/use-spare-worker";
import { autoMapHeaders, chooseField, type ColumnMapping } from "@/lib/member-import/mapping";
import { parseMemberSheetsStepwise, type ParsedSheet } from "@/lib/member-import/sheets";
import { runInSlices } from "@/lib/slices";
import { markLatest } from "@/lib/timing-marks";

export const READ_MESSAGES = {
  noData: "엑셀 파일에 유효한 데이터가 없습니다.",
  parseFailed: "엑셀 파싱 중 오류가 발생했습니다.",
} as const;

export interface MemberWorkbook {
  reading: boolean;
  progress: string | null;
  sheets: ParsedSheet[];
  mappings: ColumnMapping[];
  activeSheet: number;
  setActiveSheet(index: number): void;
  setField(header: string, field: string | null): void;
  /** True when the file gave at least one sheet of members. */
  readFile(file: File): Promise<boolean>;
  /** Lets go of the sheets (once they are imported: a large file's records are not kept beside the next one). */
  clear(): void;
}

export function useMemberWorkbook(options: Pick<ReadWorkbookOptions, "createWorker"> = {}): MemberWorkbook {
  const [reading, setReading] = useState(false);
  const [progress, setProgress] = useState<string | null>(null);
  const [sheets, setSheets] = useState<ParsedSheet[]>([]);
  const [mappings, setMappings] = useState<ColumnMapping[]>([]);
  const [activeSheet, setActiveSheet] = useState(0);
  const busy = useRef(false);
  const spareWorker = useSpareWorkbookWorker();
  const createWorker = options.createWorker ?? spareWorker;

  const readFile = useCallback(
    async (file: File) => {
      if (busy.current) return false;
      busy.current = true;
      setReading(true);
      setProgress("파일을 여는 중…");
      try {
        markLatest("member-import:read-start");
        // The cells are read in place from the worker's packed text: the sheets' records hold no string per cell.
        const answer = await readWorkbookCells(file, {
          createWorker,
          hiddenRows: true,
          onProgress: (p) => setProgress(`${p.message} (${Math.round(p.fraction * 100)}%)`),
        });
        if (answer.error !== null) {
          console.error("member workbook:", answer.error);
          await messageDialog(`${READ_MESSAGES.parseFailed}\n${answer.error}`, { kind: "error" });
          return false;
        }
        markLatest("member-import:rows-read");
        // In slices: a sheet of 10,000 rows becomes records while the page stays free.
        const kept = await runInSlices(parseMemberSheetsStepwise(answer.data.sheets));
        if (kept.length === 0) {
          await messageDialog(READ_MESSAGES.noData, { kind: "warning" });
          return false;
        }
        setSheets(kept);
        setMappings(autoMapHeaders(kept));
        markLatest("member-import:mapped");
        setActiveSheet(0);
        return true;
      } catch (err) {
        console.error("member workbook:", err);
        await messageDialog(READ_MESSAGES.parseFailed, { kind: "error" });
        return false;
      } finally {
        busy.current = false;
        setReading(false);
        setProgress(null);
      }
    },
    [createWorker],
  );

  const setField = useCallback((header: string, field: string | null) => {
    setMappings((current) => chooseField(current, header, field));
  }, []);

  const clear = useCallback(() => {
    setSheets([]);
    setMappings([]);
    setActiveSheet(0);
  }, []);

  return { reading, progress, sheets, mappings, activeSheet, setActiveSheet, setField, readFile, clear };
}
