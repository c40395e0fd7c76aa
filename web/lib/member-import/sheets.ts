// Member import, reading: the workbook's sheets (as the spreadsheet reader
// answers them, cells as displayed text) become sheets of row records.
//
// Contract:
// - The template's own guide sheet, sheets of fewer than two rows, sheets
//   without any header and sheets without data rows are left out.
// - The header row is the first of the first ten rows in which two cells
//   hold a header word; without one, the first row. Leading blank rows do
//   not count (the sheet's used range starts at its first filled row).
// - A data row is any row below the header with a non-blank cell that the
//   sheet does not hide. Its record
//   maps each header to the cell of that header's column; of two columns
//   with the same header text, the later one's cell is kept.
// - Records are read-only maps, never plain objects: a header such as
//   "__proto__" or "constructor" in a spreadsheet is a key like any other and
//   cannot reach an object's prototype. A record is its row's place in the
//   sheet and the sheet's one header index; a cell's text is read when asked
//   for. A Map per row with a string per cell held some 250 MB for a file of
//   100,000 members, which the page kept beside everything it made of them.
// - A sheet whose name says 별세 or 구역제외 tags its members with that status.
import { rowCells, type SheetCells } from "../spreadsheet/protocol";
import type { SheetRows } from "../spreadsheet/read-core";
import { SLICE_ROWS, runAtOnce, type Stepwise } from "../slices";

export interface SheetTag {
  status: string;
  is_deceased?: true;
}

export interface ParsedSheet {
  name: string;
  /** Header texts, trimmed, in column order (a column without a header is left out). */
  headers: string[];
  /** One record per data row: header → cell text. */
  rows: Array<ReadonlyMap<string, string>>;
  tag: SheetTag | null;
}

export const HEADER_KEYWORDS = ["이름", "성명", "생년월일", "연락처", "핸드폰", "주소", "성별", "직분", "신급"] as const;

export const GUIDE_SHEET_NAME = "작성 안내";
export const GUIDE_TITLE = "📋 라수 교인명부 상세 템플릿 — 작성 안내";

const HEADER_SCAN_ROWS = 10;

function isBlankAt(sheet: SheetCells, row: number): boolean {
  const width = sheet.width(row);
  for (let c = 0; c < width; c += 1) if (sheet.cell(row, c).trim() !== "") return false;
  return true;
}

/**
 * One data row as a read-only map: each header to the cell of its column (of
 * two columns with one header, the later one's), in the headers' order.
 */
class RowRecord implements ReadonlyMap<string, string> {
  constructor(
    private readonly sheet: SheetCells,
    private readonly columns: ReadonlyMap<string, number>,
    private readonly row: number,
  ) {}

  get size(): number {
    return this.columns.size;
  }

  get(header: string): string | undefined {
    const column = this.columns.get(header);
    return column === undefined ? undefined : this.sheet.cell(this.row, column);
  }

  has(header: string): boolean {
    return this.columns.has(header);
  }

  *entries(): MapIterator<[string, string]> {
    for (const [header, column] of this.columns) yield [header, this.sheet.cell(this.row, column)];
  }

  keys(): MapIterator<string> {
    return this.columns.keys();
  }

  *values(): MapIterator<string> {
    for (const column of this.columns.values()) yield this.sheet.cell(this.row, column);
  }

  forEach(callback: (value: string, key: string, map: ReadonlyMap<string, string>) => void, thisArg?: unknown): void {
    for (const [header, value] of this.entries()) callback.call(thisArg, value, header, this);
  }

  [Symbol.iterator](): MapIterator<[string, string]> {
    return this.entries();
  }
}

/** Index (in `rows`) of the header row: the first of the first ten with two cells holding a header word, else 0. */
export function detectHeaderRow(rows: ReadonlyArray<readonly string[]>): number {
  const scan = Math.min(rows.length, HEADER_SCAN_ROWS);
  for (let r = 0; r < scan; r += 1) {
    let hits = 0;
    for (const cell of rows[r]) {
      const text = cell.trim();
      if (text !== "" && HEADER_KEYWORDS.some((word) => text.includes(word))) hits += 1;
    }
    if (hits >= 2) return r;
  }
  return 0;
}

/** The tag a sheet's name gives its members, or null. */
export function sheetTag(name: string): SheetTag | null {
  const lower = name.toLowerCase();
  if (lower.includes("별세")) return { status: "별세", is_deceased: true };
  if (lower.includes("구역제외")) return { status: "구역제외" };
  return null;
}

// One cell view per sheet of rows, so two readings of a sheet give records of the same view.
const viewsOfRows = new WeakMap<SheetRows, SheetCells>();

function cellsOf(sheet: SheetRows | SheetCells): SheetCells {
  if (!("rows" in sheet)) return sheet;
  let view = viewsOfRows.get(sheet);
  if (!view) {
    view = rowCells(sheet);
    viewsOfRows.set(sheet, view);
  }
  return view;
}

function isGuideSheet(sheet: SheetCells): boolean {
  return sheet.name === GUIDE_SHEET_NAME && sheet.height > 0 && sheet.cell(0, 0) === GUIDE_TITLE;
}

/** One sheet read into records, or null when it is left out. */
export function parseSheet(sheet: SheetRows | SheetCells): ParsedSheet | null {
  return runAtOnce(parseSheetStepwise(cellsOf(sheet)));
}

/** `parseSheet`, yielding after each slice of rows. */
function* parseSheetStepwise(sheet: SheetCells): Stepwise<ParsedSheet | null> {
  if (isGuideSheet(sheet)) return null;
  let start = 0;
  while (start < sheet.height && isBlankAt(sheet, start)) start += 1;
  if (sheet.height - start < 2) return null;

  const scanned: string[][] = [];
  for (let r = start; r < Math.min(sheet.height, start + HEADER_SCAN_ROWS); r += 1) {
    scanned.push(Array.from({ length: sheet.width(r) }, (_, c) => sheet.cell(r, c)));
  }
  const headerAt = start + detectHeaderRow(scanned);
  // Each header's column: of two with one header, the later one's; the headers in their first column's order.
  const columns = new Map<string, number>();
  const headers: string[] = [];
  for (const [column, cell] of scanned[headerAt - start].entries()) {
    const header = cell.trim();
    if (header === "") continue;
    if (!columns.has(header)) headers.push(header);
    columns.set(header, column);
  }
  if (columns.size === 0) return null;

  const hidden = new Set(sheet.hiddenRows ?? []);
  const records: RowRecord[] = [];
  for (let r = headerAt + 1; r < sheet.height; r += 1) {
    if ((r - headerAt) % SLICE_ROWS === 0) yield;
    if (hidden.has(r) || isBlankAt(sheet, r)) continue;
    records.push(new RowRecord(sheet, columns, r));
  }
  if (records.length === 0) return null;
  return { name: sheet.name, headers, rows: records, tag: sheetTag(sheet.name) };
}

/** The kept sheets of a workbook, in workbook order. */
export function parseMemberSheets(sheets: ReadonlyArray<SheetRows | SheetCells>): ParsedSheet[] {
  return runAtOnce(parseMemberSheetsStepwise(sheets));
}

/** `parseMemberSheets`, yielding after each slice of rows, so a large sheet is read into records while the page stays free. */
export function* parseMemberSheetsStepwise(sheets: ReadonlyArray<SheetRows | SheetCells>): Stepwise<ParsedSheet[]> {
  const kept: ParsedSheet[] = [];
  for (const sheet of sheets) {
    const parsed = yield* parseSheetStepwise(cellsOf(sheet));
    if (parsed) kept.push(parsed);
  }
  return kept;
}
