// The birthday occurrence rule shared by the member lists, the calendar, the
// reminders and the website preview: on which solar day a member's birthday
// falls, for solar and for lunar (Korean calendar) birth dates.
import KoreanLunarCalendar from "korean-lunar-calendar";

import { isRealDate } from "./dates";

const BIRTH_DATE = /^(\d{4})-(\d{1,2})-(\d{1,2})/;

function pad2(n: number): string {
  return String(n).padStart(2, "0");
}

function iso(year: number, month: number, day: number): string {
  return `${String(year).padStart(4, "0")}-${pad2(month)}-${pad2(day)}`;
}

/** Month and day of a birth date text, or null when it is no birth date. */
export function birthMonthDay(birthDate: string): { month: number; day: number } | null {
  if (typeof birthDate !== "string") return null;
  const m = BIRTH_DATE.exec(birthDate);
  if (!m) return null;
  const month = Number(m[2]);
  const day = Number(m[3]);
  if (month < 1 || month > 12 || day < 1 || day > 31) return null;
  return { month, day };
}

function solarInYear(month: number, day: number, year: number): string | null {
  for (const d of [day, day - 1]) {
    if (d >= 1 && isRealDate(year, month, d)) return iso(year, month, d);
  }
  return null;
}

/**
 * The solar date of lunar (year, month, day) in the ordinary month, or of
 * the day before when that day does not exist; null when the converter
 * refuses both.
 */
function lunarToSolar(lunarYear: number, month: number, day: number): { year: number; text: string } | null {
  const calendar = new KoreanLunarCalendar();
  for (const d of [day, day - 1]) {
    if (d < 1) continue;
    if (calendar.setLunarDate(lunarYear, month, d, false)) {
      const s = calendar.getSolarCalendar();
      return { year: s.year, text: iso(s.year, s.month, s.day) };
    }
  }
  return null;
}

/**
 * Every solar date in `year` on which the birthday falls, earliest first. A
 * solar birthday falls once; a lunar one can fall twice in one solar year
 * (lunar 11-13 falls on 2026-01-01 from lunar 2025 and on 2026-12-21 from
 * lunar 2026), or not at all.
 */
export function birthdayOccurrencesInYear(birthDate: string, lunar: boolean, year: number): string[] {
  try {
    const md = birthMonthDay(birthDate);
    if (!md || !Number.isInteger(year)) return [];
    // The answer depends on the month, the day, the calendar and the year
    // only, so a register of thousands of members needs a few hundred
    // conversions, not thousands (the lunar converter is slow).
    const key = `${lunar ? "L" : "S"}${md.month}-${md.day}-${year}`;
    let found = occurrenceCache.get(key);
    if (!found) {
      found = occurrences(md, lunar, year);
      if (occurrenceCache.size >= OCCURRENCE_CACHE_LIMIT) occurrenceCache.clear();
      occurrenceCache.set(key, found);
    }
    return [...found];
  } catch {
    return [];
  }
}

// At most 12 × 31 × 2 keys a year; cleared whole when it would outgrow that
// for many years at once.
const OCCURRENCE_CACHE_LIMIT = 12 * 31 * 2 * 8;
const occurrenceCache = new Map<string, readonly string[]>();

function occurrences(md: { month: number; day: number }, lunar: boolean, year: number): string[] {
  if (!lunar) {
    const solar = solarInYear(md.month, md.day, year);
    return solar ? [solar] : [];
  }
  const found: string[] = [];
  for (const lunarYear of [year - 1, year]) {
    const solar = lunarToSolar(lunarYear, md.month, md.day);
    if (solar && solar.year === year) found.push(solar.text);
  }
  return found.sort();
}

/**
 * The solar date of the birthday in `year`, or null; never throws. For a
 * lunar date that falls twice in the year, the one from the lunar year equal
 * to `year` (the later one).
 */
export function birthdayInYear(birthDate: string, lunar: boolean, year: number): string | null {
  const all = birthdayOccurrencesInYear(birthDate, lunar, year);
  return all.length > 0 ? all[all.length - 1] : null;
}

/**
 * The first occurrence on or after `today` ("YYYY-MM-DD"), looking through
 * this year and the next; null when there is none.
 */
export function nextBirthdayOnOrAfter(birthDate: string, lunar: boolean, today: string): string | null {
  const year = Number(today.slice(0, 4));
  for (const y of [year, year + 1]) {
    const next = birthdayOccurrencesInYear(birthDate, lunar, y).find((d) => d >= today);
    if (next) return next;
  }
  return null;
}

/** "6.13", or "음 6.13" for a lunar date; other texts unchanged. */
export function formatBirthdayShort(birthDate: string, lunar: boolean): string {
  const m = typeof birthDate === "string" ? BIRTH_DATE.exec(birthDate) : null;
  if (!m) return birthDate;
  const text = `${Number(m[2])}.${Number(m[3])}`;
  return lunar ? `음 ${text}` : text;
}
