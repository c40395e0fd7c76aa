// The workbook writer's worker: builds one .xlsx off the page's thread
// (a register of ten thousand members takes seconds to zip) and hands the
// bytes back transferred, not copied. SheetJS is part of this worker's
// bundle only.
import * as XLSX from "@e965/xlsx";

import { writeWorkbook, type SheetContent } from "./write";

export interface WriteRequest {
  type: "write";
  sheets: SheetContent[];
}

export type WriteReply = { type: "result"; bytes: ArrayBuffer; error: null } | { type: "result"; bytes: null; error: string };

interface WorkerScope {
  onmessage: ((event: MessageEvent<WriteRequest>) => void) | null;
  postMessage(message: WriteReply, transfer?: Transferable[]): void;
}

const scope = self as unknown as WorkerScope;

scope.onmessage = (event) => {
  const request = event.data;
  if (!request || request.type !== "write" || !Array.isArray(request.sheets)) {
    scope.postMessage({ type: "result", bytes: null, error: "bad request" });
    return;
  }
  try {
    const bytes = writeWorkbook(XLSX, request.sheets);
    scope.postMessage({ type: "result", bytes, error: null }, [bytes]);
  } catch (err) {
    scope.postMessage({ type: "result", bytes: null, error: err instanceof Error ? err.message : String(err) });
  }
};
