// Member import, normalisation: a mapped row becomes a member record with
// its values in the forms the register keeps.
//
// Contract (one function per value kind, each a table-tested decision):
// - Dates are read by the spreadsheet date reader on stored cell values,
//   never through Date.parse (lib/spreadsheet/dates). A date that none of
//   the forms reads stays as written, and validation reports the row.
// - Phone cells that a spreadsheet stored as numbers lost their leading 0
//   (010-1234-5678 typed without hyphens becomes 1012345678); the 0 is put
//   back, and a number given as bare digits is written with hyphens.
// - Gender, the lunar flag and the role/title pair follow fixed word lists.
// - Records are null-prototype objects whose keys are member fields only.
import { normalizeIsoDate } from "../dates";
import { readSheetDate } from "../spreadsheet/dates";
import { CHURCH_TITLES, roleForTitle } from "../members/titles";
import type { ColumnMapping } from "./mapping";
import type { ParsedSheet } from "./sheets";
import { SLICE_ROWS, runAtOnce, type Stepwise } from "../slices";

/** A member record: field → value (texts, except the two flags). */
export type ImportRecord = Record<string, string | boolean>;

export interface BuiltRow {
  record: ImportRecord;
  sheet: string;
}

export const IMPORT_DATE_FIELDS = ["birth_date", "baptism_date", "ordination_date", "registration_date"] as const;

export const LUNAR_YES_WORDS = ["음", "음력", "y", "yes", "o", "true", "1"];

/** Standard roles of titles that are not in the title list. */
export const TITLE_FALLBACK_ROLES: ReadonlyMap<string, string> = new Map([
  ["원로장로", "장로"],
  ["은퇴장로", "장로"],
  ["명예장로", "장로"],
  ["원로권사", "권사"],
  ["은퇴권사", "권사"],
  ["명예권사", "권사"],
  ["은퇴안수집사", "안수집사"],
  ["원로집사", "서리집사"],
  ["비교인", "기타"],
]);

/** The roles the register's role column admits. */
export const STANDARD_ROLES = ["목사", "전도사", "강도사", "장로", "권사", "안수집사", "서리집사", "성도", "청년", "학생", "어린이", "기타"];

export function emptyRecord(): ImportRecord {
  return Object.create(null) as ImportRecord;
}

// ---------------------------------------------------------------------------
// Dates

/**
 * A date cell as "YYYY-MM-DD", or the trimmed text unchanged when no form
 * reads it, so validation reports the row. The cells are values as stored
 * (lib/spreadsheet/dates, "stored" cells): an ISO date (a time after it is
 * cut off); a serial day number between 10000 and 100000; year-month-day
 * with "-", "." or "/" ("1965. 3. 15." too); "1965년 3월 15일"; month-first
 * "3/15/1965"; "19650315". Hand-written years must be after 1900; two-digit
 * years are not guessed.
 */
export function normalizeImportDate(text: string): string {
  return readSheetDate(text, "stored") ?? text.trim();
}

/** True when the value is a real calendar date "YYYY-MM-DD". */
export function isImportDate(value: string): boolean {
  return normalizeIsoDate(value) === value;
}

// ---------------------------------------------------------------------------
// Phones

/** The digits of a number that lost its leading 0 in a numeric cell, with the 0 back; others unchanged. */
function restoreLeadingZero(digits: string): string {
  if (digits.startsWith("0")) return digits;
  // Mobile, area and internet numbers (010…, 031…, 070…) without their 0
  // have 9 or 10 digits; Seoul's 02 numbers have 8 or 9. Service numbers such as
  // 1588-1234 have 8 digits and keep their form.
  if (/^[1-7]\d{8,9}$/.test(digits) || /^2\d{7,8}$/.test(digits)) return `0${digits}`;
  return digits;
}

/** "01012345678" → "010-1234-5678", "0212345678" → "02-1234-5678"; null when the digits are no Korean number. */
function hyphenated(digits: string): string | null {
  let m = /^(02)(\d{3,4})(\d{4})$/.exec(digits);
  if (m) return `${m[1]}-${m[2]}-${m[3]}`;
  m = /^(0[1-7]\d)(\d{3,4})(\d{4})$/.exec(digits);
  if (m) return `${m[1]}-${m[2]}-${m[3]}`;
  return null;
}

/**
 * A phone cell as the register keeps it. Bare digits (a numeric cell or a
 * number typed without hyphens) get their lost leading 0 back and the
 * hyphens of the number's kind; anything else is kept as written, trimmed.
 */
export function normalizePhone(text: string): string {
  const t = text.trim();
  if (!/^\d+$/.test(t)) return t;
  const digits = restoreLeadingZero(t);
  return hyphenated(digits) ?? t;
}

// ---------------------------------------------------------------------------
// Gender, lunar flag, role and title

/** "M", "F", or null to leave the field out. */
export function normalizeGender(text: string): "M" | "F" | null {
  const t = text.trim().toLowerCase();
  if (t === "남" || t === "남성" || t === "m") return "M";
  if (t === "여" || t === "여성" || t === "f") return "F";
  return null;
}

export function isLunarWord(text: string): boolean {
  return LUNAR_YES_WORDS.includes(text.trim().toLowerCase());
}

/** The standard role and the title as written, from one source text (already trimmed, non-empty). */
export function splitRoleAndTitle(source: string): { role: string; church_title: string } {
  if (CHURCH_TITLES.includes(source)) return { role: roleForTitle(source).role || "기타", church_title: source };
  const fallback = TITLE_FALLBACK_ROLES.get(source);
  if (fallback) return { role: fallback, church_title: source };
  if (STANDARD_ROLES.includes(source) || source === "집사") {
    return { role: source === "집사" ? "서리집사" : source, church_title: source };
  }
  return { role: "기타", church_title: source };
}

// ---------------------------------------------------------------------------
// Rows

/** The record of one mapped row, or null when it has no name. */
export function buildRecord(row: ReadonlyMap<string, string>, mappings: readonly ColumnMapping[], tag: ParsedSheet["tag"]): ImportRecord | null {
  const record = emptyRecord();
  for (const { excelHeader, mappedField } of mappings) {
    if (mappedField === null) continue;
    const cell = row.get(excelHeader);
    if (cell === undefined) continue;
    const text = cell.trim();
    if (text !== "") record[mappedField] = text;
  }

  if (typeof record.name !== "string" || record.name.trim() === "") return null;
  record.name = record.name.trim();

  if (typeof record.birth_date_is_lunar === "string") record.birth_date_is_lunar = isLunarWord(record.birth_date_is_lunar);

  if (typeof record.gender === "string") {
    const gender = normalizeGender(record.gender);
    if (gender) record.gender = gender;
    else delete record.gender;
  }

  const source = typeof record.role === "string" ? record.role : typeof record.church_title === "string" ? record.church_title : "";
  if (source.trim() !== "") Object.assign(record, splitRoleAndTitle(source.trim()));

  for (const field of ["phone", "home_phone"]) {
    if (typeof record[field] === "string") record[field] = normalizePhone(record[field] as string);
  }

  for (const field of IMPORT_DATE_FIELDS) {
    if (typeof record[field] === "string") record[field] = normalizeImportDate(record[field] as string);
  }

  if (tag) {
    record.status = tag.status;
    if (tag.is_deceased) record.is_deceased = true;
  }
  return record;
}

/** Every named row of every sheet, in order, with its sheet's name; yields after each slice of rows. */
export function* buildImportRowsStepwise(sheets: readonly ParsedSheet[], mappings: readonly ColumnMapping[]): Stepwise<BuiltRow[]> {
  const out: BuiltRow[] = [];
  let n = 0;
  for (const sheet of sheets) {
    for (const row of sheet.rows) {
      const record = buildRecord(row, mappings, sheet.tag);
      if (record) out.push({ record, sheet: sheet.name });
      if (++n % SLICE_ROWS === 0) yield;
    }
  }
  return out;
}

/** Every named row of every sheet, in order, with its sheet's name. */
export function buildImportRows(sheets: readonly ParsedSheet[], mappings: readonly ColumnMapping[]): BuiltRow[] {
  return runAtOnce(buildImportRowsStepwise(sheets, mappings));
}
