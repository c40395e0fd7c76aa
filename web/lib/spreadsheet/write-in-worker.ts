// Writing a workbook in the writing worker (write.worker.ts), so the page
// stays responsive while thousands of rows are written. One worker is kept
// for the page's life once warmed (its SheetJS load is then paid before the
// user asks); a worker that fails is dropped and the next call starts a new
// one. Where no worker can be made, or the worker fails before it answers,
// the page writes the workbook itself (slower, but the file still comes).
// A worker that ends without a word (the web process may stop one that
// runs out of memory, and no error event follows) would leave the page
// waiting for ever: each write has a time-out that grows with its cells,
// after which the worker is ended and the write fails with a Korean error
// (the page does not then write it itself, as that would freeze it).
// Answers { data, error } and never throws; the error is Korean.
import type { WriteReply, WriteRequest } from "./write.worker";
import { type SheetContent, loadSheetJs, writeWorkbook } from "./write";

export const WRITE_FAILED = "엑셀 파일을 만들지 못했습니다. 다시 시도해 주세요.";
export const WRITE_TIMED_OUT = "엑셀 파일을 만드는 작업이 응답하지 않아 멈췄습니다. 다시 시도하거나, 목록을 나누어 내보내 주세요.";

/** How long a write may take: a minute, and a millisecond more for every ten cells. */
export function writeTimeoutMs(sheets: readonly SheetContent[]): number {
  let cells = 0;
  for (const sheet of sheets) for (const row of sheet.rows) cells += row.length;
  return 60_000 + Math.ceil(cells / 10);
}

export type WriteAnswer = { data: ArrayBuffer; error: null } | { data: null; error: string };

let worker: Worker | null = null;
let nextId = 1;
const waiting = new Map<number, (bytes: ArrayBuffer | null | "timed-out") => void>();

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
export async function writeWorkbookOffPage(sheets: readonly SheetContent[], options: { timeoutMs?: number } = {}): Promise<WriteAnswer> {
  const w = ensureWorker();
  if (!w) return writeOnPage(sheets);
  const id = nextId++;
  const request: WriteRequest = {
    type: "write",
    id,
    sheets: sheets.map((s) => ({ ...s, rows: s.rows.map((r) => [...r]), widths: s.widths ? [...s.widths] : undefined })),
  };
  const bytes = await new Promise<ArrayBuffer | null | "timed-out">((resolve) => {
    const timer = setTimeout(() => {
      waiting.delete(id);
      resolve("timed-out");
      // The worker is stuck or gone: the next write starts a new one.
      dropWorker();
    }, options.timeoutMs ?? writeTimeoutMs(sheets));
    waiting.set(id, (answer) => {
      clearTimeout(timer);
      resolve(answer);
    });
    try {
      w.postMessage(request);
    } catch {
      waiting.delete(id);
      clearTimeout(timer);
      resolve(null);
    }
  });
  if (bytes === "timed-out") return { data: null, error: WRITE_TIMED_OUT };
  return bytes ? { data: bytes, error: null } : writeOnPage(sheets);
}
