// The workbook-writing worker: writes the sheets it is sent off the page's
// thread (5,000 rows take over a second in the page's script engine, which
// would freeze the page) and answers the .xlsx bytes, handed over without
// a copy. SheetJS is part of this worker's bundle only.
import * as XLSX from "@e965/xlsx";

import { type SheetContent, writeWorkbook } from "./write";

export type WriteRequest = { type: "write"; id: number; sheets: SheetContent[] };
export type WriteReply = { type: "written"; id: number; bytes: ArrayBuffer | null; error: string | null };

// The page's TypeScript setup knows the window, not the worker scope; only
// these two members are used.
interface WorkerScope {
  onmessage: ((event: MessageEvent<WriteRequest>) => void) | null;
  postMessage(message: WriteReply, transfer?: Transferable[]): void;
}

const scope = self as unknown as WorkerScope;

scope.onmessage = (event) => {
  const request = event.data;
  if (!request || request.type !== "write" || !Array.isArray(request.sheets)) return;
  try {
    const bytes = writeWorkbook(XLSX, request.sheets);
    scope.postMessage({ type: "written", id: request.id, bytes, error: null }, [bytes]);
  } catch (error) {
    scope.postMessage({ type: "written", id: request.id, bytes: null, error: error instanceof Error ? error.message : String(error) });
  }
};
