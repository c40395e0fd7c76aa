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

/**
 * A sheet's cells, read where they lie. A reader that keeps a large sheet
 * (the member import, 100,000 rows of 21 cells) reads it through this from
 * the packed text instead of unpacking it: 2 million separate strings and
 * their row lists were most of what the page held for such a file.
 */
export interface SheetCells {
  name: string;
  /** Rows, blank ones included. */
  height: number;
  /** The row's cell count. */
  width(row: number): number;
  /** The cell's text; "" beyond the row's end. */
  cell(row: number, column: number): string;
  /** Indices of the rows the sheet hides, when they were asked for. */
  hiddenRows?: readonly number[];
}

/** The cells of rows already cut. */
export function rowCells(sheet: SheetRows): SheetCells {
  const { rows } = sheet;
  const cells: SheetCells = {
    name: sheet.name,
    height: rows.length,
    width: (row) => rows[row].length,
    cell: (row, column) => rows[row][column] ?? "",
  };
  if (sheet.hiddenRows) cells.hiddenRows = sheet.hiddenRows;
  return cells;
}

/**
 * The cells of a packed sheet, each cut from its text when asked for; null
 * when its lengths do not fit its text. Holds the text, the lengths and one
 * offset per entry of them.
 */
export function packedCells(packed: PackedSheet): SheetCells | null {
  const { text, lengths } = packed;
  let height = 0;
  for (let at = 0; at < lengths.length; at += lengths[at] + 1) {
    if (at + 1 + lengths[at] > lengths.length) return null;
    height += 1;
  }
  // Per row the entry of its width; per entry of a cell the offset of its text.
  const rowAt = new Uint32Array(height);
  const offsets = new Uint32Array(lengths.length);
  let offset = 0;
  for (let at = 0, row = 0; row < height; row += 1) {
    rowAt[row] = at;
    const end = at + 1 + lengths[at];
    for (at += 1; at < end; at += 1) {
      offsets[at] = offset;
      offset += lengths[at];
    }
  }
  if (offset !== text.length) return null;
  const cells: SheetCells = {
    name: packed.name,
    height,
    width: (row) => lengths[rowAt[row]],
    cell: (row, column) => {
      if (column >= lengths[rowAt[row]]) return "";
      const at = rowAt[row] + 1 + column;
      return text.slice(offsets[at], offsets[at] + lengths[at]);
    },
  };
  if (packed.hiddenRows) cells.hiddenRows = packed.hiddenRows;
  return cells;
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
