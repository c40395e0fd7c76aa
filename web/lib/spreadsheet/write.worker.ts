// The workbook-writing worker: writes the sheets it is sent off the page's
// thread (5,000 rows take over a second in the page's script engine, which
// would freeze the page) and answers the .xlsx bytes, handed over without
// a copy. SheetJS is part of this worker's bundle only.
import * as XLSX from "@e965/xlsx";

import { type SheetContent, writeWorkbook } from "./write";

/**
 * A large sheet's rows come first in parts ("rows", a few thousand rows
 * each, so no one message holds the page long while it is copied), then
 * "write" with the sheets: each sheet's rows are its parts, in the order
 * sent, followed by the rows the "write" itself carries.
 */
export type WriteRequest =
  | { type: "rows"; id: number; sheet: number; rows: Array<Array<string | number>> }
  | { type: "write"; id: number; sheets: SheetContent[] };
export type WriteReply = { type: "written"; id: number; bytes: ArrayBuffer | null; error: string | null };

// The page's TypeScript setup knows the window, not the worker scope; only
// these two members are used.
interface WorkerScope {
  onmessage: ((event: MessageEvent<WriteRequest>) => void) | null;
  postMessage(message: WriteReply, transfer?: Transferable[]): void;
}

const scope = self as unknown as WorkerScope;

/** The parts received so far, per write and sheet. */
const parts = new Map<number, Array<Array<Array<string | number>>>>();

function withParts(sheets: readonly SheetContent[], received: ReadonlyArray<Array<Array<string | number>>>): SheetContent[] {
  return sheets.map((sheet, index) => {
    const before = received[index];
    if (!before) return sheet;
    for (const row of sheet.rows) before.push([...row]);
    return { ...sheet, rows: before };
  });
}

scope.onmessage = (event) => {
  const request = event.data;
  if (!request) return;
  if (request.type === "rows") {
    if (!Array.isArray(request.rows) || !Number.isInteger(request.sheet) || request.sheet < 0) return;
    const sheets = parts.get(request.id) ?? [];
    parts.set(request.id, sheets);
    const rows = (sheets[request.sheet] ??= []);
    for (const row of request.rows) rows.push(row);
    return;
  }
  if (request.type !== "write" || !Array.isArray(request.sheets)) return;
  const received = parts.get(request.id) ?? [];
  parts.delete(request.id);
  try {
    const bytes = writeWorkbook(XLSX, withParts(request.sheets, received));
    scope.postMessage({ type: "written", id: request.id, bytes, error: null }, [bytes]);
  } catch (error) {
    scope.postMessage({ type: "written", id: request.id, bytes: null, error: error instanceof Error ? error.message : String(error) });
  }
};
