// Reading a workbook into plain rows of text. This is the whole of the
// spreadsheet work: the worker (workbook.worker.ts) calls it off the page's
// thread, and the Node tests call it directly with the same SheetJS module.
//
// Contract:
// - In: the file's bytes and the SheetJS module (passed in, so this file
//   loads nothing by itself and the worker decides when SheetJS loads).
// - Out: every sheet in workbook order as rows of cell texts as the
//   spreadsheet displays them ("30,000", "2026-05-04"), counted from A1
//   whatever range the sheet declares, blank rows kept as empty lists. A
//   row ends at its last non-blank cell, so one stray cell far to the right
//   does not widen every row. Asked for (`hiddenRows`), each sheet also
//   names its hidden rows (indices into `rows`); the rows themselves stay,
//   so row positions keep meaning what the sheet shows.
// - Limits: the byte size is checked before SheetJS sees the file, and a
//   file that is no workbook (a PDF, a backup) is refused; `readWorkbook`
//   also bounds what a zip unpacks into first (bounds.ts), and is what the
//   worker calls. Rows beyond the cap are refused rather than silently
//   dropped. Every failure is a Korean message in { data: null, error },
//   never a throw.
import type * as XLSX from "@e965/xlsx";

import { checkZipWorkbook, fileKind } from "./bounds";
import { checkWorkbookSize, MAX_SHEET_ROWS, SPREADSHEET_MESSAGES } from "./limits";

export interface SheetRows {
  name: string;
  rows: string[][];
  /** Indices into `rows` of the rows the sheet hides; only when asked for. */
  hiddenRows?: number[];
}

export interface ReadOptions {
  /** Also name each sheet's hidden rows (reads the row properties too). */
  hiddenRows?: boolean;
}

export interface WorkbookRows {
  sheetNames: string[];
  sheets: SheetRows[];
}

export interface ReadProgress {
  /** 0 to 1. */
  fraction: number;
  message: string;
}

export type SheetJs = Pick<typeof XLSX, "read" | "utils">;

function readFailure(error: unknown): string {
  const text = error instanceof Error ? error.message : String(error);
  if (/password/i.test(text)) return SPREADSHEET_MESSAGES.protected;
  return SPREADSHEET_MESSAGES.unreadable;
}

function cellText(xlsx: SheetJs, cell: XLSX.CellObject | undefined): string {
  if (!cell || cell.t === "z") return "";
  if (typeof cell.w === "string") return cell.w;
  if (cell.v === undefined || cell.v === null) return "";
  try {
    return xlsx.utils.format_cell(cell);
  } catch {
    return String(cell.v);
  }
}

/** Indices below `height` of the rows the sheet marks hidden. */
function hiddenRowsOf(sheet: XLSX.WorkSheet | undefined, height: number): number[] {
  const props = sheet?.["!rows"] ?? [];
  const hidden: number[] = [];
  for (let r = 0; r < Math.min(props.length, height); r += 1) if (props[r]?.hidden) hidden.push(r);
  return hidden;
}

/** The rows of a dense sheet from A1, each cut after its last non-blank cell. */
function sheetRows(xlsx: SheetJs, sheet: XLSX.WorkSheet): string[][] | "too-many-rows" {
  const data = (sheet as XLSX.DenseSheet)["!data"] ?? [];
  if (data.length > MAX_SHEET_ROWS) {
    for (let r = MAX_SHEET_ROWS; r < data.length; r += 1) {
      if (data[r]?.some((c) => cellText(xlsx, c) !== "")) return "too-many-rows";
    }
  }
  const rows: string[][] = [];
  const height = Math.min(data.length, MAX_SHEET_ROWS);
  for (let r = 0; r < height; r += 1) {
    const source = data[r];
    const row: string[] = [];
    if (source) {
      for (let c = 0; c < source.length; c += 1) row.push(cellText(xlsx, source[c]));
      while (row.length > 0 && row[row.length - 1].trim() === "") row.pop();
    }
    rows.push(row);
  }
  // Trailing blank rows carry nothing.
  while (rows.length > 0 && rows[rows.length - 1].length === 0) rows.pop();
  return rows;
}

/**
 * Reads a workbook's bytes into rows of displayed text. `onProgress` hears
 * the stages (opening, then each sheet).
 */
export function readWorkbookRows(
  xlsx: SheetJs,
  bytes: ArrayBuffer | Uint8Array,
  onProgress?: (p: ReadProgress) => void,
  options: ReadOptions = {},
): { data: WorkbookRows; error: null } | { data: null; error: string } {
  const sizeError = checkWorkbookSize(bytes.byteLength);
  if (sizeError) return { data: null, error: sizeError };
  if (bytes.byteLength === 0) return { data: null, error: SPREADSHEET_MESSAGES.empty };

  onProgress?.({ fraction: 0, message: "파일을 여는 중…" });
  let book: XLSX.WorkBook;
  try {
    const view = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
    // Korean text files come in UTF-8 or in the older EUC-KR (CP949); read
    // as bytes they would turn to mojibake, so text goes in decoded.
    const kind = fileKind(view);
    if (kind.kind === "other") return { data: null, error: SPREADSHEET_MESSAGES.unreadable };
    const text = kind.kind === "text" ? kind.text : null;
    book = xlsx.read(text ?? view, {
      type: text === null ? "array" : "string",
      dense: true,
      // One row past the cap, so a sheet that goes on beyond it is noticed.
      sheetRows: MAX_SHEET_ROWS + 1,
      cellDates: false,
      // The built-in short date (format 14) follows the computer's locale
      // in the spreadsheet program; Korean Excel shows it as 2026-05-04,
      // so it is shown that way here instead of the US "5/4/26".
      dateNF: "yyyy-mm-dd",
      cellFormula: false,
      cellHTML: false,
      // Row properties, hidden rows among them, come only with the styles.
      cellStyles: options.hiddenRows === true,
      cellText: true,
      bookVBA: false,
    });
  } catch (error) {
    return { data: null, error: readFailure(error) };
  }

  const names = book.SheetNames ?? [];
  const sheets: SheetRows[] = [];
  for (let i = 0; i < names.length; i += 1) {
    const name = names[i];
    onProgress?.({ fraction: 0.5 + (0.5 * i) / Math.max(1, names.length), message: `시트 읽는 중 (${i + 1}/${names.length})…` });
    const sheet = book.Sheets[name];
    const rows = sheet ? sheetRows(xlsx, sheet) : [];
    if (rows === "too-many-rows") return { data: null, error: SPREADSHEET_MESSAGES.tooManyRows(name) };
    sheets.push(options.hiddenRows ? { name, rows, hiddenRows: hiddenRowsOf(sheet, rows.length) } : { name, rows });
  }
  onProgress?.({ fraction: 1, message: "다 읽었습니다." });
  return { data: { sheetNames: [...names], sheets }, error: null };
}

/**
 * `readWorkbookRows` after bounding what a zip workbook unpacks into: a
 * small file that inflates into a huge sheet is refused before SheetJS
 * inflates any of it.
 */
export async function readWorkbook(
  xlsx: SheetJs,
  bytes: ArrayBuffer | Uint8Array,
  onProgress?: (p: ReadProgress) => void,
  options: ReadOptions = {},
): Promise<{ data: WorkbookRows; error: null } | { data: null; error: string }> {
  const sizeError = checkWorkbookSize(bytes.byteLength);
  if (sizeError) return { data: null, error: sizeError };
  const view = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
  if (fileKind(view).kind === "zip") {
    onProgress?.({ fraction: 0, message: "파일을 확인하는 중…" });
    const refusal = await checkZipWorkbook(view);
    if (refusal) return { data: null, error: refusal };
  }
  return readWorkbookRows(xlsx, view, onProgress, options);
}
