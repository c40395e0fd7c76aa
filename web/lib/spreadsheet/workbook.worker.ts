// The workbook worker: reads one workbook off the page's thread. SheetJS
// is part of this worker's bundle only, so it loads the first time a
// workbook is read (when the page creates this worker), never with the
// page itself.
import * as XLSX from "@e965/xlsx";

import type { ReadRequest, WorkerReply } from "./protocol";
import { readWorkbook } from "./read-core";
import { SPREADSHEET_MESSAGES } from "./limits";

// The page's TypeScript setup knows the window, not the worker scope; only
// these two members are used.
interface WorkerScope {
  onmessage: ((event: MessageEvent<ReadRequest>) => void) | null;
  postMessage(message: WorkerReply): void;
}

const scope = self as unknown as WorkerScope;

scope.onmessage = async (event) => {
  const request = event.data;
  if (!request || request.type !== "read" || !(request.bytes instanceof ArrayBuffer)) {
    scope.postMessage({ type: "result", data: null, error: SPREADSHEET_MESSAGES.workerFailed });
    return;
  }
  try {
    const answer = await readWorkbook(XLSX, request.bytes, (progress) => scope.postMessage({ type: "progress", progress }), {
      hiddenRows: request.hiddenRows === true,
    });
    scope.postMessage(answer.error === null ? { type: "result", data: answer.data, error: null } : { type: "result", data: null, error: answer.error });
  } catch {
    scope.postMessage({ type: "result", data: null, error: SPREADSHEET_MESSAGES.workerFailed });
  }
};
