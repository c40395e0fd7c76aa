// The yearly roadmap's rules: Easter and the seven main liturgical days of a
// year, the rows a year shows and where, and what the automatic set-up and
// the carry-over from last year would write. Pure: the tab reads and writes
// the rows through the data service and hands the answers in here.
//
// A read that failed stops the set-up and the carry-over with an error: its
// empty answer would otherwise look like a year without liturgical days (and
// all seven would be added again) or like a year with nothing to copy.
import { dayNumber, daysInMonth, formatYmd, isoOfDayNumber, weekdayOfDayNumber } from "../dates";

export interface LiturgicalDay {
  title: string;
  date: string;
  color: string;
  description: string;
}

/**
 * Easter Sunday of a Gregorian year as "YYYY-MM-DD", by the anonymous
 * Gregorian computus (Meeus/Jones/Butcher) in whole-number arithmetic.
 */
export function easterSunday(year: number): string {
  const a = year % 19;
  const b = Math.floor(year / 100);
  const c = year % 100;
  const d = Math.floor(b / 4);
  const e = b % 4;
  const f = Math.floor((b + 8) / 25);
  const g = Math.floor((b - f + 1) / 3);
  const h = (19 * a + b - d - g + 15) % 30;
  const i = Math.floor(c / 4);
  const k = c % 4;
  const l = (32 + 2 * e + 2 * i - h - k) % 7;
  const m = Math.floor((a + 11 * h + 22 * l) / 451);
  const month = Math.floor((h + l - 7 * m + 114) / 31);
  const day = ((h + l - 7 * m + 114) % 31) + 1;
  return formatYmd(year, month, day);
}

/** The first Sunday on or after year-month-day, as a day number. */
function sundayOnOrAfter(year: number, month: number, day: number): number {
  const n = dayNumber(year, month, day);
  return n + ((7 - weekdayOfDayNumber(n)) % 7);
}

/** The seven main liturgical days of `year`, in the order of the church year. */
export function liturgicalDaysOf(year: number): LiturgicalDay[] {
  const easter = easterSunday(year);
  const e = dayNumber(year, Number(easter.slice(5, 7)), Number(easter.slice(8, 10)));
  return [
    { title: "재의 수요일(사순절 시작)", date: isoOfDayNumber(e - 46), color: "#c084fc", description: "사순절이 시작되는 회개와 참회의 절기" },
    { title: "부활주일", date: isoOfDayNumber(e), color: "#a1a1aa", description: "예수님의 부활을 기념하는 절기" },
    { title: "성령강림주일", date: isoOfDayNumber(e + 49), color: "#f87171", description: "오순절 성령 강림 기념" },
    {
      title: "맥추감사주일",
      date: isoOfDayNumber(sundayOnOrAfter(year, 7, 1)),
      color: "#34d399",
      description: "상반기 수확과 영적 성장에 감사하는 절기",
    },
    {
      title: "추수감사주일",
      date: isoOfDayNumber(sundayOnOrAfter(year, 11, 1) + 14),
      color: "#a1a1aa",
      description: "한 해의 추수와 은혜에 감사하는 절기",
    },
    {
      title: "대림절 1주차",
      date: isoOfDayNumber(sundayOnOrAfter(year, 11, 27)),
      color: "#c084fc",
      description: "예수님의 오심을 기다리는 대림절의 시작",
    },
    { title: "성탄절", date: formatYmd(year, 12, 25), color: "#a1a1aa", description: "예수님의 탄생을 기념하는 절기" },
  ];
}

/** The columns a liturgical day is stored with in `pastoral_events`. */
export function liturgicalDayRow(day: LiturgicalDay): Record<string, unknown> {
  return {
    title: day.title,
    start_date: day.date,
    end_date: day.date,
    event_type: "liturgical",
    color: day.color,
    is_major_event: 1,
    description: day.description,
  };
}

/** The columns of a pastoral event row the roadmap reads. */
export interface RoadmapRow {
  id?: string | number;
  title?: string | null;
  start_date?: string | null;
  end_date?: string | null;
  description?: string | null;
  color?: string | null;
  event_type?: string | null;
  is_major_event?: unknown;
}

/** A data-service answer as the roadmap receives it. */
export interface ReadAnswer<R> {
  data: R[] | null;
  error: string | null;
}

export interface PlanResult {
  /** The rows to add in one batch; empty when there is nothing to add. */
  data: Record<string, unknown>[];
  error: string | null;
}

function inYear(row: RoadmapRow, year: number): boolean {
  const start = row.start_date;
  return typeof start === "string" && start >= `${formatYmd(year, 1, 1)}` && start <= `${formatYmd(year, 12, 31)}`;
}

/** The rows of `year` (start date within it), sorted by start date; ties keep list order. */
export function roadmapYearRows<R extends RoadmapRow>(rows: readonly R[], year: number): R[] {
  return rows
    .filter((row) => inYear(row, year))
    .map((row, index) => ({ row, index }))
    .sort((a, b) => {
      const x = a.row.start_date as string;
      const y = b.row.start_date as string;
      return x < y ? -1 : x > y ? 1 : a.index - b.index;
    })
    .map(({ row }) => row);
}

/** Twelve lists, January first: each row under the month digits of its start date. */
export function roadmapMonths<R extends RoadmapRow>(yearRows: readonly R[]): R[][] {
  const months: R[][] = Array.from({ length: 12 }, () => []);
  for (const row of yearRows) {
    const month = Number(String(row.start_date ?? "").slice(5, 7));
    if (month >= 1 && month <= 12) months[month - 1].push(row);
  }
  return months;
}

/** "28일", or "28일 - 3일" when start and end differ. */
export function roadmapDayLabel(row: RoadmapRow): string {
  const start = String(row.start_date ?? "");
  const end = String(row.end_date ?? "");
  const first = `${Number(start.slice(8, 10))}일`;
  return end !== "" && end !== start ? `${first} - ${Number(end.slice(8, 10))}일` : first;
}

export const SETUP_ALL_PRESENT = "올해의 주요 절기가 이미 모두 등록되어 있습니다.";
export const NOTHING_TO_COPY = "복사할 작년 일정이 없습니다.";
export const DELETE_CONFIRM = "정말 이 일정을 삭제하시겠습니까?";

export function carryOverConfirmText(year: number): string {
  return `${year - 1}년의 주요 행사를 ${year}년으로 복사하시겠습니까? (날짜는 동일하게 복사되며 수동 조정이 필요합니다)`;
}

export function carryOverDoneText(count: number): string {
  return `${count}개의 일정이 복사되었습니다. 요일을 확인하여 세부 날짜를 조정해 주세요.`;
}

/**
 * The liturgical days of `year` that are not yet stored: a computed day is
 * left out when a stored row of type "liturgical" starting in that year has
 * exactly its title (the date does not count). An empty list means all seven
 * are there (the tab then shows SETUP_ALL_PRESENT).
 */
export function planLiturgicalSetup(read: ReadAnswer<RoadmapRow>, year: number): PlanResult {
  if (read.error) return { data: [], error: `일정을 불러오지 못해 주요 절기를 세팅하지 않았습니다. (${read.error})` };
  const present = new Set(
    (read.data ?? []).filter((row) => row.event_type === "liturgical" && inYear(row, year)).map((row) => row.title),
  );
  return { data: liturgicalDaysOf(year).filter((day) => !present.has(day.title)).map(liturgicalDayRow), error: null };
}

/**
 * The same month and day one year later; a day the next year does not have
 * (29 February) becomes the 1st of the following month.
 */
export function oneYearLater(date: string): string {
  const y = Number(date.slice(0, 4)) + 1;
  const m = Number(date.slice(5, 7));
  const d = Number(date.slice(8, 10));
  if (!(m >= 1 && m <= 12 && d >= 1)) return date;
  if (d <= daysInMonth(y, m)) return formatYmd(y, m, d);
  return m === 12 ? formatYmd(y + 1, 1, 1) : formatYmd(y, m + 1, 1);
}

/**
 * The copies of last year's events (type "event", start date in year − 1)
 * for `year`: title, description, colour and major flag kept, both dates
 * one year later; times, place and repeat rule are not carried over. An
 * empty list means there is nothing to copy (NOTHING_TO_COPY).
 */
export function planCarryOver(read: ReadAnswer<RoadmapRow>, year: number): PlanResult {
  if (read.error) return { data: [], error: `일정을 불러오지 못해 작년 일정을 복사하지 않았습니다. (${read.error})` };
  const copies = (read.data ?? [])
    .filter((row) => row.event_type === "event" && inYear(row, year - 1))
    .map((row) => {
      const start = oneYearLater(row.start_date as string);
      const end = typeof row.end_date === "string" && row.end_date !== "" ? oneYearLater(row.end_date) : start;
      return {
        title: row.title,
        description: row.description ?? null,
        event_type: "event",
        color: row.color ?? null,
        is_major_event: row.is_major_event ?? 0,
        start_date: start,
        end_date: end,
      };
    });
  return { data: copies, error: null };
}

/** The add dialog's colour themes; the first is the default and the fallback border. */
export const ROADMAP_COLORS = ["#4f46e5", "#2563eb", "#059669", "#d97706", "#dc2626", "#9333ea"] as const;
export const ROADMAP_DEFAULT_COLOR = ROADMAP_COLORS[0];

export interface RoadmapAddForm {
  title: string;
  start_date: string;
  end_date: string;
  description: string;
  color: string;
}

export function emptyRoadmapForm(): RoadmapAddForm {
  return { title: "", start_date: "", end_date: "", description: "", color: ROADMAP_DEFAULT_COLOR };
}

/** The row an added major event stores, or null when a required field is empty. */
export function roadmapAddRow(form: RoadmapAddForm): Record<string, unknown> | null {
  if (form.title === "" || form.start_date === "" || form.end_date === "") return null;
  return { ...form, event_type: "event", is_major_event: 1 };
}
