// The workbook worker: reads one workbook off the page's thread. SheetJS
// is part of this worker's bundle only, so it loads the first time a
// workbook is read (when the page creates this worker), never with the
// page itself.
import * as XLSX from "@e965/xlsx";

import type { ReadRequest, WorkerReply } from "./protocol";
import { answerReadRequest } from "./worker-read";

// The page's TypeScript setup knows the window, not the worker scope; only
// these two members are used.
interface WorkerScope {
  onmessage: ((event: MessageEvent<ReadRequest>) => void) | null;
  postMessage(message: WorkerReply, transfer?: Transferable[]): void;
}

const scope = self as unknown as WorkerScope;

scope.onmessage = async (event) => {
  const { reply, transfer } = await answerReadRequest(XLSX, event.data, (progress) => scope.postMessage({ type: "progress", progress }));
  scope.postMessage(reply, transfer);
};
