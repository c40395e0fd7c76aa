// The calendar's merged item list: the five sources (pastoral events with
// their repeat rules, members' life events, members' birthdays, the
// liturgical days and the daily readings of the lectionary table), the date
// range each view needs, and the filter by source switch and search text.
//
// Pure: the page reads the lists through the data service and passes them
// in with the range as "YYYY-MM-DD" texts (the local dates it shows). Items
// are not sorted here; the views order them. Building is linear in the lists
// and the range; birthdays and yearly life events are built for the one or
// two calendar years the range touches. The page builds only the items that
// touch its range (`buildItemsInRange`), which are all its views draw: with
// 50,000 members a year holds 54,000 birthdays, a month grid 5,000.
import type { MemberRow, PastoralEventRow as StoredPastoralEvent, PersonEventRow } from "../data/rows";
import { birthdayOccurrencesInYear, birthMonthDay } from "../birthdays";
import { dayNumber, dayNumberOf, daysInMonth, formatYmd, isoOfDayNumber, parseYmd, weekdayOfDayNumber } from "../dates";
import { lectionaryEntry, liturgicalColor, type LectionaryEntry } from "./lectionary";
import { expandOccurrences } from "./recurrence";

export type CalendarSource = "pastoral" | "person" | "birthday" | "liturgical" | "lectionary";
export type CalendarView = "day" | "week" | "month" | "agenda";

export interface CalendarSourceInfo {
  key: CalendarSource;
  label: string;
  color: string;
  shownAtStart: boolean;
}

/** The sources in the order of their switches. */
export const CALENDAR_SOURCES: readonly CalendarSourceInfo[] = [
  { key: "pastoral", label: "목회 일정", color: "#3366FF", shownAtStart: true },
  { key: "person", label: "성도 특이사항", color: "#10B981", shownAtStart: true },
  { key: "birthday", label: "성도 생일", color: "#DB2777", shownAtStart: true },
  { key: "liturgical", label: "교회 절기·기념일", color: "#C2410C", shownAtStart: true },
  { key: "lectionary", label: "매일 성서정과", color: "#94A3B8", shownAtStart: false },
];

export type SourceSwitches = Record<CalendarSource, boolean>;

/** The switches as a visit starts: everything on but the daily readings. */
export function initialSourceSwitches(): SourceSwitches {
  return Object.fromEntries(CALENDAR_SOURCES.map((s) => [s.key, s.shownAtStart])) as SourceSwitches;
}

export const PASTORAL_COLOR = "#3366FF";
export const BIRTHDAY_COLOR = "#DB2777";
export const ANNIVERSARY_COLOR = "#C2410C";
export const READINGS_COLOR = "#94A3B8";

const LIFE_EVENT_COLORS: Readonly<Record<string, string>> = {
  marriage: "#D4537E",
  military: "#15803D",
  birth: "#A16207",
  memorial: "#374151",
  funeral: "#374151",
};
const OTHER_LIFE_EVENT_COLOR = "#13A452";

/** Colour of a life event by its `event_type`. */
export function lifeEventColor(eventType: unknown): string {
  return typeof eventType === "string" && Object.prototype.hasOwnProperty.call(LIFE_EVENT_COLORS, eventType)
    ? LIFE_EVENT_COLORS[eventType]
    : OTHER_LIFE_EVENT_COLOR;
}

/**
 * A row of `pastoral_events` as the calendar reads it: any column may be
 * missing from a partial read, and the flags are read leniently (`readFlag`),
 * as older rows may hold them as text.
 */
export type PastoralEventRow = Pick<StoredPastoralEvent, "id"> &
  Partial<Omit<StoredPastoralEvent, "id" | "tenant_id" | "created_at" | "updated_at" | "is_all_day" | "is_major_event">> & {
    is_all_day?: unknown;
    is_major_event?: unknown;
  };

/** A row of `person_events` with its member's name; the recurring flag is read leniently. */
export type LifeEventRow = Pick<PersonEventRow, "id"> &
  Partial<Pick<PersonEventRow, "person_id" | "event_type" | "event_date" | "title">> & {
    is_recurring?: unknown;
    /** The member's name, under either name the data service may give it. */
    person_name?: string | null;
    "people.name"?: string | null;
  };

/** A member as the birthday items read them; the flags are read leniently. */
export type BirthdayMemberRow = Pick<MemberRow, "id"> &
  Partial<Pick<MemberRow, "name" | "birth_date" | "role" | "status">> & {
    birth_date_is_lunar?: unknown;
    is_deceased?: unknown;
  };

export type CalendarItemRaw = PastoralEventRow | LifeEventRow | BirthdayMemberRow | LectionaryEntry;

export interface CalendarItem {
  id: string;
  source: CalendarSource;
  title: string;
  startDate: string;
  endDate: string;
  /** Only on an occurrence of a repeating pastoral event: its start date. */
  occurrenceDate?: string;
  startTime: string | null;
  endTime: string | null;
  isAllDay: boolean;
  location: string | null;
  color: string;
  raw: CalendarItemRaw;
}

export interface DateRange {
  from: string;
  to: string;
}

/**
 * A stored flag: null/missing gives the default, a boolean is itself, a
 * number is true unless 0, a text "true"/"1" or "false"/"0"/"" (trimmed,
 * any case); any other value gives the default.
 */
export function readFlag(value: unknown, fallback: boolean): boolean {
  if (value === null || value === undefined) return fallback;
  if (typeof value === "boolean") return value;
  if (typeof value === "number") return value !== 0;
  if (typeof value === "string") {
    const text = value.trim().toLowerCase();
    if (text === "true" || text === "1") return true;
    if (text === "false" || text === "0" || text === "") return false;
  }
  return fallback;
}

/**
 * The days a view shows for the page's current date (weeks run Sunday to
 * Saturday): the day; its week; the whole weeks around its month; or 31
 * days from it for the agenda. Null when the date is no calendar date.
 */
export function visibleRange(view: CalendarView, current: string): DateRange | null {
  const ymd = parseYmd(current);
  if (!ymd) return null;
  const n = dayNumber(ymd.y, ymd.m, ymd.d);
  switch (view) {
    case "day":
      return { from: current, to: current };
    case "week": {
      const sunday = n - weekdayOfDayNumber(n);
      return { from: isoOfDayNumber(sunday), to: isoOfDayNumber(sunday + 6) };
    }
    case "month": {
      const first = dayNumber(ymd.y, ymd.m, 1);
      const last = dayNumber(ymd.y, ymd.m, daysInMonth(ymd.y, ymd.m));
      return {
        from: isoOfDayNumber(first - weekdayOfDayNumber(first)),
        to: isoOfDayNumber(last + 6 - weekdayOfDayNumber(last)),
      };
    }
    case "agenda":
      return { from: current, to: isoOfDayNumber(n + 30) };
  }
}

function text(value: unknown): string {
  return typeof value === "string" ? value : value === null || value === undefined ? "" : String(value);
}

function isRecurringFlag(value: unknown): boolean {
  return !(value === undefined || value === null || value === 0 || value === false || value === "" || value === "0");
}

function yearsOf(range: DateRange): number[] {
  const first = Number(range.from.slice(0, 4));
  const last = Number(range.to.slice(0, 4));
  const years: number[] = [];
  for (let y = first; y <= last; y += 1) years.push(y);
  return years;
}

function pastoralItems(events: readonly PastoralEventRow[], range: DateRange, out: CalendarItem[]): void {
  for (const occ of expandOccurrences(events, range.from, range.to)) {
    const row = occ.event;
    const isAllDay = readFlag(row.is_all_day, true);
    const item: CalendarItem = {
      id: occ.recurring ? `pastoral-${row.id}-${occ.startDate}` : `pastoral-${row.id}`,
      source: "pastoral",
      title: text(row.title),
      startDate: occ.startDate,
      endDate: occ.endDate,
      startTime: isAllDay ? null : (row.start_time ?? null),
      endTime: isAllDay ? null : (row.end_time ?? null),
      isAllDay,
      location: row.location ?? null,
      color: row.color ? row.color : PASTORAL_COLOR,
      raw: row,
    };
    if (occ.recurring) item.occurrenceDate = occ.startDate;
    out.push(item);
  }
}

function oneDayItem(
  id: string,
  source: CalendarSource,
  title: string,
  date: string,
  color: string,
  raw: CalendarItemRaw,
): CalendarItem {
  return { id, source, title, startDate: date, endDate: date, startTime: null, endTime: null, isAllDay: true, location: null, color, raw };
}

function birthdayItem(member: BirthdayMemberRow, lunar: boolean, date: string): CalendarItem {
  const title = `${text(member.name)} 생일${lunar ? " (음력)" : ""}`;
  return oneDayItem(`birthday-${member.id}-${date}`, "birthday", title, date, BIRTHDAY_COLOR, member);
}

// Birthdays of a year depend only on the member list and the year, and the
// lunar conversion is the costly part of a build; so they are kept per list
// (the page replaces its lists on every read, never changes one in place)
// and per year, and moving through the months of a year reuses them.
const birthdayCache = new WeakMap<readonly BirthdayMemberRow[], Map<number, readonly CalendarItem[]>>();

function birthdayItemsOfYear(members: readonly BirthdayMemberRow[], year: number): readonly CalendarItem[] {
  let byYear = birthdayCache.get(members);
  if (!byYear) {
    byYear = new Map();
    birthdayCache.set(members, byYear);
  }
  const cached = byYear.get(year);
  if (cached) return cached;
  const items: CalendarItem[] = [];
  for (const member of members) {
    const birthDate = member.birth_date;
    if (typeof birthDate !== "string" || birthDate === "") continue;
    const lunar = readFlag(member.birth_date_is_lunar, false);
    // A lunar date can fall twice in one solar year; every occurrence shows.
    for (const date of birthdayOccurrencesInYear(birthDate, lunar, year)) items.push(birthdayItem(member, lunar, date));
  }
  byYear.set(year, items);
  return items;
}

function birthdayItems(members: readonly BirthdayMemberRow[], years: readonly number[], out: CalendarItem[]): void {
  for (const year of years) for (const item of birthdayItemsOfYear(members, year)) out.push(item);
}

// The birthdays of one month, for a page that moves through the months: a
// register of 50,000 members has some 4,500 birthdays a month, and building
// (and then filtering) the whole year's on every move costs a frame budget
// and the garbage of 100,000 references. The members are grouped once per
// list by what decides the day (calendar, month and day of the birth date);
// a month asks each of those few hundred groups where it falls that year,
// and its items are kept, ordered by date and by list order within a date.
interface BirthdayGroup {
  birthDate: string;
  lunar: boolean;
  members: { member: BirthdayMemberRow; index: number }[];
}

interface BirthdayIndex {
  groups: BirthdayGroup[];
  /** "YYYY-MM" → that month's items; the oldest month is dropped past MONTHS_KEPT. */
  months: Map<string, readonly CalendarItem[]>;
}

const MONTHS_KEPT = 36;
const birthdayIndexes = new WeakMap<readonly BirthdayMemberRow[], BirthdayIndex>();

function birthdayIndex(members: readonly BirthdayMemberRow[]): BirthdayIndex {
  const known = birthdayIndexes.get(members);
  if (known) return known;
  const byKey = new Map<string, BirthdayGroup>();
  members.forEach((member, index) => {
    const birthDate = member.birth_date;
    if (typeof birthDate !== "string" || birthDate === "") return;
    const md = birthMonthDay(birthDate);
    if (!md) return;
    const lunar = readFlag(member.birth_date_is_lunar, false);
    const key = `${lunar ? "L" : "S"}${md.month}-${md.day}`;
    let group = byKey.get(key);
    if (!group) {
      group = { birthDate, lunar, members: [] };
      byKey.set(key, group);
    }
    group.members.push({ member, index });
  });
  const made: BirthdayIndex = { groups: [...byKey.values()], months: new Map() };
  birthdayIndexes.set(members, made);
  return made;
}

function birthdayItemsOfMonth(index: BirthdayIndex, year: number, month: number): readonly CalendarItem[] {
  const key = formatYmd(year, month, 1).slice(0, 7);
  const cached = index.months.get(key);
  if (cached) return cached;
  const found: { date: string; lunar: boolean; member: BirthdayMemberRow; index: number }[] = [];
  for (const group of index.groups) {
    for (const date of birthdayOccurrencesInYear(group.birthDate, group.lunar, year)) {
      if (date.slice(0, 7) !== key) continue;
      for (const { member, index: at } of group.members) found.push({ date, lunar: group.lunar, member, index: at });
    }
  }
  found.sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : a.index - b.index));
  const items = found.map((f) => birthdayItem(f.member, f.lunar, f.date));
  if (index.months.size >= MONTHS_KEPT) index.months.delete(index.months.keys().next().value as string);
  index.months.set(key, items);
  return items;
}

function birthdayItemsInRange(members: readonly BirthdayMemberRow[], range: DateRange, out: CalendarItem[]): void {
  const from = parseYmd(range.from);
  const to = parseYmd(range.to);
  if (!from || !to) return;
  const index = birthdayIndex(members);
  for (let month = from.y * 12 + from.m - 1; month <= to.y * 12 + to.m - 1; month += 1) {
    for (const item of birthdayItemsOfMonth(index, Math.floor(month / 12), (month % 12) + 1)) {
      if (item.startDate >= range.from && item.startDate <= range.to) out.push(item);
    }
  }
}

const EVENT_DATE = /^\d{4}-(\d{2})-(\d{2})/;

/** The date of a yearly life event in `year`; 29 February falls on the 28th in a common year. */
function yearlyDate(eventDate: string, year: number): string | null {
  const match = EVENT_DATE.exec(eventDate);
  if (!match) return null;
  const m = Number(match[1]);
  const d = Number(match[2]);
  if (m < 1 || m > 12 || d < 1 || d > 31) return null;
  return formatYmd(year, m, Math.min(d, daysInMonth(year, m)));
}

/** The member's name that comes with a life event row. */
export function lifeEventMemberName(row: LifeEventRow): string {
  return text(row.person_name ?? row["people.name"]);
}

function lifeEventItems(rows: readonly LifeEventRow[], years: readonly number[], out: CalendarItem[]): void {
  for (const row of rows) {
    const eventDate = row.event_date;
    if (typeof eventDate !== "string" || eventDate === "") continue;
    const dates = isRecurringFlag(row.is_recurring)
      ? years.map((y) => yearlyDate(eventDate, y)).filter((d): d is string => d !== null)
      : [eventDate];
    const name = lifeEventMemberName(row) || "성도";
    for (const date of dates) {
      out.push(
        oneDayItem(`person-${row.id}-${date}`, "person", `${name} ${text(row.title)}`, date, lifeEventColor(row.event_type), row),
      );
    }
  }
}

function tableItems(range: DateRange, out: CalendarItem[]): void {
  const first = dayNumberOf(range.from);
  const last = dayNumberOf(range.to);
  if (first === null || last === null) return;
  for (let n = first; n <= last; n += 1) {
    const date = isoOfDayNumber(n);
    const entry = lectionaryEntry(date);
    if (!entry) continue;
    if (entry.season) {
      const color = liturgicalColor(entry.color)?.hex ?? ANNIVERSARY_COLOR;
      out.push(oneDayItem(`liturgical-season-${date}`, "liturgical", entry.season, date, color, entry));
    }
    if (entry.anniversary) {
      out.push(oneDayItem(`liturgical-anniv-${date}`, "liturgical", entry.anniversary, date, ANNIVERSARY_COLOR, entry));
    }
    if (entry.readings.length > 0) {
      out.push(oneDayItem(`lectionary-${date}`, "lectionary", entry.readings.join(" · "), date, READINGS_COLOR, entry));
    }
  }
}

/**
 * The merged items of the range: pastoral occurrences, then birthdays, life
 * events, and the lectionary table's days. Birthdays and yearly life events
 * are built for every calendar year the range touches, also outside the
 * range; the views show what covers their own days.
 */
export function buildCalendarItems(
  pastoralEvents: readonly PastoralEventRow[],
  lifeEvents: readonly LifeEventRow[],
  birthdayMembers: readonly BirthdayMemberRow[],
  range: DateRange,
): CalendarItem[] {
  const out: CalendarItem[] = [];
  const years = yearsOf(range);
  pastoralItems(pastoralEvents, range, out);
  birthdayItems(birthdayMembers, years, out);
  lifeEventItems(lifeEvents, years, out);
  tableItems(range, out);
  return out;
}

/**
 * The items of `buildCalendarItems` that touch the range, for the page,
 * which shows nothing else: the same items, and on every day the same items
 * in the same order, so the views draw exactly what they would draw from the
 * whole build. Birthdays come month by month from a kept index, ordered by
 * date, so moving between months neither rebuilds nor scans a year of them.
 */
export function buildItemsInRange(
  pastoralEvents: readonly PastoralEventRow[],
  lifeEvents: readonly LifeEventRow[],
  birthdayMembers: readonly BirthdayMemberRow[],
  range: DateRange,
): CalendarItem[] {
  const out: CalendarItem[] = [];
  pastoralItems(pastoralEvents, range, out);
  birthdayItemsInRange(birthdayMembers, range, out);
  const life: CalendarItem[] = [];
  lifeEventItems(lifeEvents, yearsOf(range), life);
  for (const item of life) if (item.startDate >= range.from && item.startDate <= range.to) out.push(item);
  tableItems(range, out);
  return out;
}

/**
 * The items of switched-on sources that match the query: a query of blanks
 * matches everything; otherwise the lower-cased query (not trimmed) must
 * occur in the lower-cased title or location.
 */
export function filterCalendarItems(items: readonly CalendarItem[], switches: SourceSwitches, query: string): CalendarItem[] {
  const shown = items.filter((item) => switches[item.source]);
  if (query.trim() === "") return shown;
  const q = query.toLowerCase();
  return shown.filter((item) => item.title.toLowerCase().includes(q) || (item.location ?? "").toLowerCase().includes(q));
}

/** True when the item covers the day (texts compared). */
export function coversDay(item: Pick<CalendarItem, "startDate" | "endDate">, day: string): boolean {
  return item.startDate <= day && day <= item.endDate;
}
