// Business dates: "YYYY-MM-DD" texts that are calendar dates without a time
// zone. Arithmetic runs on UTC midnights, so no daylight-saving change or
// time zone moves a day; "today" is the local date of the computer.
//
// Every text is parsed here by pattern, never through Date.parse, whose
// handling of free text differs between JavaScript engines.

const DAY_MS = 86_400_000;

function pad2(n: number): string {
  return String(n).padStart(2, "0");
}

function pad4(n: number): string {
  return String(n).padStart(4, "0");
}

/** UTC midnight of year/month/day, also for years 0 to 99. */
function utcMidnight(year: number, month: number, day: number): Date {
  const d = new Date(Date.UTC(2000, 0, 1));
  d.setUTCFullYear(year, month - 1, day);
  return d;
}

function isoOfUtc(d: Date): string {
  return `${pad4(d.getUTCFullYear())}-${pad2(d.getUTCMonth() + 1)}-${pad2(d.getUTCDate())}`;
}

/** The local calendar date of `date` (default now) as "YYYY-MM-DD". */
export function todayIso(date: Date = new Date()): string {
  return `${pad4(date.getFullYear())}-${pad2(date.getMonth() + 1)}-${pad2(date.getDate())}`;
}

/** UTC midnight of a business date. */
export function parseIsoDateUtc(iso: string): Date {
  const [y, m, d] = iso.split("-").map((part) => Number(part));
  return utcMidnight(y, m, d);
}

/** The business date `n` whole days after `iso` (n may be negative). */
export function addDaysIso(iso: string, n: number): string {
  const d = parseIsoDateUtc(iso);
  d.setUTCDate(d.getUTCDate() + n);
  return isoOfUtc(d);
}

/** Whole calendar days from `from` to `to`; negative when `to` is earlier. */
export function daysBetween(from: string, to: string): number {
  return Math.round((parseIsoDateUtc(to).getTime() - parseIsoDateUtc(from).getTime()) / DAY_MS);
}

/** The coming Sunday as a business date; today when today is a Sunday. */
export function nextSundayIso(date: Date = new Date()): string {
  const today = todayIso(date);
  const weekday = parseIsoDateUtc(today).getUTCDay();
  return addDaysIso(today, (7 - weekday) % 7);
}

/** Day of the week of a business date, 0 = Sunday. */
export function weekdayOfIso(iso: string): number {
  return parseIsoDateUtc(iso).getUTCDay();
}

/** True when year/month/day name a real calendar date. */
export function isRealDate(year: number, month: number, day: number): boolean {
  if (!Number.isInteger(year) || !Number.isInteger(month) || !Number.isInteger(day)) return false;
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  const d = utcMidnight(year, month, day);
  return d.getUTCFullYear() === year && d.getUTCMonth() === month - 1 && d.getUTCDate() === day;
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
