// Reading the texts of spreadsheet cells as the offering import needs
// them: the form's "YYYY년 M월 D일", amounts with grouping commas, names with
// bracketed notes, mobile numbers. The cells arrive as the spreadsheet
// displays them (see lib/spreadsheet), so these readers work on text only;
// a cell that is a date is read by lib/spreadsheet/dates ("displayed" cells).
import { formatYmd, isRealDate } from "../dates";

function iso(y: number, m: number, d: number): string | null {
  return isRealDate(y, m, d) ? formatYmd(y, m, d) : null;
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
