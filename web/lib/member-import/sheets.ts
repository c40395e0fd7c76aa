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
// - Records are Maps, never plain objects: a header such as "__proto__" or
//   "constructor" in a spreadsheet is a key like any other and cannot reach
//   an object's prototype.
// - A sheet whose name says 별세 or 구역제외 tags its members with that status.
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
  rows: Array<Map<string, string>>;
  tag: SheetTag | null;
}

export const HEADER_KEYWORDS = ["이름", "성명", "생년월일", "연락처", "핸드폰", "주소", "성별", "직분", "신급"] as const;

export const GUIDE_SHEET_NAME = "작성 안내";
export const GUIDE_TITLE = "📋 라수 교인명부 상세 템플릿 — 작성 안내";

const HEADER_SCAN_ROWS = 10;

function isBlankRow(row: readonly string[]): boolean {
  return row.every((cell) => cell.trim() === "");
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

function isGuideSheet(sheet: SheetRows): boolean {
  return sheet.name === GUIDE_SHEET_NAME && (sheet.rows[0]?.[0] ?? "") === GUIDE_TITLE;
}

/** One sheet read into records, or null when it is left out. */
export function parseSheet(sheet: SheetRows): ParsedSheet | null {
  return runAtOnce(parseSheetStepwise(sheet));
}

/** `parseSheet`, yielding after each slice of rows. */
function* parseSheetStepwise(sheet: SheetRows): Stepwise<ParsedSheet | null> {
  if (isGuideSheet(sheet)) return null;
  let start = 0;
  while (start < sheet.rows.length && isBlankRow(sheet.rows[start])) start += 1;
  const rows = sheet.rows.slice(start);
  if (rows.length < 2) return null;

  const headerAt = detectHeaderRow(rows);
  const columns: Array<[column: number, header: string]> = [];
  rows[headerAt].forEach((cell, column) => {
    const header = cell.trim();
    if (header !== "") columns.push([column, header]);
  });
  if (columns.length === 0) return null;

  const hidden = new Set(sheet.hiddenRows ?? []);
  const records: Array<Map<string, string>> = [];
  for (let r = headerAt + 1; r < rows.length; r += 1) {
    if ((r - headerAt) % SLICE_ROWS === 0) yield;
    const row = rows[r];
    if (isBlankRow(row) || hidden.has(start + r)) continue;
    const record = new Map<string, string>();
    for (const [column, header] of columns) record.set(header, row[column] ?? "");
    records.push(record);
  }
  if (records.length === 0) return null;

  const headers: string[] = [];
  const seen = new Set<string>();
  for (const [, header] of columns) {
    if (!seen.has(header)) headers.push(header);
    seen.add(header);
  }
  return { name: sheet.name, headers, rows: records, tag: sheetTag(sheet.name) };
}

/** The kept sheets of a workbook, in workbook order. */
export function parseMemberSheets(sheets: readonly SheetRows[]): ParsedSheet[] {
  return runAtOnce(parseMemberSheetsStepwise(sheets));
}

/** `parseMemberSheets`, yielding after each slice of rows, so a large sheet is read into records while the page stays free. */
export function* parseMemberSheetsStepwise(sheets: readonly SheetRows[]): Stepwise<ParsedSheet[]> {
  const kept: ParsedSheet[] = [];
  for (const sheet of sheets) {
    const parsed = yield* parseSheetStepwise(sheet);
    if (parsed) kept.push(parsed);
  }
  return kept;
}
