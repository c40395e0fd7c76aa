// The member date field takes eight typed digits (YYYYMMDD). Partial or
// impossible input reports nothing, so the last good value stays; an empty
// field reports the empty value.
import { isRealDate } from "../dates";

/** "YYYY-MM-DD" for eight digits that are a real date from year 1000 on, else null. */
export function parseDigitDate(digits: string): string | null {
  if (!/^\d{8}$/.test(digits)) return null;
  const y = Number(digits.slice(0, 4));
  const m = Number(digits.slice(4, 6));
  const d = Number(digits.slice(6, 8));
  if (y < 1000 || !isRealDate(y, m, d)) return null;
  return `${digits.slice(0, 4)}-${digits.slice(4, 6)}-${digits.slice(6, 8)}`;
}

/** The digits of typed text, at most eight. */
export function dateDigits(text: string): string {
  return text.replace(/\D/g, "").slice(0, 8);
}

/** How typed digits are shown: "YYYY", "YYYY-M…", "YYYY-MM-D…". */
export function showDigits(digits: string): string {
  if (digits.length <= 4) return digits;
  if (digits.length <= 6) return `${digits.slice(0, 4)}-${digits.slice(4)}`;
  return `${digits.slice(0, 4)}-${digits.slice(4, 6)}-${digits.slice(6)}`;
}

export type DigitInputResult =
  | { kind: "empty" }
  | { kind: "date"; value: string }
  | { kind: "partial" }
  | { kind: "invalid" };

/** What typed text means for the field's value: report it, keep the last one, or mark it wrong. */
export function readDigitInput(text: string): DigitInputResult {
  const digits = dateDigits(text);
  if (digits === "") return { kind: "empty" };
  if (digits.length < 8) return { kind: "partial" };
  const value = parseDigitDate(digits);
  return value ? { kind: "date", value } : { kind: "invalid" };
}
