// Moving through the calendar: the previous/next step of each view, the
// header title, and the keyboard shortcuts. Pure; dates are "YYYY-MM-DD".
import { format } from "date-fns";
import { ko } from "date-fns/locale";

import { dayNumber, daysInMonth, isoOfDayNumber, parseYmd } from "../dates";
import { visibleRange, type CalendarView } from "./items";

export const VIEW_LABELS: readonly { key: CalendarView; label: string }[] = [
  { key: "day", label: "일" },
  { key: "week", label: "주" },
  { key: "month", label: "월" },
  { key: "agenda", label: "목록" },
];

export const SHORTCUT_HINT = "단축키 — T 오늘 · M월 · W주 · D일";

/**
 * The current date after one step back (-1) or forward (+1): a day, a week
 * (week and agenda) or a month. A month step keeps the day of the month and
 * falls back to the month's last day (31 January → 28 February).
 */
export function stepDate(view: CalendarView, current: string, direction: 1 | -1): string {
  const ymd = parseYmd(current);
  if (!ymd) return current;
  if (view === "month") {
    const index = ymd.y * 12 + (ymd.m - 1) + direction;
    const y = Math.floor(index / 12);
    const m = (index % 12) + 1;
    return isoOfDayNumber(dayNumber(y, m, Math.min(ymd.d, daysInMonth(y, m))));
  }
  const days = view === "day" ? 1 : 7;
  return isoOfDayNumber(dayNumber(ymd.y, ymd.m, ymd.d) + direction * days);
}

/** Local noon of a date, for formatting only (no zone moves it to another day). */
function noonOf(iso: string): Date | null {
  const ymd = parseYmd(iso);
  return ymd ? new Date(ymd.y, ymd.m - 1, ymd.d, 12) : null;
}

/** "2026년 4월 5일 (일)", "4월 5일 – 4월 11일", "2026년 4월 5일부터 30일" or "2026년 4월". */
export function viewTitle(view: CalendarView, current: string): string {
  const date = noonOf(current);
  if (!date) return "";
  switch (view) {
    case "day":
      return format(date, "yyyy년 M월 d일 (EEE)", { locale: ko });
    case "week": {
      const range = visibleRange("week", current)!;
      return `${format(noonOf(range.from)!, "M월 d일", { locale: ko })} – ${format(noonOf(range.to)!, "M월 d일", { locale: ko })}`;
    }
    case "agenda":
      return `${format(date, "yyyy년 M월 d일", { locale: ko })}부터 30일`;
    case "month":
      return format(date, "yyyy년 M월", { locale: ko });
  }
}

/** "4월 5일 (일)": the day panel's date. */
export function panelDateLabel(current: string): string {
  const date = noonOf(current);
  return date ? format(date, "M월 d일 (EEE)", { locale: ko }) : "";
}

export interface KeyPress {
  key: string;
  metaKey: boolean;
  ctrlKey: boolean;
  altKey: boolean;
  /** The target is an input field, a text area or editable content. */
  inEditable: boolean;
}

export type ShortcutAction = "today" | CalendarView;

const SHORTCUT_KEYS: Readonly<Record<string, ShortcutAction>> = { t: "today", m: "month", w: "week", d: "day", a: "agenda" };

/** What a key press does, or null: nothing while the editor is open, in a field, or with Meta/Ctrl/Alt. */
export function shortcutAction(press: KeyPress, editorOpen: boolean): ShortcutAction | null {
  if (editorOpen || press.inEditable || press.metaKey || press.ctrlKey || press.altKey) return null;
  const key = typeof press.key === "string" ? press.key.toLowerCase() : "";
  return Object.prototype.hasOwnProperty.call(SHORTCUT_KEYS, key) ? SHORTCUT_KEYS[key] : null;
}
