// Dates in spreadsheet cells, for both imports: the one reader of the forms
// a Korean office writes a date in, on the cell's text alone. Never through
// Date.parse, whose handling of free text differs between JavaScript engines
// (WebKit refuses "1965.03.15" and "1965. 3. 15." that V8 accepts), so a file
// imports the same in the app as in a test.
//
// The two imports get their cells in different forms, and that alone decides
// what a cell may mean (`SheetCells`):
// - "displayed" (the offering import): each cell's text as the spreadsheet
//   shows it. A date cell shows in its display format; the default one is
//   month first with a two-digit year ("5/4/26"), the spreadsheet's own short
//   form of a full date, read as 20YY. A bare number is shown as a number and
//   stays one (an amount among the form's first rows is never a date).
// - "stored" (the member import): each cell's value as stored. A date cell
//   arrives as its serial day number, which is read as that date, and eight
//   digits are a date written without separators ("19650315"). A date written
//   as text was typed by hand: a two-digit year there could be either
//   century of a birth date and is refused, and so is a year up to 1900 in
//   the hand-written forms.
import { formatYmd, isRealDate } from "../dates";

export type SheetCells = "displayed" | "stored";

const DAY_MS = 86_400_000;
/** Days from the spreadsheet's day 0 (1899-12-30) to 1970-01-01. */
const SERIAL_EPOCH_OFFSET = 25569;
/** Hand-written years up to this one are refused in stored cells. */
const LAST_REFUSED_YEAR = 1900;

// An optional time after the date: "10:30", "T10:30:00Z", "오후 3:05", "3:05 PM", "10:30+09:00".
const TIME = String.raw`(?:(?:\s+|T)(?:오전|오후|AM|PM)?\s*\d{1,2}:\d{2}(?::\d{2}(?:\.\d+)?)?(?:\s*(?:AM|PM))?(?:Z|[+-]\d{2}:?\d{2})?)?`;
// "2026-05-04" followed by the end, a time or anything after a blank.
const ISO_PREFIX = /^(\d{4})-(\d{2})-(\d{2})(?=$|T|\s)/;
// 2026-5-4, 2026.05.04, 2026. 5. 4., 2026/5/4 (one separator throughout).
const YMD = new RegExp(String.raw`^(\d{4})\s*([-./])\s*(\d{1,2})\s*\2\s*(\d{1,2})\s*\.?` + TIME + "$", "i");
const KOREAN_YMD = new RegExp(String.raw`^(\d{4})\s*년\s*(\d{1,2})\s*월\s*(\d{1,2})\s*일` + TIME + "$", "i");
// 5/4/2026 or 5/4/26: month first, as a spreadsheet in English shows a date.
const MDY = new RegExp(String.raw`^(\d{1,2})/(\d{1,2})/(\d{4}|\d{2})` + TIME + "$", "i");
const NUMBER = /^\d+(\.\d+)?$/;
const COMPACT = /^(\d{4})(\d{2})(\d{2})$/;

function dateOf(y: number, m: number, d: number): string | null {
  return isRealDate(y, m, d) ? formatYmd(y, m, d) : null;
}

/** The UTC calendar date of a spreadsheet serial day number (fractions are times of day). */
export function serialToIso(serial: number): string {
  const ms = Math.round((serial - SERIAL_EPOCH_OFFSET) * DAY_MS);
  return new Date(ms).toISOString().slice(0, 10);
}

/**
 * The calendar date a cell holds as "YYYY-MM-DD", or null. Read in both
 * kinds of cells, each optionally followed by a time: "2026-05-04" (also
 * followed by anything after a blank), "2026/5/4", "2026.05.04",
 * "2026. 5. 4.", "2026년 5월 4일", month-first "5/4/2026". Displayed cells
 * also read "5/4/26" as 2026; stored cells also read a serial day number
 * between 10000 and 100000 and "20260504", and refuse two-digit years and
 * years up to 1900 except in the "2026-05-04" form. The date must exist.
 */
export function readSheetDate(text: string | null | undefined, cells: SheetCells): string | null {
  const t = (text ?? "").trim();
  if (t === "") return null;
  const stored = cells === "stored";
  let m = ISO_PREFIX.exec(t);
  if (m) return dateOf(Number(m[1]), Number(m[2]), Number(m[3]));
  if (NUMBER.test(t)) {
    if (!stored) return null;
    const n = Number(t);
    if (n > 10000 && n < 100000) return serialToIso(n);
    m = COMPACT.exec(t);
    return m ? handWritten(Number(m[1]), Number(m[2]), Number(m[3]), stored) : null;
  }
  m = YMD.exec(t);
  if (m) return handWritten(Number(m[1]), Number(m[3]), Number(m[4]), stored);
  m = KOREAN_YMD.exec(t);
  if (m) return handWritten(Number(m[1]), Number(m[2]), Number(m[3]), stored);
  m = MDY.exec(t);
  if (m) {
    if (m[3].length === 2) return stored ? null : dateOf(2000 + Number(m[3]), Number(m[1]), Number(m[2]));
    return handWritten(Number(m[3]), Number(m[1]), Number(m[2]), stored);
  }
  return null;
}

function handWritten(y: number, m: number, d: number, stored: boolean): string | null {
  if (stored && y <= LAST_REFUSED_YEAR) return null;
  return dateOf(y, m, d);
}
