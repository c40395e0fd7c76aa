// Writing a workbook in the writing worker (write.worker.ts), so the page
// stays responsive while thousands of rows are written. One worker is kept
// for the page's life once warmed (its SheetJS load is then paid before the
// user asks); a worker that fails is dropped and the next call starts a new
// one. Where no worker can be made, the workbook is written on the page.
import type { WriteReply, WriteRequest } from "./write.worker";
import { type SheetContent, loadSheetJs, writeWorkbook } from "./write";

let worker: Worker | null = null;
let nextId = 1;
const waiting = new Map<number, { resolve: (bytes: ArrayBuffer) => void; reject: (error: Error) => void }>();

function failAll(error: Error): void {
  for (const w of waiting.values()) w.reject(error);
  waiting.clear();
  worker?.terminate();
  worker = null;
}

function ensureWorker(): Worker | null {
  if (worker) return worker;
  if (typeof Worker === "undefined") return null;
  try {
    worker = new Worker(new URL("./write.worker.ts", import.meta.url), { type: "module" });
  } catch {
    return null;
  }
  worker.onmessage = (event: MessageEvent<WriteReply>) => {
    const reply = event.data;
    const w = waiting.get(reply.id);
    if (!w) return;
    waiting.delete(reply.id);
    if (reply.bytes) w.resolve(reply.bytes);
    else w.reject(new Error(reply.error ?? "workbook not written"));
  };
  worker.onerror = (event) => {
    event.preventDefault();
    failAll(new Error(event.message || "the workbook worker failed"));
  };
  return worker;
}

/** Starts the worker ahead of the first write. */
export function warmWorkbookWriter(): void {
  ensureWorker();
}

/** The .xlsx bytes of the given sheets, written off the page's thread where possible. */
export async function writeWorkbookOffPage(sheets: readonly SheetContent[]): Promise<ArrayBuffer> {
  const w = ensureWorker();
  if (!w) return writeWorkbook(await loadSheetJs(), sheets);
  const id = nextId++;
  const request: WriteRequest = { type: "write", id, sheets: sheets.map((s) => ({ ...s, rows: s.rows.map((r) => [...r]), widths: s.widths ? [...s.widths] : undefined })) };
  return new Promise<ArrayBuffer>((resolve, reject) => {
    waiting.set(id, { resolve, reject });
    w.postMessage(request);
  });
}
