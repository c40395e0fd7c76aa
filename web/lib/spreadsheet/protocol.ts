// Messages between the page and the workbook worker. The page sends the
// chosen file itself: a Blob crosses to the worker by reference, so its
// bytes are loaded in the worker and never on the page's thread. The worker
// answers with progress messages and then exactly one result.
//
// The rows travel packed: each sheet's cell texts joined into one string,
// with their lengths in a transferred array. A 10,000-row sheet is some
// 200,000 small strings, and copying them one by one into the page held
// the page's thread several times longer than cutting one string there.
import type { ReadProgress, SheetRows, WorkbookRows } from "./read-core";

export interface ReadRequest {
  type: "read";
  file: Blob;
  /** Name each sheet's hidden rows as well. */
  hiddenRows?: boolean;
}

/** One sheet's rows as sent: every cell's text, in order, in `text`; in `lengths`, per row its cell count, then each cell's length. */
export interface PackedSheet {
  name: string;
  text: string;
  lengths: Uint32Array;
  hiddenRows?: number[];
}

export interface PackedWorkbook {
  sheetNames: string[];
  sheets: PackedSheet[];
}

export type WorkerReply =
  | { type: "progress"; progress: ReadProgress }
  | { type: "result"; data: PackedWorkbook; error: null }
  | { type: "result"; data: null; error: string };

export function packSheet(sheet: SheetRows): PackedSheet {
  let count = sheet.rows.length;
  for (const row of sheet.rows) count += row.length;
  const lengths = new Uint32Array(count);
  const parts: string[] = [];
  let at = 0;
  for (const row of sheet.rows) {
    lengths[at++] = row.length;
    for (const cell of row) {
      lengths[at++] = cell.length;
      parts.push(cell);
    }
  }
  const packed: PackedSheet = { name: sheet.name, text: parts.join(""), lengths };
  if (sheet.hiddenRows) packed.hiddenRows = sheet.hiddenRows;
  return packed;
}

/** The rows of a packed sheet; null when its lengths do not fit its text. */
export function unpackSheet(packed: PackedSheet): SheetRows | null {
  const { text, lengths } = packed;
  const rows: string[][] = [];
  let at = 0;
  let offset = 0;
  while (at < lengths.length) {
    const width = lengths[at++];
    if (at + width > lengths.length) return null;
    const row = new Array<string>(width);
    for (let c = 0; c < width; c += 1) {
      const end = offset + lengths[at++];
      if (end > text.length) return null;
      row[c] = text.slice(offset, end);
      offset = end;
    }
    rows.push(row);
  }
  if (offset !== text.length) return null;
  const sheet: SheetRows = { name: packed.name, rows };
  if (packed.hiddenRows) sheet.hiddenRows = packed.hiddenRows;
  return sheet;
}

export function packWorkbook(book: WorkbookRows): { data: PackedWorkbook; transfer: ArrayBuffer[] } {
  const sheets = book.sheets.map(packSheet);
  return { data: { sheetNames: book.sheetNames, sheets }, transfer: sheets.map((s) => s.lengths.buffer as ArrayBuffer) };
}

/** The workbook's rows; null when a sheet does not unpack. */
export function unpackWorkbook(book: PackedWorkbook): WorkbookRows | null {
  const sheets: SheetRows[] = [];
  for (const packed of book.sheets) {
    const sheet = unpackSheet(packed);
    if (!sheet) return null;
    sheets.push(sheet);
  }
  return { sheetNames: book.sheetNames, sheets };
}
