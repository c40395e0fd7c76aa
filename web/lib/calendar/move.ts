// Moving a timed pastoral event by dragging its block in the week or day
// time grid: what the drop writes. Pure; the grid reports the target day and
// the snapped minute (counted from 07:00) and the page writes the answer.
//
// A one-time event moves whole: both dates by the same number of days, the
// times by the same minutes, its length kept. A repeating event's dates come
// from its rule, so a drop on another day is refused (the editor changes the
// rule); a drop on the same day moves the time of the whole series, which
// the page confirms first. A drop that would run past midnight is refused
// rather than silently cut.
import { dayNumberOf, shiftIso } from "../dates";
import type { CalendarItem } from "./items";
import { parseRecurrence } from "./recurrence";
import { GRID_START_MINUTE, parseTimeMinutes } from "./views";

export interface MovePlan {
  /** The columns to write, or null when nothing changes (or on error). */
  data: { start_date: string; end_date: string; start_time: string; end_time: string | null } | null;
  /** True when the write changes every occurrence of a repeating event. */
  wholeSeries: boolean;
  error: string | null;
}

export const MOVE_REPEAT_DAY_REFUSED = "반복 일정은 끌어서 다른 날로 옮길 수 없습니다. 일정을 열어 반복 설정을 바꿔 주세요.";
export const MOVE_PAST_MIDNIGHT = "자정을 넘겨 옮길 수 없습니다.";
export const MOVE_SERIES_QUESTION = "반복 일정 전체의 시간이 함께 바뀝니다. 옮길까요?";

function hhmm(minutes: number): string {
  return `${String(Math.floor(minutes / 60)).padStart(2, "0")}:${String(minutes % 60).padStart(2, "0")}`;
}

/** The write that moves `item` so it starts on `day` at 07:00 + `gridMinute`. */
export function planMove(item: CalendarItem, day: string, gridMinute: number): MovePlan {
  const none: MovePlan = { data: null, wholeSeries: false, error: null };
  if (item.source !== "pastoral") return none;
  const row = item.raw as { start_date?: string | null; end_date?: string | null; recurrence?: string | null };
  const oldStart = parseTimeMinutes(item.startTime);
  const from = dayNumberOf(item.startDate);
  const to = dayNumberOf(day);
  if (oldStart === null || from === null || to === null || !row.start_date || !row.end_date) return none;
  const dayShift = to - from;
  const start = GRID_START_MINUTE + gridMinute;
  const oldEnd = parseTimeMinutes(item.endTime);
  const end = oldEnd === null ? null : start + (oldEnd - oldStart);
  if (start >= 24 * 60 || (end !== null && end >= 24 * 60)) return { ...none, error: MOVE_PAST_MIDNIGHT };
  if (dayShift === 0 && start === oldStart) return none;
  const repeating = parseRecurrence(row.recurrence) !== null;
  if (repeating && dayShift !== 0) return { ...none, error: MOVE_REPEAT_DAY_REFUSED };
  const startDate = shiftIso(row.start_date, dayShift);
  const endDate = shiftIso(row.end_date, dayShift);
  if (!startDate || !endDate) return none;
  return {
    data: { start_date: startDate, end_date: endDate, start_time: hhmm(start), end_time: end === null ? null : hhmm(end) },
    wholeSeries: repeating,
    error: null,
  };
}
