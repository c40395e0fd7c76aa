"use client";
// A workbook worker made when a reading screen opens, so SheetJS has loaded
// by the time the user chooses a file (its start costs a few hundred
// milliseconds in the web view). The first reading takes it; later readings
// make their own, and an unused one ends with the screen.
import { useCallback, useEffect, useRef } from "react";

import { type WorkbookWorker, createWorkbookWorker } from "@/lib/spreadsheet/read-workbook";

/** The `createWorker` to hand to readWorkbookFile. */
export function useSpareWorkbookWorker(): () => WorkbookWorker {
  const spare = useRef<WorkbookWorker | null>(null);
  useEffect(() => {
    try {
      spare.current = createWorkbookWorker();
    } catch {
      spare.current = null;
    }
    return () => {
      spare.current?.terminate();
      spare.current = null;
    };
  }, []);
  return useCallback(() => {
    const worker = spare.current ?? createWorkbookWorker();
    spare.current = null;
    return worker;
  }, []);
}
