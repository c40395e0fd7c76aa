// Messages between the page and the workbook worker. The page sends the
// chosen file itself: a Blob crosses to the worker by reference, so its
// bytes are loaded in the worker and never on the page's thread. The worker
// answers with progress messages and then exactly one result.
import type { ReadProgress, WorkbookRows } from "./read-core";

export interface ReadRequest {
  type: "read";
  file: Blob;
  /** Name each sheet's hidden rows as well. */
  hiddenRows?: boolean;
}

export type WorkerReply =
  | { type: "progress"; progress: ReadProgress }
  | { type: "result"; data: WorkbookRows; error: null }
  | { type: "result"; data: null; error: string };
