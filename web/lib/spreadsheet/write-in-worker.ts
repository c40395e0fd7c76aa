// Writing a workbook in the writing worker (write.worker.ts), so the page
// stays responsive while thousands of rows are written. One worker is kept
// for the page's life once warmed (its SheetJS load is then paid before the
// user asks); a worker that fails is dropped and the next call starts a new
// one. Where no worker can be made, or the worker fails before it answers,
// the page writes the workbook itself (slower, but the file still comes).
// Answers { data, error } and never throws; the error is Korean.
import type { WriteReply, WriteRequest } from "./write.worker";
import { type SheetContent, loadSheetJs, writeWorkbook } from "./write";

export const WRITE_FAILED = "엑셀 파일을 만들지 못했습니다. 다시 시도해 주세요.";

export type WriteAnswer = { data: ArrayBuffer; error: null } | { data: null; error: string };

let worker: Worker | null = null;
let nextId = 1;
const waiting = new Map<number, (bytes: ArrayBuffer | null) => void>();

/** Ends the worker and answers every waiting write with null (written on the page instead). */
function dropWorker(): void {
  for (const answer of waiting.values()) answer(null);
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
    const answer = waiting.get(reply.id);
    if (!answer) return;
    waiting.delete(reply.id);
    answer(reply.bytes);
  };
  worker.onerror = (event) => {
    event.preventDefault();
    dropWorker();
  };
  return worker;
}

/** Starts the worker ahead of the first write. */
export function warmWorkbookWriter(): void {
  ensureWorker();
}

async function writeOnPage(sheets: readonly SheetContent[]): Promise<WriteAnswer> {
  try {
    return { data: writeWorkbook(await loadSheetJs(), sheets), error: null };
  } catch {
    return { data: null, error: WRITE_FAILED };
  }
}

/** The .xlsx bytes of the given sheets, written off the page's thread where possible. */
export async function writeWorkbookOffPage(sheets: readonly SheetContent[]): Promise<WriteAnswer> {
  const w = ensureWorker();
  if (!w) return writeOnPage(sheets);
  const id = nextId++;
  const request: WriteRequest = {
    type: "write",
    id,
    sheets: sheets.map((s) => ({ ...s, rows: s.rows.map((r) => [...r]), widths: s.widths ? [...s.widths] : undefined })),
  };
  const bytes = await new Promise<ArrayBuffer | null>((resolve) => {
    waiting.set(id, resolve);
    try {
      w.postMessage(request);
    } catch {
      waiting.delete(id);
      resolve(null);
    }
  });
  return bytes ? { data: bytes, error: null } : writeOnPage(sheets);
}
