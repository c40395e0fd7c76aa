// Messages between the page and the workbook worker. The page sends the
// file's bytes once (transferred, not copied); the worker answers with
// progress messages and then exactly one result.
import type { ReadProgress, WorkbookRows } from "./read-core";

export interface ReadRequest {
  type: "read";
  bytes: ArrayBuffer;
  /** Name each sheet's hidden rows as well. */
  hiddenRows?: boolean;
}

export type WorkerReply =
  | { type: "progress"; progress: ReadProgress }
  | { type: "result"; data: WorkbookRows; error: null }
  | { type: "result"; data: null; error: string };
