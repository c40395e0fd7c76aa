// Calendar-date arithmetic on plain year/month/day numbers, for the hot loops
// of the calendar (the recurrence walk, the lectionary table, the views).
//
// A day is counted as a whole number of days since 1970-01-01 (the proleptic
// Gregorian calendar), computed with integer formulas only: no Date object,
// so neither the local time zone nor a daylight-saving change can move a
// date, and walking a year day by day costs next to nothing. The results
// agree with addDaysIso / daysBetween / weekdayOfIso of ../dates, which do the
// same on UTC midnights (the calendar tests check both in several zones).

const ISO_SHAPE = /^(\d{4})-(\d{2})-(\d{2})$/;

export interface Ymd {
  y: number;
  m: number;
  d: number;
}

export function isLeapYear(y: number): boolean {
  return (y % 4 === 0 && y % 100 !== 0) || y % 400 === 0;
}

const MONTH_DAYS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31];

/** Days in month m (1-12) of year y. */
export function daysInMonth(y: number, m: number): number {
  return m === 2 && isLeapYear(y) ? 29 : MONTH_DAYS[m - 1];
}

/** True for a text of the shape YYYY-MM-DD (the date need not exist). */
export function hasIsoShape(text: unknown): text is string {
  return typeof text === "string" && ISO_SHAPE.test(text);
}

/** The numbers of a YYYY-MM-DD text that names a real date, else null. */
export function parseYmd(text: unknown): Ymd | null {
  if (typeof text !== "string") return null;
  const match = ISO_SHAPE.exec(text);
  if (!match) return null;
  const y = Number(match[1]);
  const m = Number(match[2]);
  const d = Number(match[3]);
  if (m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return null;
  return { y, m, d };
}

function pad2(n: number): string {
  return n < 10 ? `0${n}` : String(n);
}

export function formatYmd(y: number, m: number, d: number): string {
  return `${String(y).padStart(4, "0")}-${pad2(m)}-${pad2(d)}`;
}

/** Days since 1970-01-01 (negative before). */
export function dayNumber(y: number, m: number, d: number): number {
  // Years start in March, so the leap day is the last day of its year.
  const yy = m <= 2 ? y - 1 : y;
  const era = Math.floor(yy / 400);
  const yoe = yy - era * 400;
  const mp = (m + 9) % 12;
  const doy = Math.floor((153 * mp + 2) / 5) + d - 1;
  const doe = yoe * 365 + Math.floor(yoe / 4) - Math.floor(yoe / 100) + doy;
  return era * 146097 + doe - 719468;
}

/** The date of a day number. */
export function fromDayNumber(n: number): Ymd {
  const z = n + 719468;
  const era = Math.floor(z / 146097);
  const doe = z - era * 146097;
  const yoe = Math.floor((doe - Math.floor(doe / 1460) + Math.floor(doe / 36524) - Math.floor(doe / 146096)) / 365);
  const doy = doe - (365 * yoe + Math.floor(yoe / 4) - Math.floor(yoe / 100));
  const mp = Math.floor((5 * doy + 2) / 153);
  const d = doy - Math.floor((153 * mp + 2) / 5) + 1;
  const m = mp < 10 ? mp + 3 : mp - 9;
  return { y: yoe + era * 400 + (m <= 2 ? 1 : 0), m, d };
}

/** Weekday of a day number, 0 = Sunday (1970-01-01 was a Thursday). */
export function weekdayOfDayNumber(n: number): number {
  return (((n + 4) % 7) + 7) % 7;
}

/** Day number of a real YYYY-MM-DD text, else null. */
export function dayNumberOf(text: unknown): number | null {
  const ymd = parseYmd(text);
  return ymd ? dayNumber(ymd.y, ymd.m, ymd.d) : null;
}

export function isoOfDayNumber(n: number): string {
  const { y, m, d } = fromDayNumber(n);
  return formatYmd(y, m, d);
}

/** `iso` plus n days, or null when `iso` is no real date. */
export function shiftIso(iso: string, n: number): string | null {
  const day = dayNumberOf(iso);
  return day === null ? null : isoOfDayNumber(day + n);
}

/** Weekday (0 = Sunday) of a real YYYY-MM-DD text, else null. */
export function weekdayOf(iso: string): number | null {
  const day = dayNumberOf(iso);
  return day === null ? null : weekdayOfDayNumber(day);
}

/**
 * A number that orders like the YYYY-MM-DD text it comes from, also for
 * texts of the right shape that name no real date ("2026-02-30"); NaN for
 * any other text.
 */
export function textKey(text: unknown): number {
  if (!hasIsoShape(text)) return Number.NaN;
  return Number(text.slice(0, 4)) * 10000 + Number(text.slice(5, 7)) * 100 + Number(text.slice(8, 10));
}
