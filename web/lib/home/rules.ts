// The home page's figures and lists, computed from rows the cards read: the
// week's giving, the newcomers, the upcoming occurrences, the seven-day
// schedule, the month's birthdays and the newest notifications. No React and
// no database here; the clock is always a parameter, so every rule is tested
// on a frozen date and the cards only read and show.
import { birthdayInYear, formatBirthdayShort } from "../birthdays";
import { expandOccurrences, type RecurringEventFields } from "../calendar/recurrence";
import { addDaysIso, daysBetween, todayIso, weekdayOfIso } from "../dates";
import { matchesQuickFilter } from "../members/filters";
import type { MemberRow } from "../data/rows";

const UPCOMING_DAYS = 30;
const WEEK_DAYS = 7;
const WEEKDAY_LETTERS = ["일", "월", "화", "수", "목", "금", "토"] as const;

function isSet(flag: unknown): boolean {
  return flag === true || flag === 1 || flag === "1" || flag === "true";
}

// --- Statistics -----------------------------------------------------------

/** The giving week around `today`: its Sunday to its Saturday (a Sunday starts its own week). */
export function givingWeek(today: string): { from: string; to: string } {
  const from = addDaysIso(today, -weekdayOfIso(today));
  return { from, to: addDaysIso(from, WEEK_DAYS - 1) };
}

/** Sum of the amounts of the gifts whose status is exactly "completed"; other amounts count 0. */
export function weeklyGivingTotal(gifts: ReadonlyArray<{ amount: unknown; status?: string | null }>): number {
  let sum = 0;
  for (const g of gifts) {
    if (g.status !== "completed") continue;
    const n = typeof g.amount === "number" ? g.amount : typeof g.amount === "string" && g.amount.trim() !== "" ? Number(g.amount) : NaN;
    if (Number.isFinite(n)) sum += n;
  }
  return sum;
}

export type NewcomerFacts = Pick<
  MemberRow,
  "phone" | "home_phone" | "registration_date" | "birth_date" | "birth_date_is_lunar" | "is_deceased" | "status"
>;

/** Members registered in the last 30 days (the member list's "recent" quick filter). */
export function countNewcomers(members: readonly NewcomerFacts[], now: Date): number {
  let n = 0;
  for (const m of members) if (matchesQuickFilter(m, "recent", now)) n += 1;
  return n;
}

/** Occurrences from today to today + 30 days (an event that began earlier and still runs counts). */
export function countUpcoming(events: readonly RecurringEventFields[], today: string): number {
  return expandOccurrences(events, today, addDaysIso(today, UPCOMING_DAYS)).length;
}

export interface HomeStats {
  weeklyGiving: number;
  newcomers: number;
  upcomingEvents: number;
  loaded: boolean;
}

export const EMPTY_STATS: HomeStats = { weeklyGiving: 0, newcomers: 0, upcomingEvents: 0, loaded: false };

// --- Seven-day schedule -----------------------------------------------------

export type ScheduleTone = "blue" | "emerald" | "violet" | "rose";

export interface ScheduleItem {
  label: string;
  time: string;
  tone: ScheduleTone;
}

export interface ScheduleDay {
  day: string;
  date: number;
  isoDate: string;
  items: ScheduleItem[];
}

export interface ScheduleEvent extends RecurringEventFields {
  title: string;
  start_time?: string | null;
  end_time?: string | null;
  is_all_day?: unknown;
  is_major_event?: unknown;
  event_type?: string | null;
}

export interface BirthdayFacts {
  name: string;
  role?: string | null;
  birth_date: string;
  birth_date_is_lunar?: unknown;
}

/** Seven empty days from `today`. */
export function emptyWeek(today: string): ScheduleDay[] {
  return Array.from({ length: WEEK_DAYS }, (_, i) => {
    const iso = addDaysIso(today, i);
    return { day: WEEKDAY_LETTERS[weekdayOfIso(iso)], date: Number(iso.slice(8, 10)), isoDate: iso, items: [] };
  });
}

/** "종일" unless the event says it is not all-day and has a start time. */
export function eventTimeText(event: ScheduleEvent): string {
  const allDay = event.is_all_day;
  const timed = allDay !== undefined && allDay !== null && !isSet(allDay);
  const start = (event.start_time ?? "").trim();
  if (!timed || !start) return "종일";
  const end = (event.end_time ?? "").trim();
  return end ? `${start}–${end}` : start;
}

export function eventTone(event: ScheduleEvent): ScheduleTone {
  if (isSet(event.is_major_event)) return "blue";
  return event.event_type === "liturgical" ? "emerald" : "violet";
}

function timeRank(time: string): string {
  // "종일" sorts before every clock time.
  return time.startsWith("종일") ? "" : time;
}

/** Puts the events' occurrences on the days they cover (later days read "종일 (계속)"). */
export function addEventItems(days: ScheduleDay[], events: readonly ScheduleEvent[]): void {
  if (days.length === 0) return;
  const first = days[0].isoDate;
  const last = days[days.length - 1].isoDate;
  for (const occ of expandOccurrences(events, first, last)) {
    for (const day of days) {
      if (day.isoDate < occ.startDate || day.isoDate > occ.endDate) continue;
      const time = day.isoDate > occ.startDate ? "종일 (계속)" : eventTimeText(occ.event);
      day.items.push({ label: occ.event.title, time, tone: eventTone(occ.event) });
    }
  }
}

/** Adds each member's birthday that falls on one of the days (lunar dates converted). */
export function addBirthdayItems(days: ScheduleDay[], members: readonly BirthdayFacts[]): void {
  if (days.length === 0) return;
  const first = days[0].isoDate;
  const last = days[days.length - 1].isoDate;
  const years = [...new Set([Number(first.slice(0, 4)), Number(last.slice(0, 4))])];
  for (const m of members) {
    const lunar = isSet(m.birth_date_is_lunar);
    for (const y of years) {
      const when = birthdayInYear(m.birth_date, lunar, y);
      const day = when ? days.find((d) => d.isoDate === when) : undefined;
      if (!day) continue;
      const role = m.role ? ` ${m.role}` : "";
      day.items.push({ label: `${m.name}${role}님 생일${lunar ? " (음력)" : ""}`, time: "종일", tone: "rose" });
      break;
    }
  }
}

/** Orders each day's items by time, all-day first; equal items keep their order. */
export function sortDayItems(days: ScheduleDay[]): void {
  for (const d of days) d.items.sort((a, b) => timeRank(a.time).localeCompare(timeRank(b.time)));
}

/** The seven days from the local date of `now` with their events and birthdays. */
export function buildWeekSchedule(events: readonly ScheduleEvent[], members: readonly BirthdayFacts[], now: Date): ScheduleDay[] {
  const days = emptyWeek(todayIso(now));
  addEventItems(days, events);
  addBirthdayItems(days, members);
  sortDayItems(days);
  return days;
}

// --- The month's birthdays --------------------------------------------------

export interface MonthBirthday {
  name: string;
  role: string;
  /** Solar date in this year. */
  date: string;
  /** Days from today; negative when past. */
  offset: number;
  lunarLabel: string | null;
}

export interface MonthBirthdays {
  month: number;
  total: number;
  shown: MonthBirthday[];
  more: number;
}

const MONTH_CARD_LIMIT = 5;

/** The current month's birthdays: the five nearest to today (coming before past), shown by date. */
export function monthBirthdays(members: readonly BirthdayFacts[], now: Date): MonthBirthdays {
  const today = todayIso(now);
  const year = now.getFullYear();
  const month = now.getMonth() + 1;
  const prefix = today.slice(0, 8);
  const all: MonthBirthday[] = [];
  for (const m of members) {
    const lunar = isSet(m.birth_date_is_lunar);
    const date = birthdayInYear(m.birth_date, lunar, year);
    if (!date || !date.startsWith(prefix)) continue;
    all.push({
      name: m.name,
      role: m.role ?? "",
      date,
      offset: daysBetween(today, date),
      lunarLabel: lunar ? formatBirthdayShort(m.birth_date, true) : null,
    });
  }
  const nearest = [...all].sort((a, b) => Math.abs(a.offset) - Math.abs(b.offset) || b.offset - a.offset);
  const shown = nearest.slice(0, MONTH_CARD_LIMIT).sort((a, b) => a.date.localeCompare(b.date));
  return { month, total: all.length, shown, more: Math.max(0, all.length - MONTH_CARD_LIMIT) };
}

/** "오늘", "{n}일 후" or "{n}일 전". */
export function offsetText(offset: number): string {
  if (offset === 0) return "오늘";
  return offset > 0 ? `${offset}일 후` : `${-offset}일 전`;
}

// --- Notifications ------------------------------------------------------------

export interface HomeNotificationSource {
  type: string;
  title: string;
  message: string;
  created_at: string | null;
  is_dismissed?: unknown;
}

export interface HomeNotification {
  icon: "calendar" | "bell";
  tone: "info" | "neutral";
  title: string;
  meta: string;
  time: string;
}

const NOTIFICATION_LIMIT = 5;
const STORED_TIME = /^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,9}))?)?)?\s*(Z|[+-]\d{2}:?\d{2})?$/;

/**
 * The instant of a stored time, or null. Read by pattern, not Date.parse, so
 * the web view and Node agree; a time without a zone is UTC, as SQLite's
 * CURRENT_TIMESTAMP writes it.
 */
export function parseStoredTime(text: string | null | undefined): number | null {
  if (typeof text !== "string") return null;
  const m = STORED_TIME.exec(text.trim());
  if (!m) return null;
  const [y, mo, d, h, mi, s] = [m[1], m[2], m[3], m[4] ?? "0", m[5] ?? "0", m[6] ?? "0"].map(Number);
  const ms = Number(((m[7] ?? "") + "000").slice(0, 3));
  let t = Date.UTC(y, mo - 1, d, h, mi, s, ms);
  const zone = m[8];
  if (zone && zone !== "Z") {
    const sign = zone[0] === "-" ? -1 : 1;
    const digits = zone.slice(1).replace(":", "");
    t -= sign * (Number(digits.slice(0, 2)) * 60 + Number(digits.slice(2, 4))) * 60_000;
  }
  return Number.isFinite(t) ? t : null;
}

/** "방금 전", "{m}분 전", "{h}시간 전", "{d}일 전", else "3월 7일" (local). */
export function relativeTime(createdAt: string | null | undefined, now: Date): string {
  const t = parseStoredTime(createdAt);
  if (t === null) return "방금 전";
  const diff = now.getTime() - t;
  if (diff < 60_000) return "방금 전";
  if (diff < 3_600_000) return `${Math.floor(diff / 60_000)}분 전`;
  if (diff < 86_400_000) return `${Math.floor(diff / 3_600_000)}시간 전`;
  if (diff < 7 * 86_400_000) return `${Math.floor(diff / 86_400_000)}일 전`;
  const at = new Date(t);
  return `${at.getMonth() + 1}월 ${at.getDate()}일`;
}

/** The five newest notifications that are neither dismissed nor birthdays, as the card shows them. */
export function homeNotifications(rows: readonly HomeNotificationSource[], now: Date): HomeNotification[] {
  return rows
    .filter((r) => !isSet(r.is_dismissed) && r.type !== "birthday")
    .sort((a, b) => {
      const x = a.created_at ?? "";
      const y = b.created_at ?? "";
      return x < y ? 1 : x > y ? -1 : 0;
    })
    .slice(0, NOTIFICATION_LIMIT)
    .map((r) => {
      const event = r.type === "event_reminder";
      return {
        icon: event ? "calendar" : "bell",
        tone: event ? "info" : "neutral",
        title: event ? r.title.replace(/^(?:⛪|📅)\s*/u, "") : r.title,
        meta: r.message,
        time: relativeTime(r.created_at, now),
      };
    });
}
