// Reading the texts of spreadsheet cells as the offering import needs
// them: dates in the forms a Korean office writes them, amounts with
// grouping commas, names with bracketed notes, mobile numbers. The cells
// arrive as the spreadsheet displays them (see lib/spreadsheet), so these
// readers work on text only and never through Date.parse, whose handling
// of free text differs between JavaScript engines.
import { isRealDate } from "../dates";

function iso(y: number, m: number, d: number): string | null {
  if (!isRealDate(y, m, d)) return null;
  return `${String(y).padStart(4, "0")}-${String(m).padStart(2, "0")}-${String(d).padStart(2, "0")}`;
}

const TIME_SUFFIX = String.raw`(?:(?:\s+|T)(?:오전|오후|AM|PM)?\s*\d{1,2}:\d{2}(?::\d{2}(?:\.\d+)?)?(?:\s*(?:AM|PM))?(?:Z|[+-]\d{2}:?\d{2})?)?`;

const YMD = new RegExp(String.raw`^(\d{4})\s*([-./])\s*(\d{1,2})\s*\2\s*(\d{1,2})\.?` + TIME_SUFFIX + "$", "i");
const KOREAN_YMD = new RegExp(String.raw`^(\d{4})\s*년\s*(\d{1,2})\s*월\s*(\d{1,2})\s*일` + TIME_SUFFIX + "$", "i");
// The spreadsheet's own default date display, month first: "5/4/26", "5/4/2026".
const MDY = new RegExp(String.raw`^(\d{1,2})/(\d{1,2})/(\d{2}|\d{4})` + TIME_SUFFIX + "$", "i");

/**
 * The calendar date written in a cell, or null. Accepted, each optionally
 * followed by a time: "2026-05-04", "2026/5/4", "2026.05.04", "2026. 5. 4.",
 * "2026년 5월 4일", and the month-first "5/4/26" or "5/4/2026" that a
 * spreadsheet shows for a date cell in its default format (two-digit years
 * are 20YY). The date must exist in the calendar.
 */
export function parseSheetDate(text: string | null | undefined): string | null {
  const t = (text ?? "").trim();
  if (t === "") return null;
  let m = YMD.exec(t) ?? KOREAN_YMD.exec(t);
  if (m) {
    const parts = m.length === 5 ? [m[1], m[3], m[4]] : [m[1], m[2], m[3]];
    return iso(Number(parts[0]), Number(parts[1]), Number(parts[2]));
  }
  m = MDY.exec(t);
  if (m) {
    const year = m[3].length === 2 ? 2000 + Number(m[3]) : Number(m[3]);
    return iso(year, Number(m[1]), Number(m[2]));
  }
  return null;
}

/** The form date pattern "YYYY년 M월 D일" anywhere in a cell, or null. */
export function findKoreanDate(text: string | null | undefined): string | null {
  const m = /(\d{4})\s*년\s*(\d{1,2})\s*월\s*(\d{1,2})\s*일/.exec((text ?? "").trim());
  return m ? iso(Number(m[1]), Number(m[2]), Number(m[3])) : null;
}

/** The name without its bracketed notes "[…]", trimmed. */
export function stripBrackets(text: string): string {
  return text.replace(/\[[^\]]*\]/g, "").trim();
}

/** Digits with hyphens removed: "01" then one digit, then 7 or 8 digits. */
export const MOBILE_PATTERN = /^01\d\d{7,8}$/;

/** True when the cell holds a mobile number, with or without hyphens. */
export function isMobileNumber(text: string): boolean {
  return MOBILE_PATTERN.test(text.replace(/-/g, "").trim());
}

/** The cell read as a number after removing grouping commas (NaN when it is not one). */
export function commaNumber(text: string | null | undefined): number {
  const t = (text ?? "").replace(/,/g, "").trim();
  if (t === "") return Number.NaN;
  return Number(t);
}

/** The leading whole number of the cell after removing commas ("1,000원" → 1000, "12.5" → 12). */
export function leadingInteger(text: string | null | undefined): number {
  return Number.parseInt((text ?? "").replace(/,/g, ""), 10);
}
