// Repeat rules of pastoral events: the JSON text stored in the row's
// `recurrence` column (NULL = the event does not repeat), its reading and
// canonical writing, its Korean label, and the expansion of events into the
// occurrences that touch a date range.
//
// Contract: pure functions, no clock, no storage, and none of them throws.
// Dates are "YYYY-MM-DD" calendar dates and all arithmetic runs on whole day
// numbers (../dates), so the machine's time zone never moves a date; the
// caller passes the local dates it means. Malformed rule text turns an event
// into a one-time event, and wrong-typed parts of a rule (weekdays, until,
// exclusion dates) are dropped one by one while the rest stays in force.
//
// Stored form, keys in this order, a key that does not apply absent:
//   {"freq":"weekly","weekdays":[1,3],"until":"2026-12-31"}
//   {"freq":"monthly","monthly":"nth","exdates":["2026-03-08"]}
import {
  daysInMonth,
  dayNumber,
  dayNumberOf,
  fromDayNumber,
  hasIsoShape,
  isoOfDayNumber,
  parseYmd,
  textKey,
  weekdayOfDayNumber,
} from "../dates";

export type RecurrenceFreq = "daily" | "weekly" | "monthly" | "yearly";
export type MonthlyMode = "date" | "nth";

export const RECURRENCE_FREQS: readonly RecurrenceFreq[] = ["daily", "weekly", "monthly", "yearly"];

/** A rule as read from its stored text. */
export interface Recurrence {
  freq: RecurrenceFreq;
  /** Weekly: 0 = Sunday … 6 = Saturday; absent when the text had none. */
  weekdays?: number[];
  /** Read for every frequency ("date" unless the text said "nth"). */
  monthly: MonthlyMode;
  /** Last day on which an occurrence may start, inclusive; null = no end. */
  until: string | null;
  /** Start dates of removed occurrences. */
  exdates: string[];
}

/** What normalizeRecurrence accepts: a read rule or one the editor built. */
export interface RecurrenceDraft {
  freq: RecurrenceFreq;
  weekdays?: readonly number[] | null;
  monthly?: MonthlyMode | null;
  until?: string | null;
  exdates?: readonly string[] | null;
}

/** The columns of a pastoral event row that the expansion reads. */
export interface RecurringEventFields {
  start_date?: string | null;
  end_date?: string | null;
  recurrence?: string | null;
}

export interface Occurrence<E> {
  /** The row itself, not a copy. */
  event: E;
  startDate: string;
  endDate: string;
  recurring: boolean;
}

export const WEEKDAY_NAMES = ["일", "월", "화", "수", "목", "금", "토"] as const;
const WEEK_OF_MONTH_NAMES = ["첫째", "둘째", "셋째", "넷째", "마지막"] as const;

function isWeekday(value: unknown): value is number {
  return typeof value === "number" && Number.isInteger(value) && value >= 0 && value <= 6;
}

function isFreq(value: unknown): value is RecurrenceFreq {
  return typeof value === "string" && (RECURRENCE_FREQS as readonly string[]).includes(value);
}

/** The rule of a stored text, or null when the event does not repeat. */
export function parseRecurrence(text: string | null | undefined): Recurrence | null {
  if (typeof text !== "string" || text === "") return null;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof value !== "object" || value === null || Array.isArray(value)) return null;
  const o = value as Record<string, unknown>;
  if (!isFreq(o.freq)) return null;
  const rule: Recurrence = {
    freq: o.freq,
    monthly: o.monthly === "nth" ? "nth" : "date",
    until: hasIsoShape(o.until) ? o.until : null,
    exdates: Array.isArray(o.exdates) ? o.exdates.filter(hasIsoShape) : [],
  };
  if (Array.isArray(o.weekdays)) rule.weekdays = o.weekdays.filter(isWeekday);
  return rule;
}

function uniqueSorted<T extends number | string>(values: readonly T[]): T[] {
  const out = [...new Set(values)];
  return typeof out[0] === "number" ? out.sort((a, b) => (a as number) - (b as number)) : out.sort();
}

/**
 * The canonical stored text of a rule (compact JSON, keys in the fixed
 * order), or null for no rule. Weekdays and exclusion dates are written
 * without repeats and ascending; values of the wrong type are left out, so
 * the text always reads back as the same rule.
 */
export function normalizeRecurrence(rule: RecurrenceDraft | null | undefined): string | null {
  if (!rule || !isFreq(rule.freq)) return null;
  const out: Record<string, unknown> = { freq: rule.freq };
  if (rule.freq === "weekly" && Array.isArray(rule.weekdays)) {
    const weekdays = uniqueSorted(rule.weekdays.filter(isWeekday));
    if (weekdays.length > 0) out.weekdays = weekdays;
  }
  if (rule.freq === "monthly") out.monthly = rule.monthly === "nth" ? "nth" : "date";
  if (typeof rule.until === "string" && rule.until !== "") out.until = rule.until;
  if (Array.isArray(rule.exdates)) {
    const exdates = uniqueSorted(rule.exdates.filter(hasIsoShape));
    if (exdates.length > 0) out.exdates = exdates;
  }
  return JSON.stringify(out);
}

/** Week of the month of a day number, 1 to 5. */
function weekOfMonth(day: number): number {
  return Math.ceil(day / 7);
}

/**
 * The Korean label of a rule for an event starting on `startDate`:
 * "반복 안 함", "매일", "매주 월·수요일", "매월 5일", "매월 첫째 주 일요일",
 * "매년 3월 1일", each followed by " ({until}까지)" when the rule ends.
 */
export function describeRecurrence(rule: RecurrenceDraft | null | undefined, startDate: string): string {
  if (!rule || !isFreq(rule.freq)) return "반복 안 함";
  const start = parseYmd(startDate);
  const startWeekday = start ? weekdayOfDayNumber(dayNumber(start.y, start.m, start.d)) : null;
  let label: string;
  switch (rule.freq) {
    case "daily":
      label = "매일";
      break;
    case "weekly": {
      const own = Array.isArray(rule.weekdays) ? uniqueSorted(rule.weekdays.filter(isWeekday)) : [];
      const days = own.length > 0 ? own : startWeekday === null ? [] : [startWeekday];
      label = days.length > 0 ? `매주 ${days.map((d) => WEEKDAY_NAMES[d]).join("·")}요일` : "매주";
      break;
    }
    case "monthly":
      if (!start || startWeekday === null) label = "매월";
      else if (rule.monthly === "nth") {
        label = `매월 ${WEEK_OF_MONTH_NAMES[weekOfMonth(start.d) - 1]} 주 ${WEEKDAY_NAMES[startWeekday]}요일`;
      } else label = `매월 ${start.d}일`;
      break;
    case "yearly":
      label = start ? `매년 ${start.m}월 ${start.d}일` : "매년";
      break;
  }
  return typeof rule.until === "string" && rule.until !== "" ? `${label} (${rule.until}까지)` : label;
}

function nonEmptyText(value: unknown): value is string {
  return typeof value === "string" && value !== "";
}

/**
 * The occurrences of `events` that touch the range from…to (both inclusive,
 * from ≤ to): events in input order, each event's occurrences ascending.
 * An occurrence that began up to its length before `from` and still runs
 * into the range is included; `until` limits start days only. A one-time
 * event is returned with its own dates, unclipped.
 */
export function expandOccurrences<E extends RecurringEventFields>(
  events: readonly E[],
  from: string,
  to: string,
): Occurrence<E>[] {
  const out: Occurrence<E>[] = [];
  const fromDay = dayNumberOf(from);
  const toKey = textKey(to);
  for (const event of events) {
    const startText = event.start_date;
    const endText = event.end_date;
    if (!nonEmptyText(startText) || !nonEmptyText(endText)) continue;
    const rule = parseRecurrence(event.recurrence);
    if (!rule) {
      if (startText <= to && endText >= from) out.push({ event, startDate: startText, endDate: endText, recurring: false });
      continue;
    }
    if (fromDay === null || Number.isNaN(toKey)) continue;
    expandRule(event, rule, fromDay, toKey, out);
  }
  return out;
}

function expandRule<E extends RecurringEventFields>(
  event: E,
  rule: Recurrence,
  fromDay: number,
  toKey: number,
  out: Occurrence<E>[],
): void {
  const start = parseYmd(event.start_date);
  const endDay = dayNumberOf(event.end_date);
  // A repeating row whose dates are no calendar dates cannot be walked.
  if (!start || endDay === null) return;
  const startDay = dayNumber(start.y, start.m, start.d);
  const dur = Math.max(0, endDay - startDay);
  const untilKey = rule.until === null ? Number.NaN : textKey(rule.until);
  const lastKey = !Number.isNaN(untilKey) && untilKey < toKey ? untilKey : toKey;

  const startWeekday = weekdayOfDayNumber(startDay);
  const onWeekday = [false, false, false, false, false, false, false];
  if (rule.weekdays && rule.weekdays.length > 0) for (const w of rule.weekdays) onWeekday[w] = true;
  else onWeekday[startWeekday] = true;
  const startWeek = weekOfMonth(start.d);
  const excluded = rule.exdates.length > 0 ? new Set(rule.exdates) : null;

  let n = Math.max(fromDay - dur, startDay);
  let { y, m, d } = fromDayNumber(n);
  let monthLength = daysInMonth(y, m);
  let weekday = weekdayOfDayNumber(n);
  for (;;) {
    if (y * 10000 + m * 100 + d > lastKey) break;
    let matches: boolean;
    switch (rule.freq) {
      case "daily":
        matches = true;
        break;
      case "weekly":
        matches = onWeekday[weekday];
        break;
      case "monthly":
        if (rule.monthly === "date") matches = d === start.d;
        else if (weekday !== startWeekday) matches = false;
        else matches = startWeek === 5 ? d + 7 > monthLength : weekOfMonth(d) === startWeek;
        break;
      case "yearly":
        matches = m === start.m && d === start.d;
        break;
    }
    if (matches) {
      const text = isoOfDayNumber(n);
      if (!excluded || !excluded.has(text)) {
        out.push({ event, startDate: text, endDate: dur === 0 ? text : isoOfDayNumber(n + dur), recurring: true });
      }
    }
    n += 1;
    weekday = weekday === 6 ? 0 : weekday + 1;
    d += 1;
    if (d > monthLength) {
      d = 1;
      m += 1;
      if (m > 12) {
        m = 1;
        y += 1;
      }
      monthLength = daysInMonth(y, m);
    }
  }
}

/** The rule with `date` added to its exclusion dates (without repeats, ascending). */
export function withExdate(rule: Recurrence, date: string): Recurrence {
  const exdates = uniqueSorted([...rule.exdates, date]);
  return { ...rule, exdates };
}

export interface RuleTextResult {
  data: string | null;
  error: string | null;
}

/**
 * The new stored text that removes the occurrence starting on `date` from
 * the rule stored in the row (`storedText`, the row's `recurrence` column).
 * It starts from what is stored, never from the editor's unsaved repeat
 * controls, so removing one day cannot save a half-edited rule.
 */
export function excludeOccurrence(storedText: string | null | undefined, date: string): RuleTextResult {
  if (!parseYmd(date)) return { data: null, error: `회차 날짜가 올바르지 않습니다: ${String(date)}` };
  const rule = parseRecurrence(storedText);
  if (!rule) return { data: null, error: "반복 일정이 아니어서 한 회차만 뺄 수 없습니다." };
  return { data: normalizeRecurrence(withExdate(rule, date)), error: null };
}
