// The member list's filters, all in memory on the loaded rows: the quick
// filters (also used by the home page), titles, small groups, birth-year
// bounds and the search box. The page recomputes them on every input change,
// so none of them reads the database.
import { birthdayInYear } from "../birthdays";
import { normalizeIsoDate, todayIso } from "../dates";
import type { MemberRow } from "../data/rows";
import { displayTitle } from "./titles";

export type QuickFilter = "all" | "missing-phone" | "recent" | "birthday";

export const QUICK_FILTER_LABELS: Record<Exclude<QuickFilter, "all">, string> = {
  recent: "최근 30일 등록",
  birthday: "14일 안 생일",
  "missing-phone": "연락처 없음",
};

/** Status words that take a member out of every quick filter but "all". */
const INACTIVE_STATUS = ["별세", "이명", "전출", "비활동", "구역제외"];
const RECENT_DAYS = 30;
const BIRTHDAY_DAYS = 14;
const DAY_MS = 86_400_000;

type FilterMember = Pick<
  MemberRow,
  "phone" | "home_phone" | "registration_date" | "birth_date" | "birth_date_is_lunar" | "is_deceased" | "status"
>;

function localMidnight(d: Date): number {
  return new Date(d.getFullYear(), d.getMonth(), d.getDate()).getTime();
}

/** Whole days from today's local midnight to the local midnight of an ISO date. */
function daysFrom(today: Date, iso: string): number {
  const [y, m, d] = iso.split("-").map(Number);
  return Math.round((new Date(y, m - 1, d).getTime() - localMidnight(today)) / DAY_MS);
}

function blank(v: string | null | undefined): boolean {
  return !v || v.trim() === "";
}

export function isActiveMember(p: Pick<FilterMember, "is_deceased" | "status">): boolean {
  if (p.is_deceased !== null && p.is_deceased !== undefined && Number(p.is_deceased) !== 0) return false;
  // Most members have no status; the word search is skipped for them (it is
  // slow on an empty text in the web view's engine, and finds nothing there).
  const status = p.status;
  return !status || !INACTIVE_STATUS.some((w) => status.includes(w));
}

/** Whether a birthday falls within BIRTHDAY_DAYS from today, this year's or next year's. */
function birthdaySoon(birthDate: string, lunar: boolean, today: Date): boolean {
  const year = today.getFullYear();
  return [year, year + 1].some((y) => {
    const when = birthdayInYear(birthDate, lunar, y);
    if (!when) return false;
    const n = daysFrom(today, when);
    return n >= 0 && n < BIRTHDAY_DAYS;
  });
}

export function matchesQuickFilter(p: FilterMember, filter: QuickFilter, today: Date): boolean {
  if (filter === "all") return true;
  if (!isActiveMember(p)) return false;
  if (filter === "missing-phone") return blank(p.phone) && blank(p.home_phone);
  if (filter === "recent") {
    const reg = normalizeIsoDate(p.registration_date);
    if (reg === null) return false;
    const n = -daysFrom(today, reg);
    return n >= 0 && n < RECENT_DAYS;
  }
  if (filter === "birthday") {
    if (!p.birth_date) return false;
    return birthdaySoon(p.birth_date, Number(p.birth_date_is_lunar ?? 0) !== 0, today);
  }
  return false;
}

/**
 * `matchesQuickFilter` made ready for one day and a whole register: the same
 * answers, with what depends on the day alone worked out once. "recent" is
 * a registration date among the last RECENT_DAYS calendar days (a set of
 * texts); "birthday" depends on the calendar, month and day only, so each
 * of those is worked out once (a register has a few hundred, not one per
 * member).
 */
export function quickFilterTest(filter: QuickFilter, today: Date): (p: FilterMember) => boolean {
  if (filter === "all") return () => true;
  if (filter === "missing-phone") return (p) => isActiveMember(p) && blank(p.phone) && blank(p.home_phone);
  if (filter === "recent") {
    const days = new Set<string>();
    for (let k = 0; k < RECENT_DAYS; k++) days.add(todayIso(new Date(today.getFullYear(), today.getMonth(), today.getDate() - k)));
    return (p) => {
      const reg = p.registration_date;
      return typeof reg === "string" && days.has(reg.slice(0, 10)) && normalizeIsoDate(reg) !== null && isActiveMember(p);
    };
  }
  if (filter === "birthday") {
    // Answers by calendar, month and day: "YYYY-MM-DD" texts by their two
    // numbers (no text is made per member), any other text by what follows
    // its year.
    const byNumbers = new Int8Array(2 * 100 * 100).fill(-1);
    const byText = new Map<string, boolean>();
    return (p) => {
      const birth = p.birth_date;
      // Without a four-digit year first it is no birth date; after it, the
      // rest of the text holds the month and the day.
      if (typeof birth !== "string" || !YEAR_FIRST.test(birth) || !isActiveMember(p)) return false;
      const lunar = Number(p.birth_date_is_lunar ?? 0) !== 0;
      const slot = plainDateSlot(birth);
      if (slot >= 0) {
        const at = (lunar ? 10_000 : 0) + slot;
        if (byNumbers[at] < 0) byNumbers[at] = birthdaySoon(birth, lunar, today) ? 1 : 0;
        return byNumbers[at] === 1;
      }
      const key = (lunar ? "L" : "S") + birth.slice(4);
      let soon = byText.get(key);
      if (soon === undefined) {
        soon = birthdaySoon(birth, lunar, today);
        byText.set(key, soon);
      }
      return soon;
    };
  }
  return () => false;
}

/** month × 100 + day of a text that is exactly "YYYY-MM-DD" in digits, else -1. */
function plainDateSlot(text: string): number {
  if (text.length !== 10 || text.charCodeAt(4) !== 45 || text.charCodeAt(7) !== 45) return -1;
  const m1 = text.charCodeAt(5) - 48;
  const m2 = text.charCodeAt(6) - 48;
  const d1 = text.charCodeAt(8) - 48;
  const d2 = text.charCodeAt(9) - 48;
  if (m1 < 0 || m1 > 9 || m2 < 0 || m2 > 9 || d1 < 0 || d1 > 9 || d2 < 0 || d2 > 9) return -1;
  return (m1 * 10 + m2) * 100 + d1 * 10 + d2;
}

const YEAR_FIRST = /^\d{4}/;

/** The search form of a text: every white space removed, lower-cased. */
export function normalizeSearch(text: string | null | undefined): string {
  if (!text) return "";
  // Most fields hold no white space: they skip the replacement (the keys of
  // a whole register are built at every load).
  return (/\s/.test(text) ? text.replace(/\s+/g, "") : text).toLowerCase();
}

export const SEARCH_FIELDS = ["name", "phone", "department", "role", "church_title", "small_group"] as const;
/** Between two fields in a search key. */
export const FIELD_SEPARATOR = "\u0000";

/**
 * The search key of one member, built once per load: the normalised fields
 * joined by a separator that a normalised query cannot contain.
 */
export function searchKey(p: Pick<MemberRow, (typeof SEARCH_FIELDS)[number]>): string {
  return SEARCH_FIELDS.map((f) => normalizeSearch(p[f])).join(FIELD_SEPARATOR);
}

/** A four-digit year bound, or null (any other text counts as no bound). */
export function yearBound(text: string): number | null {
  return /^\d{4}$/.test(text) ? Number(text) : null;
}

/** Only digits, at most four: what the birth-year inputs keep as typed. */
export function yearInput(text: string): string {
  return text.replace(/\D/g, "").slice(0, 4);
}

export interface MemberFilters {
  quick: QuickFilter;
  titles: readonly string[];
  groups: readonly string[];
  yearFrom: string;
  yearTo: string;
  search: string;
}

export const NO_FILTERS: MemberFilters = { quick: "all", titles: [], groups: [], yearFrom: "", yearTo: "", search: "" };

/** True when any chip condition (everything but the search text) is set. */
export function hasChips(f: MemberFilters): boolean {
  return f.quick !== "all" || f.titles.length > 0 || f.groups.length > 0 || yearBound(f.yearFrom) !== null || yearBound(f.yearTo) !== null;
}

/** The chip conditions: every filter but the search text. */
export type ChipFilters = Omit<MemberFilters, "search">;

/**
 * The chip conditions as one test, made ready once for a pass over many
 * members, or null when none is set.
 */
export function chipTest(f: ChipFilters, today: Date): ((p: MemberRow) => boolean) | null {
  const titles = new Set(f.titles);
  const groups = new Set(f.groups);
  const from = yearBound(f.yearFrom);
  const to = yearBound(f.yearTo);
  if (f.quick === "all" && titles.size === 0 && groups.size === 0 && from === null && to === null) return null;
  const quick = f.quick === "all" ? null : quickFilterTest(f.quick, today);
  return (p) => {
    if (quick !== null && !quick(p)) return false;
    if (titles.size > 0 && !titles.has(displayTitle(p)) && !titles.has(p.role ?? "")) return false;
    if (groups.size > 0 && !groups.has(p.small_group ?? "")) return false;
    if (from !== null || to !== null) {
      const m = /^(\d{4})/.exec(p.birth_date ?? "");
      if (!m) return false;
      const y = Number(m[1]);
      if ((from !== null && y < from) || (to !== null && y > to)) return false;
    }
    return true;
  };
}

/**
 * The members that pass every condition, in list order. `keys` holds the
 * search key of each member (same index). The list page reaches the same
 * answer through list-search.ts; this is its definition.
 */
export function filterMembers<P extends MemberRow>(members: readonly P[], keys: readonly string[], f: MemberFilters, today: Date): P[] {
  const chips = chipTest(f, today);
  const query = normalizeSearch(f.search);
  const out: P[] = [];
  for (let i = 0; i < members.length; i++) {
    if (chips !== null && !chips(members[i])) continue;
    if (query !== "" && !keys[i].includes(query)) continue;
    out.push(members[i]);
  }
  return out;
}

/** Titles for the "직분" menu: CHURCH_TITLES order, then others in list order, each with its count. */
export function titleCounts(members: readonly MemberRow[], churchTitles: readonly string[]): Array<[string, number]> {
  const counts = new Map<string, number>();
  for (const p of members) {
    const t = displayTitle(p);
    if (t) counts.set(t, (counts.get(t) ?? 0) + 1);
  }
  const known = churchTitles.filter((t) => counts.has(t)).map((t) => [t, counts.get(t)!] as [string, number]);
  const known_ = new Set(churchTitles);
  const others = [...counts.entries()].filter(([t]) => !known_.has(t));
  return [...known, ...others];
}

/** Small groups with their counts, in Korean collation. */
export function groupCounts(members: readonly MemberRow[]): Array<[string, number]> {
  const counts = new Map<string, number>();
  for (const p of members) if (p.small_group) counts.set(p.small_group, (counts.get(p.small_group) ?? 0) + 1);
  return [...counts.entries()].sort(([a], [b]) => a.localeCompare(b, "ko"));
}
