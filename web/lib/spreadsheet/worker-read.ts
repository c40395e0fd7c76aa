// The worker's side of one read request: the file's bytes are loaded here,
// off the page's thread, then bounded and read (read-core.ts). Kept apart
// from workbook.worker.ts, which only wires it to the worker's messages, so
// the Node tests run the same steps with the same SheetJS module.
//
// Answers exactly one result reply and never throws; every error is Korean.
import type { ReadRequest, WorkerReply } from "./protocol";
import { readWorkbook, type ReadProgress, type SheetJs } from "./read-core";
import { SPREADSHEET_MESSAGES } from "./limits";

type ResultReply = Extract<WorkerReply, { type: "result" }>;

function failed(error: string): ResultReply {
  return { type: "result", data: null, error };
}

function isBlob(value: unknown): value is Blob {
  return typeof Blob !== "undefined" && value instanceof Blob;
}

export async function answerReadRequest(xlsx: SheetJs, request: unknown, onProgress: (p: ReadProgress) => void): Promise<ResultReply> {
  const read = request as Partial<ReadRequest> | null;
  if (!read || read.type !== "read" || !isBlob(read.file)) return failed(SPREADSHEET_MESSAGES.workerFailed);
  let bytes: ArrayBuffer;
  try {
    bytes = await read.file.arrayBuffer();
  } catch {
    return failed(SPREADSHEET_MESSAGES.unreadable);
  }
  try {
    const answer = await readWorkbook(xlsx, bytes, onProgress, { hiddenRows: read.hiddenRows === true });
    return answer.error === null ? { type: "result", data: answer.data, error: null } : failed(answer.error);
  } catch {
    return failed(SPREADSHEET_MESSAGES.workerFailed);
  }
}
