// Reading a chosen workbook file on the page without freezing it: the size
// is checked first (a file over the cap is refused before its bytes are
// loaded), then the file itself goes to a fresh worker, which loads its
// bytes there (the page never holds a copy of them), loads SheetJS on this
// first use, reports progress and answers the rows. The worker is ended
// after its one answer, on cancel, and on any failure, so no reader stays
// behind holding a workbook in memory.
//
// Answers { data, error } and never throws; every error is Korean.
import { checkWorkbookSize, SPREADSHEET_MESSAGES } from "./limits";
import { unpackWorkbook, type PackedWorkbook, type ReadRequest, type WorkerReply } from "./protocol";
import type { ReadProgress, WorkbookRows } from "./read-core";

export type { ReadProgress, SheetRows, WorkbookRows } from "./read-core";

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

function failed(error: string): ReadWorkbookAnswer {
  return { data: null, error };
}

function unpacked(book: PackedWorkbook): ReadWorkbookAnswer {
  const data = unpackWorkbook(book);
  return data ? { data, error: null } : failed(SPREADSHEET_MESSAGES.workerFailed);
}

export async function readWorkbookFile(file: Blob, options: ReadWorkbookOptions = {}): Promise<ReadWorkbookAnswer> {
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

  return new Promise<ReadWorkbookAnswer>((resolve) => {
    let done = false;
    /** Ends the worker, then answers (a function: what it makes, once the worker is ended). */
    const finish = (answer: ReadWorkbookAnswer | (() => ReadWorkbookAnswer)) => {
      if (done) return;
      done = true;
      worker.onmessage = null;
      worker.onerror = null;
      worker.onmessageerror = null;
      signal?.removeEventListener("abort", onAbort);
      worker.terminate();
      resolve(typeof answer === "function" ? answer() : answer);
    };
    const onAbort = () => finish(failed(SPREADSHEET_MESSAGES.cancelled));
    worker.onmessage = (event) => {
      const reply = event.data;
      if (reply?.type === "progress") onProgress?.(reply.progress);
      else if (reply?.type === "result") {
        const { data, error } = reply;
        // The worker is ended before the rows are cut from its answer, so its
        // heap (the whole workbook as SheetJS read it) is not held beside them.
        finish(error === null ? () => unpacked(data) : failed(error));
      }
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
