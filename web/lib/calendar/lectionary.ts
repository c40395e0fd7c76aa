// Lookup of the built-in lectionary table (./lectionary-data) and of the
// liturgical colours. The table is built once, on first use, into one entry
// per covered day; a date outside the coverage has no entry.
import { dayNumberOf, isoOfDayNumber } from "../dates";
import {
  LECTIONARY_COLOR_RUNS,
  LECTIONARY_NAMED_DAYS,
  LECTIONARY_READINGS,
  type LiturgicalColorKey,
} from "./lectionary-data";

export type { LiturgicalColorKey } from "./lectionary-data";

export interface LectionaryEntry {
  /** The same text as the key, YYYY-MM-DD. */
  readonly date: string;
  /** The liturgical day or the Sunday of its season, when the day has one. */
  readonly season?: string;
  /** Special Sundays and national days, several joined with "/" or ", ". */
  readonly anniversary?: string;
  readonly color: LiturgicalColorKey;
  /** The day's Bible references; empty where the table has none. */
  readonly readings: readonly string[];
}

export interface LiturgicalColor {
  /** The drawing colour. */
  hex: string;
  /** Its meaning, as shown in the day panel. */
  label: string;
}

/** Liturgical colour keys with their drawing colour and label ("none" is used by no entry). */
export const LITURGICAL_COLORS: Readonly<Record<LiturgicalColorKey | "none", LiturgicalColor>> = {
  purple: { hex: "#7C3AED", label: "참회 (보라)" },
  white: { hex: "#94A3B8", label: "기쁨·거룩 (흰)" },
  green: { hex: "#059669", label: "성장·생명 (녹)" },
  red: { hex: "#DC2626", label: "성령 (붉은색)" },
  black: { hex: "#1F2937", label: "애도 (검은색)" },
  none: { hex: "#94A3B8", label: "—" },
};

/** The colour and label of a key, or null for a key the table does not know. */
export function liturgicalColor(key: string): LiturgicalColor | null {
  return Object.prototype.hasOwnProperty.call(LITURGICAL_COLORS, key)
    ? LITURGICAL_COLORS[key as keyof typeof LITURGICAL_COLORS]
    : null;
}

let table: ReadonlyMap<string, LectionaryEntry> | null = null;

function buildTable(): ReadonlyMap<string, LectionaryEntry> {
  const named = new Map(LECTIONARY_NAMED_DAYS.map(([date, season, anniversary]) => [date, { season, anniversary }]));
  const map = new Map<string, LectionaryEntry>();
  for (const [from, to, color] of LECTIONARY_COLOR_RUNS) {
    const first = dayNumberOf(from);
    const last = dayNumberOf(to);
    if (first === null || last === null) continue;
    for (let n = first; n <= last; n += 1) {
      const date = isoOfDayNumber(n);
      const names = named.get(date);
      const entry: { -readonly [K in keyof LectionaryEntry]: LectionaryEntry[K] } = {
        date,
        color,
        readings: Object.freeze([...(LECTIONARY_READINGS[date] ?? [])]),
      };
      if (names?.season) entry.season = names.season;
      if (names?.anniversary) entry.anniversary = names.anniversary;
      map.set(date, Object.freeze(entry));
    }
  }
  return map;
}

function lectionaryTable(): ReadonlyMap<string, LectionaryEntry> {
  if (table === null) table = buildTable();
  return table;
}

/** The entry of a "YYYY-MM-DD" date, or null when the table does not cover it. */
export function lectionaryEntry(date: string): LectionaryEntry | null {
  return lectionaryTable().get(date) ?? null;
}

/** Every entry, in date order. */
export function lectionaryEntries(): LectionaryEntry[] {
  return [...lectionaryTable().values()];
}

/** First and last day the table covers. */
export const LECTIONARY_FIRST_DAY = LECTIONARY_COLOR_RUNS[0][0];
export const LECTIONARY_LAST_DAY = LECTIONARY_COLOR_RUNS[LECTIONARY_COLOR_RUNS.length - 1][1];
