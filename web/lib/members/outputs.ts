// The member register's outputs, as pure rules: the spreadsheet's rows and
// file name, the certificates' numbers, dates and texts, and the monthly
// birthday list. The components and the export only lay these out.
//
// Every spreadsheet cell is text (the writer marks each one as a string), so
// a stored value such as "=HYPERLINK(…)" stays the characters it is and never
// becomes a formula in the reader's spreadsheet program.
import { birthdayInYear, formatBirthdayShort } from "../birthdays";
import { PERSON_FIELDS } from "../data/person-fields";
import type { MemberRow } from "../data/rows";
import { SLICE_ROWS, type Stepwise } from "../slices";
import { safeFileNamePart } from "../spreadsheet/file-name";
import { displayTitle } from "./titles";

// --- Spreadsheet ------------------------------------------------------------

export const EXPORT_SHEET_NAME = "교인명부";
export const EXPORT_NOTHING = "내보낼 교인이 없습니다.";

function isAbsent(v: unknown): boolean {
  return v === null || v === undefined || v === "";
}

/** The text of one member field in the export. */
export function exportCell(member: object, key: string): string {
  const v = (member as Record<string, unknown>)[key];
  if (key === "birth_date_is_lunar") {
    if (isAbsent(v)) return "";
    return v === true || v === 1 || v === "1" || v === "true" ? "음력" : "양력";
  }
  return isAbsent(v) ? "" : String(v);
}

/** The header row, then one row per member in the given order; yields after each slice of members. */
export function* exportRowsStepwise(members: readonly object[]): Stepwise<string[][]> {
  const rows: string[][] = [PERSON_FIELDS.map((f) => f.label)];
  for (let i = 0; i < members.length; i++) {
    rows.push(PERSON_FIELDS.map((f) => exportCell(members[i], f.key)));
    if ((i + 1) % SLICE_ROWS === 0) yield;
  }
  return rows;
}

/** The current UTC date "YYYY-MM-DD". */
export function utcDate(now: Date): string {
  return now.toISOString().slice(0, 10);
}

/** "라수_교인명부{suffix}_{UTC date}.xlsx", made safe as a file name. */
export function exportFileName(suffix: string, now: Date): string {
  return `${safeFileNamePart(`라수_교인명부${suffix}_${utcDate(now)}`, "라수_교인명부")}.xlsx`;
}

// --- Certificates -------------------------------------------------------------

export type CertificateKind = "membership" | "baptism";

export const CERTIFICATE_KINDS: ReadonlyArray<{ key: CertificateKind; label: string }> = [
  { key: "membership", label: "교인증명서" },
  { key: "baptism", label: "세례교인증명서" },
];

export function certificateLabel(kind: CertificateKind): string {
  return kind === "baptism" ? "세례교인증명서" : "교인증명서";
}

/** "{first two characters of the church name}-{year}-CERT-{001…}". */
export function certificateNumber(churchName: string, year: number, index: number): string {
  const head = Array.from(churchName || "우리교회").slice(0, 2).join("");
  return `${head}-${year}-CERT-${String(index + 1).padStart(3, "0")}`;
}

/** "2026년 3월 7일" of a local date. */
export function koreanDate(d: Date): string {
  return `${d.getFullYear()}년 ${d.getMonth() + 1}월 ${d.getDate()}일`;
}

/** A stored calendar date as "{Y}년 {M}월 {D}일"; "-" when empty; other texts as stored. */
export function certificateDate(value: string | null | undefined): string {
  const raw = (value ?? "").trim();
  if (!raw) return "-";
  const m = /^(\d{4})-(\d{1,2})-(\d{1,2})(?:$|[T\s])/.exec(raw);
  if (!m) return raw;
  return `${Number(m[1])}년 ${Number(m[2])}월 ${Number(m[3])}일`;
}

export interface CertificateRow {
  label: string;
  value: string;
}

/** The table rows of one certificate. */
export function certificateRows(p: Partial<MemberRow>, kind: CertificateKind): CertificateRow[] {
  const rows: CertificateRow[] = [
    { label: "성명", value: p.name ?? "" },
    { label: "생년월일", value: certificateDate(p.birth_date) },
    { label: "직분", value: displayTitle(p) || "성도" },
    { label: "등록일", value: certificateDate(p.registration_date) },
  ];
  if (kind === "baptism") rows.push({ label: "세례일", value: certificateDate(p.baptism_date) });
  rows.push({ label: "주소", value: (p.address ?? "").trim() || "-" });
  return rows;
}

export function certificateStatement(kind: CertificateKind): string {
  return kind === "baptism" ? "위 사람은 본 교회에 등록된 세례교인임을 증명합니다." : "위 사람은 본 교회에 등록된 교인임을 증명합니다.";
}

/** Whether a member is recorded as deceased (the mark, or the status 별세). */
export function isDeceased(p: Pick<Partial<MemberRow>, "is_deceased" | "status">): boolean {
  const mark = p.is_deceased;
  const marked = mark !== null && mark !== undefined && String(mark).trim() !== "" && Number(mark) !== 0;
  return marked || (p.status ?? "").trim() === "별세";
}

/**
 * The refusal of certificates when a chosen member is deceased, or null. A
 * certificate states that the person is a member of the church now, which is
 * false of a deceased member, so none is issued for such a choice.
 */
export function deceasedCertificateRefusal(people: ReadonlyArray<Partial<MemberRow>>): string | null {
  const names = people.filter((p) => isDeceased(p)).map((p) => p.name ?? "");
  if (names.length === 0) return null;
  return `별세한 교인에게는 증명서를 발급할 수 없습니다: ${names.join(", ")}. 선택에서 빼고 다시 시도해 주세요.`;
}

/** The warning of the baptism kind, or null when every member has a baptism date. */
export function missingBaptismWarning(people: ReadonlyArray<Partial<MemberRow>>): string | null {
  const names = people.filter((p) => !(p.baptism_date ?? "").trim()).map((p) => p.name ?? "");
  if (names.length === 0) return null;
  return `세례일 미등록: ${names.join(", ")}— 해당 교인은 세례일이 “-”로 표기됩니다.`;
}

// --- Monthly birthday list ----------------------------------------------------

export interface YearMonth {
  year: number;
  month: number;
}

/** The month the list opens on: this one, or for "next" the following one. */
export function startMonth(start: "this" | "next", now: Date): YearMonth {
  return shiftMonth({ year: now.getFullYear(), month: now.getMonth() + 1 }, start === "next" ? 1 : 0);
}

export function shiftMonth(ym: YearMonth, by: number): YearMonth {
  const index = ym.year * 12 + (ym.month - 1) + by;
  return { year: Math.floor(index / 12), month: (index % 12) + 1 };
}

export interface BirthdayListSource {
  id: string;
  name: string;
  role?: string | null;
  birth_date: string;
  birth_date_is_lunar?: unknown;
}

export interface BirthdayListRow {
  id: string;
  /** "{D}일" of the solar date. */
  day: string;
  name: string;
  role: string;
  birthday: string;
  date: string;
}

/** The members whose birthday falls in the month, by date. */
export function monthlyBirthdayRows(members: readonly BirthdayListSource[], ym: YearMonth): BirthdayListRow[] {
  const prefix = `${String(ym.year).padStart(4, "0")}-${String(ym.month).padStart(2, "0")}-`;
  const rows: BirthdayListRow[] = [];
  for (const m of members) {
    const lunar = m.birth_date_is_lunar === true || Number(m.birth_date_is_lunar ?? 0) === 1;
    const date = birthdayInYear(m.birth_date, lunar, ym.year);
    if (!date || !date.startsWith(prefix)) continue;
    const short = formatBirthdayShort(m.birth_date, lunar);
    rows.push({
      id: m.id,
      day: `${Number(date.slice(8, 10))}일`,
      name: m.name,
      role: m.role || "-",
      birthday: lunar ? `${short} → ${Number(date.slice(5, 7))}.${Number(date.slice(8, 10))}` : short,
      date,
    });
  }
  // A stable sort keeps the read order among members of one day.
  return rows.sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0));
}
