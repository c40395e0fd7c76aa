// The rules of the preview's data widgets, apart from React: which videos
// the sermons section lists and how, and what the calendar shows on a day
// (church events, birthdays by the shared birthday rule, members' family
// events). Rows come from the hosted site service and may lack any field.
import { eachDayOfInterval, endOfMonth, endOfWeek, format, formatDistanceToNow, startOfMonth, startOfWeek } from "date-fns";
import { ko } from "date-fns/locale";

import { birthdayInYear } from "../birthdays";
import type { Row } from "./hosted-client";

const text = (v: unknown): string => (typeof v === "string" ? v : v == null ? "" : String(v));

export interface VideoItem {
  id: string;
  youtubeId: string;
  title: string;
  preacher: string;
  date: string;
  bible_verse?: string;
  category?: string;
  series?: string;
}

/** The service's sermons when it has any, else the section's own videos. */
export function sermonItems(rows: readonly Row[], videos: unknown): VideoItem[] {
  if (rows.length > 0) {
    return rows.map((r) => ({
      id: text(r.id),
      youtubeId: text(r.youtube_id),
      title: text(r.title),
      preacher: text(r.preacher),
      date: text(r.sermon_date),
      bible_verse: r.bible_verse == null ? undefined : text(r.bible_verse),
      category: r.category == null ? undefined : text(r.category),
      series: r.series == null ? undefined : text(r.series),
    }));
  }
  if (!Array.isArray(videos)) return [];
  return videos
    .filter((v): v is Row => v !== null && typeof v === "object")
    .map((v) => ({ id: text(v.id), youtubeId: text(v.youtubeId), title: text(v.title), preacher: text(v.preacher), date: text(v.date) }));
}

export const ALL_CATEGORIES = "전체";
export const SERMON_PAGE = 12;

/** "전체" and the distinct non-empty categories in order of first appearance. */
export function sermonCategories(items: readonly VideoItem[]): string[] {
  const seen = new Set<string>();
  for (const item of items) if (item.category) seen.add(item.category);
  return [ALL_CATEGORIES, ...seen];
}

/** The items of the chosen category whose title, verse or preacher holds the search text. */
export function filterSermons(items: readonly VideoItem[], category: string, search: string): VideoItem[] {
  const needle = search.toLowerCase();
  return items.filter((item) => {
    if (category !== ALL_CATEGORIES && item.category !== category) return false;
    if (!needle) return true;
    return [item.title, item.bible_verse ?? "", item.preacher].some((field) => field.toLowerCase().includes(needle));
  });
}

export interface SermonView {
  featured: boolean;
  visible: VideoItem[];
  /** How many more the "더보기" button would show; 0 hides it. */
  more: number;
  showFilterBar: boolean;
  empty: string | null;
}

/** What the sermons section draws for its items and the viewer's choices. */
export function sermonView(
  items: readonly VideoItem[],
  options: { layout: string; category: string; search: string; expanded: boolean },
): SermonView {
  const categories = sermonCategories(items);
  const passing = filterSermons(items, options.category, options.search);
  const filtering = options.search !== "" || options.category !== ALL_CATEGORIES;
  const visible = options.expanded ? passing : passing.slice(0, SERMON_PAGE);
  return {
    featured: options.layout === "featured" && !filtering,
    visible,
    more: !options.expanded && passing.length > SERMON_PAGE ? passing.length - SERMON_PAGE : 0,
    showFilterBar: categories.length > 1 || items.length > 4,
    empty: passing.length > 0 ? null : filtering ? "검색 결과가 없습니다." : "등록된 설교 영상이 없습니다.",
  };
}

/** The video thumbnails tried in turn; after the last one the thumbnail is hidden. */
export const THUMBNAIL_FILES = ["maxresdefault.jpg", "hqdefault.jpg", "mqdefault.jpg"] as const;

/** "3시간 전" and the like, for a creation time; the empty text for an unreadable one. */
export function timeAgo(createdAt: unknown): string {
  const d = new Date(text(createdAt));
  return Number.isNaN(d.getTime()) ? "" : formatDistanceToNow(d, { addSuffix: true, locale: ko });
}

/** "yyyy.M.d" of a date text, or the empty text. */
export function dottedDate(value: unknown): string {
  const d = new Date(text(value));
  return Number.isNaN(d.getTime()) ? "" : format(d, "yyyy.M.d", { locale: ko });
}

// ---- Calendar -------------------------------------------------------------

export const CALENDAR_START = new Date(2026, 4, 1);
export const DEFAULT_EVENT_COLOR = "#4f46e5";

/** The weeks (Sunday to Saturday) that show the month of `month`. */
export function monthWeeks(month: Date): Date[][] {
  const days = eachDayOfInterval({
    start: startOfWeek(startOfMonth(month), { weekStartsOn: 0 }),
    end: endOfWeek(endOfMonth(month), { weekStartsOn: 0 }),
  });
  const weeks: Date[][] = [];
  for (let i = 0; i < days.length; i += 7) weeks.push(days.slice(i, i + 7));
  return weeks;
}

export function isoDay(d: Date): string {
  return format(d, "yyyy-MM-dd");
}

/** The church events that cover the day ("yyyy-MM-dd" texts compared). */
export function churchEventsOn(events: readonly Row[], day: string): Row[] {
  return events.filter((e) => text(e.start_date) !== "" && text(e.start_date) <= day && day <= text(e.end_date || e.start_date));
}

/** The people whose birthday falls on the day by the shared birthday rule. */
export function birthdaysOn(people: readonly Row[], day: string): Row[] {
  const year = Number(day.slice(0, 4));
  return people.filter((p) => {
    const lunar = p.birth_date_is_lunar === true || p.birth_date_is_lunar === 1 || p.birth_date_is_lunar === "1";
    return birthdayInYear(text(p.birth_date), lunar, year) === day;
  });
}

/** The chip text of a day's birthdays: "김 생일", or "김 외 2명 생일". */
export function birthdayChip(people: readonly Row[]): string {
  const first = text(people[0]?.name);
  return people.length > 1 ? `${first} 외 ${people.length - 1}명 생일` : `${first} 생일`;
}

/** The family events of the day: a recurring one on its month and day of every year. */
export function familyEventsOn(events: readonly Row[], day: string): Row[] {
  const [, month, date] = day.split("-");
  return events.filter((e) => {
    const at = text(e.event_date);
    const recurring = e.is_recurring === true || e.is_recurring === 1;
    if (!recurring) return at === day;
    const parts = at.split("-");
    return parts.length === 3 && parts[1] === month && parts[2] === date;
  });
}

/** The person's name of a family event row (the linked `people` row's name). */
export function familyEventName(event: Row): string {
  const people = event.people as { name?: unknown } | Array<{ name?: unknown }> | null | undefined;
  const linked = Array.isArray(people) ? people[0] : people;
  return text(linked?.name ?? event.name);
}

export interface FamilyEventStyle {
  emoji: string;
  background: string;
  color: string;
  border: string;
}

const FAMILY_EVENT_STYLES: Record<string, FamilyEventStyle> = {
  marriage: { emoji: "\u{1F48D}", background: "#fdf2f8", color: "#be185d", border: "#fbcfe8" },
  military: { emoji: "\u{1FA96}", background: "#f0fdf4", color: "#15803d", border: "#bbf7d0" },
  birth: { emoji: "\u{1F476}", background: "#fefce8", color: "#a16207", border: "#fef08a" },
  memorial: { emoji: "\u{1F54A}\u{FE0F}", background: "#f4f4f5", color: "#52525b", border: "#e4e4e7" },
};
const OTHER_FAMILY_EVENT: FamilyEventStyle = { emoji: "\u{1F4CC}", background: "#f4f4f5", color: "#52525b", border: "#e4e4e7" };

export function familyEventStyle(type: unknown): FamilyEventStyle {
  return FAMILY_EVENT_STYLES[text(type)] ?? OTHER_FAMILY_EVENT;
}
