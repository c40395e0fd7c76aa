// Between the stored record and the working copy: reading a record back (by
// date, where every stored field counts, or from an archived document, where
// only non-empty values count), the record a save writes, the date that the
// editor opens on, and the donor list built from the week's donations.
//
// Records are read key by key whatever their age: a key a record lacks leaves
// the current value. A list key holding something that is not a list counts
// as absent (the record then cannot blank the editor's rows by accident).
import { addDaysIso, nextSundayIso, normalizeIsoDate } from "../dates";
import type { BulletinRow, BulletinInput, WeekDonation } from "./data";
import { blankWorkingCopy } from "./defaults";
import type { BulletinWorkingCopy, OfferingAccount, OtherService, ServiceColumn, VolunteerRow, WorshipRow } from "./types";

/** True for a real calendar date written YYYY-MM-DD. */
export function isBulletinDate(text: unknown): text is string {
  return typeof text === "string" && /^\d{4}-\d{2}-\d{2}$/.test(text) && normalizeIsoDate(text) === text;
}

/**
 * The date the editor opens on: the `?date=` parameter when it is a real
 * date, else the coming Sunday (today on a Sunday). Opening on the defaults'
 * sample date would let a save overwrite a stored bulletin of that date.
 */
export function openingDate(param: string | null | undefined, now: Date = new Date()): string {
  return isBulletinDate(param) ? param : nextSundayIso(now);
}

function str(v: unknown): string {
  return v === null || v === undefined ? "" : String(v);
}

function isObject(v: unknown): v is Record<string, unknown> {
  return v !== null && typeof v === "object" && !Array.isArray(v);
}

function objects(v: unknown): Record<string, unknown>[] | undefined {
  return Array.isArray(v) ? v.filter(isObject) : undefined;
}

function texts(v: unknown): string[] | undefined {
  return Array.isArray(v) ? v.map(str) : undefined;
}

function readColumns(v: unknown): ServiceColumn[] | undefined {
  return objects(v)?.map((c) => ({ name: str(c.name), leader: str(c.leader) }));
}

function readMainRows(v: unknown): WorshipRow[] | undefined {
  return objects(v)?.map((r) => {
    const row: WorshipRow = { id: str(r.id), type: str(r.type), title: str(r.title) };
    if (typeof r.isShared === "boolean") row.isShared = r.isShared;
    const persons = texts(r.persons);
    if (persons) row.persons = persons;
    if (typeof r.person === "string") row.person = r.person;
    return row;
  });
}

function readOtherServices(v: unknown): OtherService[] | undefined {
  return objects(v)?.map((s) => ({
    id: str(s.id),
    name: str(s.name),
    leader: str(s.leader),
    rows: (objects(s.rows) ?? []).map((r) => ({ id: str(r.id), type: str(r.type), title: str(r.title), person: str(r.person) })),
  }));
}

function readVolunteerRows(v: unknown): VolunteerRow[] | undefined {
  return objects(v)?.map((r) => ({ id: str(r.id), type: str(r.type), persons: texts(r.persons) ?? [] }));
}

function readOffering(v: unknown): OfferingAccount {
  const o = isObject(v) ? v : {};
  return { bank: str(o.bank), account: str(o.account), name: str(o.name) };
}

/** The five lists of `worship_order` that are present (an empty list is present). */
function readLists(order: Record<string, unknown>): Partial<BulletinWorkingCopy> {
  const out: Partial<BulletinWorkingCopy> = {};
  const cols = readColumns(order.mainWorshipCols);
  if (cols) out.mainWorshipCols = cols;
  const rows = readMainRows(order.mainWorshipRows);
  if (rows) out.mainWorshipRows = rows;
  const others = readOtherServices(order.otherServices);
  if (others) out.otherServices = others;
  const vcols = texts(order.volunteerCols);
  if (vcols) out.volunteerCols = vcols;
  const vrows = readVolunteerRows(order.volunteerRows);
  if (vrows) out.volunteerRows = vrows;
  return out;
}

/** The working copy of a stored record, read over `base` as the load by date reads it. */
export function copyFromRecord(record: BulletinRow, base: BulletinWorkingCopy): BulletinWorkingCopy {
  const order = record.worship_order;
  const copy: BulletinWorkingCopy = {
    ...base,
    date: record.date,
    sermonTitle: str(record.sermon_title),
    preacher: str(record.preacher),
    passage: str(record.bible_verse),
    youtubeId: str(record.youtube_id),
    news: str(record.news),
    offering: readOffering(record.offering),
    ...readLists(order),
  };
  if ("churchMotto" in order) copy.churchMotto = str(order.churchMotto);
  if ("volumeNumber" in order) copy.volumeNumber = str(order.volumeNumber);
  if ("donorList" in order) copy.donorList = str(order.donorList);
  return copy;
}

/** The working copy after a load by date: the record over `base`, or the blank bulletin of that date. */
export function copyForDate(date: string, record: BulletinRow | null, base: BulletinWorkingCopy): BulletinWorkingCopy {
  return record ? copyFromRecord(record, base) : blankWorkingCopy(date);
}

/** An archived record laid over the current copy: only non-empty values count. */
export function layArchivedRecord(record: BulletinRow, current: BulletinWorkingCopy): BulletinWorkingCopy {
  const order = record.worship_order;
  const copy: BulletinWorkingCopy = { ...current, ...readLists(order) };
  const nonEmpty: [keyof BulletinWorkingCopy, unknown][] = [
    ["date", record.date],
    ["sermonTitle", record.sermon_title],
    ["preacher", record.preacher],
    ["passage", record.bible_verse],
    ["news", record.news],
    ["churchMotto", order.churchMotto],
    ["volumeNumber", order.volumeNumber],
  ];
  for (const [key, value] of nonEmpty) {
    if (str(value) !== "") (copy as unknown as Record<string, unknown>)[key] = str(value);
  }
  if ("youtube_id" in record) copy.youtubeId = str(record.youtube_id);
  if (isObject(record.offering)) copy.offering = readOffering(record.offering);
  if ("donorList" in order) copy.donorList = str(order.donorList);
  return copy;
}

/** The first YYYY-MM-DD in an archived document's title, or null. */
export function dateInTitle(title: string): string | null {
  const m = /\d{4}-\d{2}-\d{2}/.exec(title);
  return m ? m[0] : null;
}

/** The whole record a save writes; `worship_order` keys in their fixed order. */
export function recordToSave(copy: BulletinWorkingCopy, churchName: string): BulletinInput & { date: string } {
  return {
    date: copy.date,
    sermon_title: copy.sermonTitle,
    preacher: copy.preacher,
    bible_verse: copy.passage,
    youtube_id: copy.youtubeId,
    news: copy.news,
    offering: { bank: copy.offering.bank, account: copy.offering.account, name: copy.offering.name },
    worship_order: {
      isV2: true,
      mainWorshipCols: copy.mainWorshipCols,
      mainWorshipRows: copy.mainWorshipRows,
      otherServices: copy.otherServices,
      volunteerCols: copy.volunteerCols,
      volunteerRows: copy.volunteerRows,
      churchName,
      churchMotto: copy.churchMotto,
      volumeNumber: copy.volumeNumber,
      donorList: copy.donorList,
    },
  };
}

// --- Donor list -----------------------------------------------------------------

export const DONOR_MESSAGES = {
  loadFailed: "헌금자 명단을 불러오는 중 오류가 발생했습니다.",
  anonymousOnly: "이름이 기재된 헌금 내역이 없습니다. (익명 헌금만 존재)",
  badDate: "예배 일자를 YYYY-MM-DD 형식의 날짜로 입력해 주세요.",
  none: (from: string, to: string) => `${from} ~ ${to} 기간에 입력된 헌금 내역이 없습니다.`,
} as const;

/** The seven days that end on the worship date, or null when the date is no real date. */
export function donorRange(date: string): { from: string; to: string } | null {
  return isBulletinDate(date) ? { from: addDaysIso(date, -6), to: date } : null;
}

/**
 * The donor list of the week's donations, in the order received: one line per
 * purpose ("기타" when none), "[purpose] name, name", each name once per
 * purpose, anonymous gifts skipped. Null when no donation carries a name.
 */
export function donorListText(donations: readonly WeekDonation[]): string | null {
  const byPurpose = new Map<string, string[]>();
  for (const d of donations) {
    const name = (d.person_name ?? "").trim();
    if (!name) continue;
    const purpose = (d.purpose && d.purpose !== "" ? d.purpose : "기타").trim();
    const names = byPurpose.get(purpose) ?? [];
    if (!byPurpose.has(purpose)) byPurpose.set(purpose, names);
    if (!names.includes(name)) names.push(name);
  }
  if (byPurpose.size === 0) return null;
  return Array.from(byPurpose, ([purpose, names]) => `[${purpose}] ${names.join(", ")}`).join("\n");
}
