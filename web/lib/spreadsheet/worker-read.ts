// The worker's side of one read request: the file's bytes are loaded here,
// off the page's thread, then bounded and read (read-core.ts). Kept apart
// from workbook.worker.ts, which only wires it to the worker's messages, so
// the Node tests run the same steps with the same SheetJS module.
//
// Answers exactly one result reply, its rows packed with the buffers to
// transfer (protocol.ts), and never throws; every error is Korean.
import { packWorkbook, type ReadRequest, type WorkerReply } from "./protocol";
import { readWorkbook, type ReadProgress, type SheetJs } from "./read-core";
import { SPREADSHEET_MESSAGES } from "./limits";

type ResultReply = Extract<WorkerReply, { type: "result" }>;

export interface ReadAnswer {
  reply: ResultReply;
  transfer: ArrayBuffer[];
}

function failed(error: string): ReadAnswer {
  return { reply: { type: "result", data: null, error }, transfer: [] };
}

function isBlob(value: unknown): value is Blob {
  return typeof Blob !== "undefined" && value instanceof Blob;
}

export async function answerReadRequest(xlsx: SheetJs, request: unknown, onProgress: (p: ReadProgress) => void): Promise<ReadAnswer> {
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
    if (answer.error !== null) return failed(answer.error);
    const { data, transfer } = packWorkbook(answer.data);
    return { reply: { type: "result", data, error: null }, transfer };
  } catch {
    return failed(SPREADSHEET_MESSAGES.workerFailed);
  }
}
