// Writing a workbook without freezing the page: the sheets go to a fresh
// worker, which answers the .xlsx bytes once and is then ended (also on
// any failure). Where no worker can be made, the page writes it itself.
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
    const finish = (answer: WriteAnswer) => {
      worker.onmessage = null;
      worker.onerror = null;
      worker.terminate();
      resolve(answer);
    };
    worker.onmessage = (event: MessageEvent<WriteReply>) => {
      const reply = event.data;
      finish(reply?.type === "result" && reply.bytes instanceof ArrayBuffer ? { data: reply.bytes, error: null } : { data: null, error: WRITE_FAILED });
    };
    worker.onerror = (event) => {
      event.preventDefault();
      finish({ data: null, error: WRITE_FAILED });
    };
    try {
      worker.postMessage({ type: "write", sheets } satisfies WriteRequest);
    } catch {
      finish({ data: null, error: WRITE_FAILED });
    }
  });
}
