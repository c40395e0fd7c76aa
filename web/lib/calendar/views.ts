// Layout rules of the calendar views, kept apart from drawing: the lanes of
// a month-grid week, the all-day row and the timed blocks of the time grid,
// the drag-to-create arithmetic, and the agenda's days. Pure; the views
// (components) only draw what these return.
//
// Items are placed by their date texts: an item covers day D when
// startDate ≤ D ≤ endDate. A timed item whose start time is missing or
// unreadable has no place in the hour rows, so it is listed in the all-day
// row instead of disappearing from the week and day views.
import { dayNumberOf, isoOfDayNumber } from "../dates";
import { coversDay, type CalendarItem } from "./items";

/** Pixels per hour row of the time grid, and the grid's first minute (07:00). */
export const HOUR_PX = 56;
export const GRID_START_MINUTE = 7 * 60;
/** Minutes the grid spans, 07:00 to 22:00. */
export const GRID_MINUTES = 15 * 60;
export const MIN_BLOCK_PX = 20;
export const MONTH_VISIBLE_LANES = 3;
export const ALL_DAY_ROW_LIMIT = 3;
export const AGENDA_DAYS = 30;

const PX_PER_MINUTE = HOUR_PX / 60;

/** Minutes since midnight of an "HH:mm" text; null when the hour or minute is no number. */
export function parseTimeMinutes(text: string | null | undefined): number | null {
  if (typeof text !== "string") return null;
  const [h, m] = text.split(":");
  if (h === undefined || m === undefined || h.trim() === "" || m.trim() === "") return null;
  const hours = Number(h);
  const minutes = Number(m.slice(0, 2));
  if (!Number.isFinite(hours) || !Number.isFinite(minutes)) return null;
  return hours * 60 + minutes;
}

function hhmm(minutes: number): string {
  return `${String(Math.floor(minutes / 60)).padStart(2, "0")}:${String(minutes % 60).padStart(2, "0")}`;
}

/** The first day (a Sunday) of every week row of a month grid's range. */
export function weekStarts(from: string, to: string): string[] {
  const first = dayNumberOf(from);
  const last = dayNumberOf(to);
  const out: string[] = [];
  if (first === null || last === null) return out;
  for (let n = first; n <= last; n += 7) out.push(isoOfDayNumber(n));
  return out;
}

/** The seven days of the week starting on `weekStart`. */
export function weekDays(weekStart: string): string[] {
  const first = dayNumberOf(weekStart);
  return first === null ? [] : Array.from({ length: 7 }, (_, i) => isoOfDayNumber(first + i));
}

export interface LaneBar {
  item: CalendarItem;
  /** Columns 0 (Sunday) to 6 the bar spans, inclusive. */
  startCol: number;
  endCol: number;
  /** The item starts in startCol (round left corners) / ends in endCol (round right corners). */
  startsHere: boolean;
  endsHere: boolean;
}

// An item as the lanes place it: its day numbers are read once for all the
// weeks of a grid; `start` and `length` are those of the week being laid out
// (an unreadable start date counts as the week's first day).
interface LaneEntry {
  item: CalendarItem;
  index: number;
  startDay: number | null;
  endDay: number | null;
  start: number;
  length: number;
}

function laneEntries(items: readonly CalendarItem[]): LaneEntry[] {
  return items.map((item, index) => {
    const startDay = dayNumberOf(item.startDate);
    return { item, index, startDay, endDay: dayNumberOf(item.endDate), start: 0, length: 0 };
  });
}

const byLaneOrder = (a: LaneEntry, b: LaneEntry) =>
  a.item.startDate < b.item.startDate ? -1 : a.item.startDate > b.item.startDate ? 1 : b.length - a.length || a.index - b.index;

interface LaidWeek {
  lanes: LaneBar[][];
  /** Per column, how many items found none of the lanes free. */
  hidden: number[];
  /** Those items' bars, when asked for. */
  overflow: LaneBar[];
}

function layWeek(entries: readonly LaneEntry[], weekStart: string, s: number, maxLanes: number, keepOverflow: boolean): LaidWeek {
  const weekEnd = isoOfDayNumber(s + 6);
  const placed: LaneEntry[] = [];
  for (const entry of entries) {
    if (entry.item.endDate < weekStart || entry.item.startDate > weekEnd) continue;
    entry.start = entry.startDay ?? s;
    entry.length = (entry.endDay ?? entry.start) - entry.start;
    placed.push(entry);
  }
  placed.sort(byLaneOrder);
  const lanes: LaneBar[][] = [];
  // One bit per column taken, per lane.
  const used: number[] = [];
  const hidden = [0, 0, 0, 0, 0, 0, 0];
  const overflow: LaneBar[] = [];
  for (const { item, start, length } of placed) {
    const startCol = Math.max(0, start - s);
    const endCol = Math.min(6, start + Math.max(0, length) - s);
    const mask = ((1 << (endCol - startCol + 1)) - 1) << startCol;
    let lane = used.findIndex((cells) => (cells & mask) === 0);
    if (lane < 0 && used.length < maxLanes) {
      lane = used.length;
      used.push(0);
      lanes.push([]);
    }
    if (lane < 0) {
      for (let c = startCol; c <= endCol; c += 1) hidden[c] += 1;
      if (keepOverflow) overflow.push({ item, startCol, endCol, startsHere: item.startDate >= weekStart, endsHere: item.endDate <= weekEnd });
      continue;
    }
    used[lane] |= mask;
    lanes[lane].push({ item, startCol, endCol, startsHere: item.startDate >= weekStart, endsHere: item.endDate <= weekEnd });
  }
  return { lanes, hidden, overflow };
}

/**
 * The lanes of one week row: the items touching the week, sorted by start
 * date, the longer first at an equal start (list order otherwise), each put
 * into the first lane whose columns are all free.
 *
 * With `maxLanes`, only that many lanes are built: an item that finds none
 * of them free goes into one more list after them, whose bars may overlap;
 * it is what `hiddenCounts` counts. A lane's bars depend only on the lanes
 * above it, so the first `maxLanes` lanes and the hidden counts are exactly
 * those of the whole build, while a week of a thousand birthdays is placed
 * without scanning a hundred lanes for each.
 */
export function weekLanes(items: readonly CalendarItem[], weekStart: string, maxLanes = Infinity): LaneBar[][] {
  const s = dayNumberOf(weekStart);
  if (s === null) return [];
  const { lanes, overflow } = layWeek(laneEntries(items), weekStart, s, maxLanes, true);
  if (overflow.length > 0) lanes.push(overflow);
  return lanes;
}

export interface MonthWeek {
  /** The week's Sunday. */
  start: string;
  days: string[];
  /** The visible lanes only. */
  lanes: LaneBar[][];
  /** Per day, the items of the hidden lanes ("+{n}건 더"); all 0 when none is hidden. */
  hidden: number[];
}

/**
 * The week rows of a month grid running from `from` to `to`: the same
 * lanes as `weekLanes` and the same counts as `hiddenCounts` for each week,
 * built in one pass. A month of 4,500 birthdays reads each item's dates
 * once and makes bars only for what is drawn; the hidden items are counted.
 */
export function monthWeeks(items: readonly CalendarItem[], from: string, to: string, maxLanes: number = MONTH_VISIBLE_LANES): MonthWeek[] {
  const entries = laneEntries(items.filter((item) => item.endDate >= from && item.startDate <= to));
  return weekStarts(from, to).map((start) => {
    const s = dayNumberOf(start) as number;
    const { lanes, hidden } = layWeek(entries, start, s, maxLanes, false);
    return { start, days: weekDays(start), lanes, hidden };
  });
}

/** Per column, how many items lie in the lanes below the visible ones ("+{n}건 더"). */
export function hiddenCounts(lanes: readonly LaneBar[][], visible: number = MONTH_VISIBLE_LANES): number[] {
  const counts = [0, 0, 0, 0, 0, 0, 0];
  for (const lane of lanes.slice(visible)) {
    for (const bar of lane) for (let c = bar.startCol; c <= bar.endCol; c += 1) counts[c] += 1;
  }
  return counts;
}

/** True when the item belongs in the hour rows: timed, with a readable start time. */
export function isTimedItem(item: CalendarItem): boolean {
  return !item.isAllDay && parseTimeMinutes(item.startTime) !== null;
}

/** The all-day row of a day: all-day items and timed items without a start time, in list order. */
export function allDayRowItems(items: readonly CalendarItem[], day: string): CalendarItem[] {
  return items.filter((item) => coversDay(item, day) && !isTimedItem(item));
}

/** The title shown in the all-day row: "↳ {title}" on the days after the first. */
export function allDayRowLabel(item: CalendarItem, day: string): string {
  return day > item.startDate ? `↳ ${item.title}` : item.title;
}

/** The timed items of a day, in list order. */
export function timedItemsOfDay(items: readonly CalendarItem[], day: string): CalendarItem[] {
  return items.filter((item) => coversDay(item, day) && isTimedItem(item));
}

/**
 * Where a timed block sits: top from 07:00, unclamped (earlier starts lie
 * above the grid); height by duration, 60 minutes without a readable end,
 * at least MIN_BLOCK_PX.
 */
export function timedBlock(item: CalendarItem): { top: number; height: number } {
  const start = parseTimeMinutes(item.startTime) ?? GRID_START_MINUTE;
  const end = parseTimeMinutes(item.endTime);
  const duration = end === null ? 60 : end - start;
  return { top: (start - GRID_START_MINUTE) * PX_PER_MINUTE, height: Math.max(MIN_BLOCK_PX, duration * PX_PER_MINUTE) };
}

/** "19:30 – 21:00 · 본당": the start, the end when there is one, the place when there is one. */
export function timedBlockLabel(item: CalendarItem): string {
  let label = item.startTime ?? "";
  if (item.endTime) label += ` – ${item.endTime}`;
  if (item.location) label += ` · ${item.location}`;
  return label;
}

/** The grid minute (from 07:00) of a pointer offset in a day column, snapped to 30 and kept within 0 … 900. */
export function snapMinute(offsetPx: number): number {
  const snapped = Math.round(offsetPx / PX_PER_MINUTE / 30) * 30;
  return Math.min(GRID_MINUTES, Math.max(0, Number.isFinite(snapped) ? snapped : 0));
}

export interface DragSpan {
  anchor: number;
  from: number;
  to: number;
}

/** The drag as the button goes down at grid minute m. */
export function startDrag(m: number): DragSpan {
  return { anchor: m, from: m, to: m + 30 };
}

/** The drag after the pointer moved to grid minute m. */
export function moveDrag(drag: DragSpan, m: number): DragSpan {
  return { anchor: drag.anchor, from: Math.min(drag.anchor, m), to: Math.max(drag.anchor, m) };
}

/** The slot a finished drag creates on `day`: at least 30 minutes. */
export function dragSlot(day: string, drag: DragSpan): { date: string; startTime: string; endTime: string } {
  return {
    date: day,
    startTime: hhmm(GRID_START_MINUTE + drag.from),
    endTime: hhmm(GRID_START_MINUTE + Math.max(drag.to, drag.from + 30)),
  };
}

/** The current-time marker's grid minute, or null outside 07:00 … 22:00. */
export function nowMarkerMinute(hours: number, minutes: number): number | null {
  const value = hours * 60 + minutes - GRID_START_MINUTE;
  return value >= 0 && value <= GRID_MINUTES ? value : null;
}

/** The agenda's time column: "종일", the start time, or "—". */
export function agendaTimeLabel(item: CalendarItem): string {
  if (item.isAllDay) return "종일";
  return item.startTime ? item.startTime : "—";
}

/**
 * The agenda: `days` days from `from`, each with its items (all-day first,
 * then by start time text, list order breaking ties); days without items
 * are left out.
 */
export function agendaDays(
  items: readonly CalendarItem[],
  from: string,
  days: number = AGENDA_DAYS,
): { date: string; items: CalendarItem[] }[] {
  const first = dayNumberOf(from);
  if (first === null) return [];
  const out: { date: string; items: CalendarItem[] }[] = [];
  for (let n = first; n < first + days; n += 1) {
    const date = isoOfDayNumber(n);
    const dayItems = items
      .filter((item) => coversDay(item, date))
      .sort((a, b) => {
        if (a.isAllDay !== b.isAllDay) return a.isAllDay ? -1 : 1;
        return (a.startTime ?? "").localeCompare(b.startTime ?? "");
      });
    if (dayItems.length > 0) out.push({ date, items: dayItems });
  }
  return out;
}
