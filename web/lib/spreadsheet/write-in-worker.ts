// Writing a workbook in the writing worker (write.worker.ts), so the page
// stays responsive while thousands of rows are written. One worker is kept
// for the page's life once warmed (its SheetJS load is then paid before the
// user asks); a worker that fails is dropped and the next call starts a new
// one. Where no worker can be made, or the worker fails before it answers,
// the page writes the workbook itself (slower, but the file still comes).
// A large sheet's rows go over in parts, with the page's turn between runs
// of them, as one message of them all would hold the page while it is copied.
// A worker that ends without a word (the web process may stop one that
// runs out of memory, and no error event follows) would leave the page
// waiting for ever: each write has a time-out that grows with its cells,
// after which the worker is ended and the write fails with a Korean error
// (the page does not then write it itself, as that would freeze it).
// Answers { data, error } and never throws; the error is Korean.
import type { WriteReply, WriteRequest } from "./write.worker";
import { runInSlices, type Stepwise } from "../slices";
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

/**
 * The messages of one write, made one at a time: each large sheet's rows
 * in parts of `ROWS_PER_PART`, then the "write" with the sheets (a parted
 * sheet carrying no rows of its own). Copying a message holds the page
 * while it is made: the 100,000 rows of a member register in one message
 * held it for most of a second; a part, a few milliseconds.
 */
export const ROWS_PER_PART = 2_000;

export function* writeMessages(id: number, sheets: readonly SheetContent[]): Generator<WriteRequest, void, void> {
  const copy = (rows: SheetContent["rows"]) => rows.map((r) => [...r]);
  const parted = (content: SheetContent) => content.rows.length > ROWS_PER_PART;
  for (const [sheet, content] of sheets.entries()) {
    if (!parted(content)) continue;
    // The rows themselves are not copied first: posting copies them.
    for (let start = 0; start < content.rows.length; start += ROWS_PER_PART) {
      yield { type: "rows", id, sheet, rows: content.rows.slice(start, start + ROWS_PER_PART) as Array<Array<string | number>> };
    }
  }
  yield {
    type: "write",
    id,
    sheets: sheets.map((s) => ({ ...s, rows: parted(s) ? [] : copy(s.rows), widths: s.widths ? [...s.widths] : undefined })),
  };
}

/** Posts a write's messages, giving the page its turn between runs of them; false when one could not be posted or the worker was dropped meanwhile. */
async function postWrite(w: Worker, id: number, sheets: readonly SheetContent[]): Promise<boolean> {
  function* steps(): Stepwise<boolean> {
    for (const message of writeMessages(id, sheets)) {
      if (worker !== w) return false;
      w.postMessage(message);
      yield;
    }
    return true;
  }
  try {
    return await runInSlices(steps());
  } catch {
    return false;
  }
}

/** The .xlsx bytes of the given sheets, written off the page's thread where possible. */
export async function writeWorkbookOffPage(sheets: readonly SheetContent[], options: { timeoutMs?: number } = {}): Promise<WriteAnswer> {
  const w = ensureWorker();
  if (!w) return writeOnPage(sheets);
  const id = nextId++;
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
    void postWrite(w, id, sheets).then((posted) => {
      // Not posted: the page writes it itself (a worker dropped meanwhile has already answered this write).
      if (posted || !waiting.has(id)) return;
      waiting.delete(id);
      clearTimeout(timer);
      resolve(null);
    });
  });
  if (bytes === "timed-out") return { data: null, error: WRITE_TIMED_OUT };
  return bytes ? { data: bytes, error: null } : writeOnPage(sheets);
}
