// Business dates: "YYYY-MM-DD" texts that are calendar dates without a time
// zone, and the one date arithmetic of the app.
//
// A day is counted as a whole number of days since 1970-01-01 (the proleptic
// Gregorian calendar), computed with integer formulas only: no Date object,
// so neither the local time zone nor a daylight-saving change can move a
// date, and the calendar's hot loops (the recurrence walk, the lectionary
// table, the views) walk a year day by day for next to nothing. "Today" is
// the local date of the computer.
//
// Every text is parsed here by pattern, never through Date.parse, whose
// handling of free text differs between JavaScript engines.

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

/**
 * Days since 1970-01-01 (negative before). Days and months past their end
 * count on into the next ones, as Date.UTC counts them (the 30th of
 * February is the 2nd or 1st of March, month 13 is January of the next year).
 */
export function dayNumber(y: number, m: number, d: number): number {
  if (m < 1 || m > 12) {
    y += Math.floor((m - 1) / 12);
    m = ((((m - 1) % 12) + 12) % 12) + 1;
  }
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

// ---------------------------------------------------------------------------
// Business dates from any "Y-M-D" text: a date past its month's end counts
// on into the next month, and a text that is no date at all gives NaN parts.

/** The day number of the numbers in a "Y-M-D" text (NaN when they are none). */
function lenientDayNumber(iso: string): number {
  const [y, m, d] = iso.split("-").map((part) => Number(part));
  return dayNumber(y, m, d);
}

/** The local calendar date of `date` (default now) as "YYYY-MM-DD". */
export function todayIso(date: Date = new Date()): string {
  return formatYmd(date.getFullYear(), date.getMonth() + 1, date.getDate());
}

/** UTC midnight of a business date. */
export function parseIsoDateUtc(iso: string): Date {
  const [y, m, d] = iso.split("-").map((part) => Number(part));
  const date = new Date(Date.UTC(2000, 0, 1));
  // setUTCFullYear, unlike Date.UTC, takes years 0 to 99 as they are.
  date.setUTCFullYear(y, m - 1, d);
  return date;
}

/** The business date `n` whole days after `iso` (n may be negative). */
export function addDaysIso(iso: string, n: number): string {
  return isoOfDayNumber(lenientDayNumber(iso) + n);
}

/** Whole calendar days from `from` to `to`; negative when `to` is earlier. */
export function daysBetween(from: string, to: string): number {
  return lenientDayNumber(to) - lenientDayNumber(from);
}

/** The coming Sunday as a business date; today when today is a Sunday. */
export function nextSundayIso(date: Date = new Date()): string {
  const today = lenientDayNumber(todayIso(date));
  return isoOfDayNumber(today + ((7 - weekdayOfDayNumber(today)) % 7));
}

/** Day of the week of a business date, 0 = Sunday. */
export function weekdayOfIso(iso: string): number {
  return weekdayOfDayNumber(lenientDayNumber(iso));
}

/** True when year/month/day name a real calendar date. */
export function isRealDate(year: number, month: number, day: number): boolean {
  if (!Number.isInteger(year) || !Number.isInteger(month) || !Number.isInteger(day)) return false;
  return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

// The time part of an ISO-8601 date-time as the ECMAScript date-time format
// defines it: HH:mm, optional :ss and fraction, optional Z or ±HH:mm offset.
const TIME_PART = /^T(\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,9}))?)?(Z|[+-](\d{2}):(\d{2}))?$/;

function isValidTimePart(text: string): boolean {
  const m = TIME_PART.exec(text);
  if (!m) return false;
  const hour = Number(m[1]);
  const minute = Number(m[2]);
  const second = m[3] === undefined ? 0 : Number(m[3]);
  const fraction = m[4] === undefined ? 0 : Number(m[4]);
  if (m[6] !== undefined && (Number(m[6]) > 23 || Number(m[7]) > 59)) return false;
  if (hour === 24) return minute === 0 && second === 0 && fraction === 0;
  return hour <= 23 && minute <= 59 && second <= 59;
}

const DATE_PREFIX = /^(\d{4})-(\d{2})-(\d{2})(?=$|T)/;

/**
 * The business date at the start of `text`, or null. Accepts "YYYY-MM-DD"
 * alone or followed by a complete ISO time ("T10:00:00Z"); the date must
 * exist in the calendar.
 */
export function normalizeIsoDate(text: string | null | undefined): string | null {
  if (typeof text !== "string") return null;
  const m = DATE_PREFIX.exec(text);
  if (!m) return null;
  if (text.includes("T") && !isValidTimePart(text.slice(10))) return null;
  if (!isRealDate(Number(m[1]), Number(m[2]), Number(m[3]))) return null;
  return text.slice(0, 10);
}

/** Whole local calendar days from today to the business date `target`. */
export function daysFromToday(target: string, now: Date = new Date()): number {
  return daysBetween(todayIso(now), target);
}

const WEEKDAY_NAMES = ["일요일", "월요일", "화요일", "수요일", "목요일", "금요일", "토요일"];

/** "2026년 3월 1일 · 일요일" for the local date of `now`. */
export function koreanDateWithWeekday(now: Date = new Date()): string {
  const iso = todayIso(now);
  const [y, m, d] = iso.split("-").map(Number);
  return `${y}년 ${m}월 ${d}일 · ${WEEKDAY_NAMES[weekdayOfIso(iso)]}`;
}

/**
 * "2026년 3월 1일". A calendar date "YYYY-MM-DD" is read as written, so it
 * names the same day in every time zone; a timestamp gives its local
 * calendar date. Anything else is answered as it stands.
 */
export function koreanDate(text: string | null | undefined): string {
  if (!text) return "";
  const plain = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  let iso: string | null = plain ? text : null;
  if (!iso) {
    const time = new Date(text);
    if (Number.isNaN(time.getTime())) return text;
    iso = todayIso(time);
  }
  const [y, m, d] = iso.split("-").map(Number);
  return `${y}년 ${m}월 ${d}일`;
}

/** "2026. 3. 1. 오후 2:05": a timestamp as a local date and time in the Korean form. */
export function koreanDateTime(text: string | null | undefined): string {
  if (!text) return "";
  const time = new Date(text);
  if (Number.isNaN(time.getTime())) return text;
  return time.toLocaleString("ko-KR");
}
