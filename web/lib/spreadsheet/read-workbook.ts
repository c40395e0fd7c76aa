// Reading a chosen workbook file on the page without freezing it: the size
// is checked first (a file over the cap is refused before its bytes are
// loaded), then the file itself goes to a fresh worker, which loads its
// bytes there (the page never holds a copy of them), loads SheetJS on this
// first use, reports progress and answers the rows. The worker is ended
// after its one answer, on cancel, and on any failure, so no reader stays
// behind holding a workbook in memory. The rows come either cut into one
// string per cell (readWorkbookFile) or read in place from the worker's
// packed text (readWorkbookCells), for a reader that keeps a large sheet.
//
// Answers { data, error } and never throws; every error is Korean.
import { checkWorkbookSize, SPREADSHEET_MESSAGES } from "./limits";
import { packedCells, unpackWorkbook, type PackedWorkbook, type ReadRequest, type SheetCells, type WorkerReply } from "./protocol";
import type { ReadProgress, WorkbookRows } from "./read-core";

export type { ReadProgress, SheetRows, WorkbookRows } from "./read-core";
export type { SheetCells } from "./protocol";

/** The part of a Worker this reader uses (a stand-in can be given in tests). */
export interface WorkbookWorker {
  onmessage: ((event: MessageEvent<WorkerReply>) => void) | null;
  onerror: ((event: ErrorEvent) => void) | null;
  onmessageerror: ((event: MessageEvent) => void) | null;
  postMessage(message: ReadRequest): void;
  terminate(): void;
}

export interface ReadWorkbookOptions {
  onProgress?: (progress: ReadProgress) => void;
  signal?: AbortSignal;
  /** Name each sheet's hidden rows as well (see read-core.ts). */
  hiddenRows?: boolean;
  /** Makes the worker; the bundled workbook worker by default. */
  createWorker?: () => WorkbookWorker;
}

export type ReadWorkbookAnswer = { data: WorkbookRows; error: null } | { data: null; error: string };

/** A workbook whose cells are read in place (see SheetCells). */
export interface WorkbookCells {
  sheetNames: string[];
  sheets: SheetCells[];
}

export type ReadCellsAnswer = { data: WorkbookCells; error: null } | { data: null; error: string };

type PackedAnswer = { data: PackedWorkbook; error: null } | { data: null; error: string };

/**
 * A new workbook worker. It loads SheetJS as it starts, so a dialog that is
 * about to read a workbook may make one ahead and hand it over through
 * `createWorker`, and the reading then starts without that wait.
 */
export function createWorkbookWorker(): WorkbookWorker {
  // This exact form lets the bundler emit the worker as its own file in
  // the static export.
  return new Worker(new URL("./workbook.worker.ts", import.meta.url), { type: "module" }) as unknown as WorkbookWorker;
}

function failed(error: string): { data: null; error: string } {
  return { data: null, error };
}

/** The workbook's rows, each cell its own string (the spreadsheet imports' common form). */
export async function readWorkbookFile(file: Blob, options: ReadWorkbookOptions = {}): Promise<ReadWorkbookAnswer> {
  const read = await readPackedWorkbook(file, options);
  if (read.error !== null) return read;
  const data = Array.isArray(read.data?.sheets) ? unpackWorkbook(read.data) : null;
  return data ? { data, error: null } : failed(SPREADSHEET_MESSAGES.workerFailed);
}

/** The workbook with its cells read in place from the worker's packed answer, for a reader that keeps a large sheet. */
export async function readWorkbookCells(file: Blob, options: ReadWorkbookOptions = {}): Promise<ReadCellsAnswer> {
  const read = await readPackedWorkbook(file, options);
  if (read.error !== null) return read;
  if (!Array.isArray(read.data?.sheets)) return failed(SPREADSHEET_MESSAGES.workerFailed);
  const sheets: SheetCells[] = [];
  for (const packed of read.data.sheets) {
    const cells = packedCells(packed);
    if (!cells) return failed(SPREADSHEET_MESSAGES.workerFailed);
    sheets.push(cells);
  }
  return { data: { sheetNames: read.data.sheetNames, sheets }, error: null };
}

/**
 * The worker's answer as it came. It resolves once the worker is ended, so
 * the worker's heap (the whole workbook as SheetJS read it) is not held
 * beside what the page makes of the answer.
 */
async function readPackedWorkbook(file: Blob, options: ReadWorkbookOptions): Promise<PackedAnswer> {
  const sizeError = checkWorkbookSize(file.size);
  if (sizeError) return failed(sizeError);
  if (file.size === 0) return failed(SPREADSHEET_MESSAGES.empty);
  const { signal, onProgress } = options;
  if (signal?.aborted) return failed(SPREADSHEET_MESSAGES.cancelled);

  let worker: WorkbookWorker;
  try {
    worker = (options.createWorker ?? createWorkbookWorker)();
  } catch {
    return failed(SPREADSHEET_MESSAGES.workerFailed);
  }

  return new Promise<PackedAnswer>((resolve) => {
    let done = false;
    const finish = (answer: PackedAnswer) => {
      if (done) return;
      done = true;
      worker.onmessage = null;
      worker.onerror = null;
      worker.onmessageerror = null;
      signal?.removeEventListener("abort", onAbort);
      worker.terminate();
      resolve(answer);
    };
    const onAbort = () => finish(failed(SPREADSHEET_MESSAGES.cancelled));
    worker.onmessage = (event) => {
      const reply = event.data;
      if (reply?.type === "progress") onProgress?.(reply.progress);
      else if (reply?.type === "result") finish(reply.error === null ? { data: reply.data, error: null } : failed(reply.error));
      else finish(failed(SPREADSHEET_MESSAGES.workerFailed));
    };
    worker.onerror = (event) => {
      event.preventDefault?.();
      finish(failed(SPREADSHEET_MESSAGES.workerFailed));
    };
    worker.onmessageerror = () => finish(failed(SPREADSHEET_MESSAGES.workerFailed));
    signal?.addEventListener("abort", onAbort, { once: true });
    try {
      worker.postMessage({ type: "read", file, hiddenRows: options.hiddenRows === true });
    } catch {
      finish(failed(SPREADSHEET_MESSAGES.workerFailed));
    }
  });
}
