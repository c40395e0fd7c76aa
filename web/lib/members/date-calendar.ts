// The pop-up month calendar of the member date field: which month it opens
// on, how far its arrows and year picker reach, the day grid and where it
// is placed against the field. Pure; the field only draws what these return.
//
// The reachable months run from January 1920 to December of next year, the
// span of the year picker. A typed or stored date outside that span opens
// the nearest reachable month, so the picker never shows a year it does not
// list and the arrows never start outside their own bounds.
import { isRealDate, todayIso } from "../dates";
import { readDigitInput } from "./digit-date";

export const CALENDAR_FIRST_YEAR = 1920;
/** Pixels the calendar needs; fewer below the field and more above open it upwards. */
export const CALENDAR_HEIGHT = 340;
/** The most the drawn calendar takes (a month of six weeks), below the 340 px asked for. */
export const CALENDAR_DRAWN_HEIGHT = 300;
export const CALENDAR_WIDTH = 288;
export const CALENDAR_WEEKDAYS = ["일", "월", "화", "수", "목", "금", "토"] as const;

export type CalendarMonth = { year: number; month: number };

function lastYear(today: string): number {
  return Number(today.slice(0, 4)) + 1;
}

function clampMonth(m: CalendarMonth, today: string): CalendarMonth {
  if (m.year < CALENDAR_FIRST_YEAR) return { year: CALENDAR_FIRST_YEAR, month: 1 };
  if (m.year > lastYear(today)) return { year: lastYear(today), month: 12 };
  return m;
}

function monthOfIso(iso: string): CalendarMonth | null {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(iso);
  if (!m || !isRealDate(Number(m[1]), Number(m[2]), Number(m[3]))) return null;
  return { year: Number(m[1]), month: Number(m[2]) };
}

/** The month shown on opening: the typed date's, else the value's, else today's. */
export function calendarOpeningMonth(typed: string, value: string, today: string = todayIso()): CalendarMonth {
  const read = readDigitInput(typed);
  const shown = (read.kind === "date" ? monthOfIso(read.value) : null) ?? monthOfIso(value) ?? monthOfIso(today);
  return clampMonth(shown ?? { year: CALENDAR_FIRST_YEAR, month: 1 }, today);
}

/** The month `delta` months on, or null when that leaves January 1920 … December of next year. */
export function stepCalendarMonth(m: CalendarMonth, delta: number, today: string = todayIso()): CalendarMonth | null {
  const index = m.year * 12 + (m.month - 1) + delta;
  const next = { year: Math.floor(index / 12), month: (index % 12) + 1 };
  if (next.year < CALENDAR_FIRST_YEAR || next.year > lastYear(today)) return null;
  return next;
}

/** The year picker's years, next year first, down to 1920. */
export function calendarYears(today: string = todayIso()): number[] {
  const years: number[] = [];
  for (let y = lastYear(today); y >= CALENDAR_FIRST_YEAR; y--) years.push(y);
  return years;
}

export type CalendarDay = { iso: string; day: number; sunday: boolean; chosen: boolean; today: boolean };

/**
 * The month as weeks of seven cells, Sunday first; null cells pad the first
 * and last week. `chosen` marks the field's value, `today` the local date.
 */
export function calendarWeeks(m: CalendarMonth, value: string, today: string = todayIso()): Array<Array<CalendarDay | null>> {
  const first = new Date(Date.UTC(2000, 0, 1));
  first.setUTCFullYear(m.year, m.month - 1, 1);
  const lead = first.getUTCDay();
  const days = new Date(Date.UTC(2000, m.month, 0));
  days.setUTCFullYear(m.year, m.month, 0);
  const count = days.getUTCDate();
  const cells: Array<CalendarDay | null> = Array.from({ length: lead }, () => null);
  const prefix = `${String(m.year).padStart(4, "0")}-${String(m.month).padStart(2, "0")}-`;
  for (let d = 1; d <= count; d++) {
    const iso = `${prefix}${String(d).padStart(2, "0")}`;
    cells.push({ iso, day: d, sunday: (lead + d - 1) % 7 === 0, chosen: iso === value, today: iso === today });
  }
  while (cells.length % 7 !== 0) cells.push(null);
  const weeks: Array<Array<CalendarDay | null>> = [];
  for (let i = 0; i < cells.length; i += 7) weeks.push(cells.slice(i, i + 7));
  return weeks;
}

export type FieldBox = { top: number; bottom: number; left: number };
/** `top` (downwards) or `bottom` (upwards) is the calendar's distance from that edge of the window. */
export type CalendarPlacement = { upward: false; top: number; left: number } | { upward: true; bottom: number; left: number };

/**
 * Where the calendar goes in the window: below the field, or above it when
 * less than 340 px are left below and more than 340 px above; its left edge
 * at the field's, moved in so that it stays inside the window's width. When
 * neither side has room (a low window), it goes below but is moved up until
 * its drawn height (at most 300 px) ends inside the window: partly over the
 * field rather than cut off.
 */
export function calendarPlacement(field: FieldBox, viewport: { width: number; height: number }): CalendarPlacement {
  const below = viewport.height - field.bottom;
  const above = field.top;
  const upward = below < CALENDAR_HEIGHT && above > CALENDAR_HEIGHT;
  const left = Math.max(4, Math.min(field.left, viewport.width - CALENDAR_WIDTH - 4));
  if (upward) return { upward, bottom: viewport.height - field.top + 4, left };
  return { upward, top: Math.max(0, Math.min(field.bottom + 4, viewport.height - CALENDAR_DRAWN_HEIGHT - 4)), left };
}
