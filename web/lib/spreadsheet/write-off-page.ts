// Writing a workbook without freezing the page: the sheets go to a fresh
// worker, which answers the .xlsx bytes once and is then ended (also on
// any failure). Where no worker can be made or it fails to start, the page
// writes the workbook itself (slower, but the export still works).
// Answers { data, error } and never throws; the error is Korean.
import { loadSheetJs, writeWorkbook, type SheetContent } from "./write";
import type { WriteReply, WriteRequest } from "./write.worker";

export const WRITE_FAILED = "엑셀 파일을 만들지 못했습니다. 다시 시도해 주세요.";

export type WriteAnswer = { data: ArrayBuffer; error: null } | { data: null; error: string };

function createWriteWorker(): Worker {
  return new Worker(new URL("./write.worker.ts", import.meta.url), { type: "module" });
}

async function writeOnPage(sheets: SheetContent[]): Promise<WriteAnswer> {
  try {
    return { data: writeWorkbook(await loadSheetJs(), sheets), error: null };
  } catch {
    return { data: null, error: WRITE_FAILED };
  }
}

export async function writeWorkbookOffPage(sheets: SheetContent[]): Promise<WriteAnswer> {
  let worker: Worker;
  try {
    worker = createWriteWorker();
  } catch {
    return writeOnPage(sheets);
  }
  return new Promise<WriteAnswer>((resolve) => {
    const stop = () => {
      worker.onmessage = null;
      worker.onerror = null;
      worker.terminate();
    };
    // The worker could not run (its script did not load, or it failed
    // outside its handler): the page writes the workbook instead.
    const fallBack = () => {
      stop();
      void writeOnPage(sheets).then(resolve);
    };
    worker.onmessage = (event: MessageEvent<WriteReply>) => {
      stop();
      const reply = event.data;
      resolve(reply?.type === "result" && reply.bytes instanceof ArrayBuffer ? { data: reply.bytes, error: null } : { data: null, error: WRITE_FAILED });
    };
    worker.onerror = (event) => {
      event.preventDefault();
      fallBack();
    };
    try {
      worker.postMessage({ type: "write", sheets } satisfies WriteRequest);
    } catch {
      fallBack();
    }
  });
}
