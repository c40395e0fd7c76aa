// Donation receipts (기부금 영수증): the receipt state of one member and
// year as read from the append-only receipt ledger, the request of the next
// event, the summary cards, the printed form's fields and the annual
// summary sheet of all donors.
//
// Counting rule: only donations whose status is exactly "completed", with
// a person and a finite amount above 0, count here (unlike the ledger).
//
// The ledger only grows: an issue is refused once the member has an
// official event for the year; a cancellation only follows an issue or a
// reissue, and a reissue only a cancellation. The data service enforces
// this in its guarded insert; `receiptEventRefusal` states the same rule so
// the page offers only the buttons that can succeed.
//
// The resident registration number is typed for printing only: nothing
// here takes it into an event, a record or a file name.
import { todayIso } from "../dates";
import { groupKo } from "../format";
import { compareKo } from "./ledger";
import { wonOf } from "./money";
import { safeFileNamePart } from "../spreadsheet/file-name";
import { kindOrOther } from "./vocabulary";

export type ReceiptEventType = "PRINT_OPENED" | "ISSUED" | "CANCELLED" | "REISSUED";

export const RECEIPT_EVENT_LABELS: Readonly<Record<ReceiptEventType, string>> = {
  PRINT_OPENED: "인쇄 열기",
  ISSUED: "발급",
  CANCELLED: "취소",
  REISSUED: "재발급",
};

export interface ReceiptEvent {
  id: string;
  person_id: string;
  person_name: string | null;
  donation_year: number;
  donation_total: number | null;
  event_type: ReceiptEventType | string;
  previous_event_id: string | null;
  created_at: string;
}

export interface ReceiptDonation {
  person_id: string | null;
  person_name?: string | null;
  person_phone?: string | null;
  amount: unknown;
  purpose?: string | null;
  status?: string | null;
}

export const RECEIPT_MESSAGES = {
  refused: "최신 영수증 상태가 달라 사건을 기록하지 않았습니다",
  saved: "기록을 저장했습니다.",
  savedUnverified: "기록은 저장됐지만 재조회에 실패했습니다. 다시 기록하지 말고 화면을 다시 열어 확인하세요.",
  saveFailed: "기록 저장에 실패했습니다.",
  saveUnknown: "저장 결과를 확인하지 못했습니다. 다시 기록하기 전에 발급 대장을 새로 조회해 주세요.",
  loadFailed: "헌금 또는 발급 기록 조회에 실패했습니다.",
  residentNotice: "주민번호는 DB에 저장되지 않아요",
} as const;

/** The largest resident number field: 13 digits and a hyphen. */
export const RESIDENT_NUMBER_MAX_LENGTH = 14;

/** Counts for receipts: exactly "completed", with a person, amount above 0. */
export function countsForReceipt(d: ReceiptDonation): boolean {
  return d.status === "completed" && !!d.person_id && typeof d.amount === "number" && Number.isFinite(d.amount) && d.amount > 0;
}

/**
 * The year's counted gifts summed per member and kind as stored (the
 * database answers these; `receiptSumsOfRows` states the same rule over
 * single rows). Everything below works on these sums, so a year of 100,000
 * gifts reaches the page as a few thousand rows.
 */
export interface ReceiptGiftSum {
  person_id: string;
  person_name: string | null;
  person_phone: string | null;
  purpose: string | null;
  count: number;
  total: number;
}

/** The counted rows summed per member and stored kind, in first-seen order. */
export function receiptSumsOfRows(rows: readonly ReceiptDonation[]): ReceiptGiftSum[] {
  const sums = new Map<string, ReceiptGiftSum>();
  for (const d of rows) {
    if (!countsForReceipt(d)) continue;
    const key = JSON.stringify([d.person_id, d.purpose ?? null]);
    let sum = sums.get(key);
    if (!sum) {
      sum = { person_id: d.person_id as string, person_name: d.person_name ?? null, person_phone: d.person_phone ?? null, purpose: d.purpose ?? null, count: 0, total: 0 };
      sums.set(key, sum);
    }
    sum.count += 1;
    sum.total += wonOf(d.amount);
  }
  return [...sums.values()];
}

/** The member's completed gifts of the loaded year. */
export function memberYearTotal(sums: readonly ReceiptGiftSum[], personId: string): { count: number; total: number } {
  let count = 0;
  let total = 0;
  for (const s of sums) {
    if (s.person_id !== personId) continue;
    count += s.count;
    total += wonOf(s.total);
  }
  return { count, total };
}

/** The member's latest official event (not a print) in the newest-first list. */
export function latestOfficialEvent(events: readonly ReceiptEvent[], personId: string): ReceiptEvent | null {
  return events.find((e) => e.person_id === personId && e.event_type !== "PRINT_OPENED") ?? null;
}

export type ReceiptState = "none" | "issued" | "cancelled";

export function receiptState(latest: ReceiptEvent | null): ReceiptState {
  if (!latest) return "none";
  return latest.event_type === "CANCELLED" ? "cancelled" : "issued";
}

/**
 * Why the ledger would refuse this event after `latest`, or null. Prints
 * are always accepted; an issue needs no official event yet; a
 * cancellation needs an issue or a reissue; a reissue needs a cancellation
 * and a cancellation or reissue must name that latest event.
 */
export function receiptEventRefusal(type: ReceiptEventType, latest: ReceiptEvent | null, previousEventId?: string | null): string | null {
  switch (type) {
    case "PRINT_OPENED":
      return null;
    case "ISSUED":
      return latest ? RECEIPT_MESSAGES.refused : null;
    case "CANCELLED":
      return latest && (latest.event_type === "ISSUED" || latest.event_type === "REISSUED") && previousEventId === latest.id
        ? null
        : RECEIPT_MESSAGES.refused;
    case "REISSUED":
      return latest && latest.event_type === "CANCELLED" && previousEventId === latest.id ? null : RECEIPT_MESSAGES.refused;
    default:
      return RECEIPT_MESSAGES.refused;
  }
}

export interface MemberReceipt {
  latest: ReceiptEvent | null;
  /** The latest official event unless it is a cancellation. */
  activeIssue: ReceiptEvent | null;
  count: number;
  yearTotal: number;
  /** The issued amount while an issue is active, else the current total. */
  amount: number;
  name: string;
  state: ReceiptState;
}

export function memberReceipt(
  sums: readonly ReceiptGiftSum[],
  events: readonly ReceiptEvent[],
  member: { id: string; name: string },
): MemberReceipt {
  const { count, total } = memberYearTotal(sums, member.id);
  const latest = latestOfficialEvent(events, member.id);
  const activeIssue = latest && latest.event_type !== "CANCELLED" ? latest : null;
  return {
    latest,
    activeIssue,
    count,
    yearTotal: total,
    amount: activeIssue ? wonOf(activeIssue.donation_total) : total,
    name: activeIssue?.person_name || member.name,
    state: receiptState(latest),
  };
}

export function receiptStatusLine(r: MemberReceipt, context: { loadError: boolean; loading: boolean; yearLoaded: boolean }): string {
  let state: string;
  if (context.loadError) state = "확인할 수 없음";
  else if (context.loading || !context.yearLoaded) state = "조회 중";
  else state = r.state === "cancelled" ? "취소됨" : r.state === "issued" ? "발급 완료" : "미발급";
  return `발급 상태: ${state} · 인쇄 열기는 발급 완료로 기록되지 않습니다.`;
}

export function issuedAmountLine(r: MemberReceipt): string | null {
  return r.activeIssue ? `발급 당시 ${groupKo(wonOf(r.activeIssue.donation_total))}원 · 현재 합계와 다르면 취소 후 재발급해 주세요.` : null;
}

export interface ReceiptAction {
  type: ReceiptEventType;
  label: string;
  enabled: boolean;
}

/** The one official action the member's state allows, with its enabling rule. */
export function receiptAction(r: MemberReceipt, ready: boolean): ReceiptAction {
  if (r.state === "none") return { type: "ISSUED", label: "발급 완료 확인", enabled: ready && r.yearTotal > 0 };
  if (r.state === "issued") return { type: "CANCELLED", label: "발급 취소", enabled: ready };
  return { type: "REISSUED", label: "현재 금액으로 재발급 확인", enabled: ready && r.yearTotal > 0 };
}

/** Printing needs a ready tab, a typed resident number and an amount. */
export function canPrintReceipt(r: MemberReceipt, ready: boolean, residentNumber: string): boolean {
  return ready && residentNumber.trim() !== "" && r.amount !== 0;
}

export interface ReceiptEventRequest {
  personId: string;
  personName: string;
  donationYear: number;
  donationTotal: number;
  eventType: ReceiptEventType;
  previousEventId?: string;
}

/** The ledger request of the next event (never with the resident number). */
export function receiptEventRequest(type: ReceiptEventType, r: MemberReceipt, member: { id: string; name: string }, year: number): ReceiptEventRequest {
  const cancelling = type === "CANCELLED";
  const request: ReceiptEventRequest = {
    personId: member.id,
    personName: cancelling ? r.latest?.person_name || member.name : r.name,
    donationYear: year,
    donationTotal: cancelling ? (r.latest && r.latest.donation_total !== null ? wonOf(r.latest.donation_total) : r.yearTotal) : r.amount,
    eventType: type,
  };
  if ((type === "CANCELLED" || type === "REISSUED") && r.latest) request.previousEventId = r.latest.id;
  return request;
}

/** The status message after a write. */
export function receiptWriteMessage(answer: { data: { readbackVerified: boolean } | null; error: string | null }): string {
  if (answer.error || !answer.data) return answer.error || RECEIPT_MESSAGES.saveFailed;
  return answer.data.readbackVerified ? RECEIPT_MESSAGES.saved : RECEIPT_MESSAGES.savedUnverified;
}

export function eventHistoryLine(e: ReceiptEvent, localDateTime: (iso: string) => string): string {
  const label = RECEIPT_EVENT_LABELS[e.event_type as ReceiptEventType] ?? e.event_type;
  return `${localDateTime(e.created_at)} · ${label} · ${groupKo(wonOf(e.donation_total))}원`;
}

export function receiptYears(now: Date): number[] {
  const y = now.getFullYear();
  return [y, y - 1, y - 2];
}

// --- Summary cards ------------------------------------------------------------------

export interface ReceiptSummary {
  donors: number;
  total: number;
  average: number;
  /** Members whose latest official event is an issue or a reissue. */
  issued: number;
  /** Donors with no current issue: never issued, or the latest is a cancellation. */
  notIssued: number;
  /**
   * Donors waiting for a receipt that matches their gifts: those not issued,
   * and those whose active issue records another amount than their current
   * total (a gift added or corrected after the issue: to be cancelled and
   * reissued).
   */
  awaiting: number;
}

export function receiptSummary(sums: readonly ReceiptGiftSum[], events: readonly ReceiptEvent[]): ReceiptSummary {
  const totals = new Map<string, number>();
  for (const s of sums) totals.set(s.person_id, (totals.get(s.person_id) ?? 0) + wonOf(s.total));
  const latestByPerson = new Map<string, ReceiptEvent>();
  for (const e of events) {
    if (e.event_type === "PRINT_OPENED" || latestByPerson.has(e.person_id)) continue;
    latestByPerson.set(e.person_id, e);
  }
  let total = 0;
  let notIssued = 0;
  let awaiting = 0;
  for (const [id, sum] of totals) {
    total += sum;
    const latest = latestByPerson.get(id);
    if (!latest || latest.event_type === "CANCELLED") {
      notIssued += 1;
      awaiting += 1;
    } else if (wonOf(latest.donation_total) !== sum) {
      awaiting += 1;
    }
  }
  let issued = 0;
  for (const e of latestByPerson.values()) if (e.event_type !== "CANCELLED") issued += 1;
  const donors = totals.size;
  return { donors, total, average: donors > 0 ? Math.round(total / donors) : 0, issued, notIssued, awaiting };
}

// --- The printed receipt -------------------------------------------------------------

export interface ChurchForReceipt {
  name: string;
  registrationNumber: string;
  representative: string;
  address: string;
}

export function churchForReceipt(profile: {
  church_name?: string | null;
  unique_number?: string | null;
  pastor_name?: string | null;
  church_address?: string | null;
} | null): ChurchForReceipt {
  return {
    name: (profile?.church_name ?? "").trim() || "우리교회",
    registrationNumber: (profile?.unique_number ?? "").trim(),
    representative: (profile?.pastor_name ?? "").trim(),
    address: (profile?.church_address ?? "").trim(),
  };
}

/** "{year}년 {month}월 {day}일" of a local date, without leading zeros. */
export function koreanLongDate(now: Date): string {
  const [y, m, d] = todayIso(now).split("-").map(Number);
  return `${y}년 ${m}월 ${d}일`;
}

export interface ReceiptPrintFields {
  donorName: string;
  residentNumber: string;
  address: string;
  church: ChurchForReceipt;
  periodFrom: string;
  periodTo: string;
  amountText: string;
  issueDate: string;
}

/** The printed form's fields; the resident number lives only here, in memory. */
export function receiptPrintFields(input: {
  receipt: MemberReceipt;
  residentNumber: string;
  address: string;
  church: ChurchForReceipt;
  year: number;
  now: Date;
}): ReceiptPrintFields {
  return {
    donorName: input.receipt.name,
    residentNumber: input.residentNumber,
    address: input.address,
    church: input.church,
    periodFrom: `${input.year}년 1월 1일 ~`,
    periodTo: `${input.year}년 12월 31일`,
    amountText: `${groupKo(input.receipt.amount)} 원`,
    issueDate: koreanLongDate(input.now),
  };
}

// --- The annual summary sheet ----------------------------------------------------------

export interface AnnualDonor {
  personId: string;
  name: string;
  phone: string;
  count: number;
  total: number;
  byPurpose: Record<string, number>;
}

/** Donors of the year's completed gifts, by name in Korean order. */
export function annualDonors(sums: readonly ReceiptGiftSum[]): AnnualDonor[] {
  const byPerson = new Map<string, AnnualDonor>();
  for (const s of sums) {
    let donor = byPerson.get(s.person_id);
    if (!donor) {
      donor = { personId: s.person_id, name: s.person_name || "(이름 없음)", phone: s.person_phone || "", count: 0, total: 0, byPurpose: {} };
      byPerson.set(s.person_id, donor);
    }
    const amount = wonOf(s.total);
    const kind = kindOrOther(s.purpose);
    donor.count += s.count;
    donor.total += amount;
    donor.byPurpose[kind] = (donor.byPurpose[kind] ?? 0) + amount;
  }
  return [...byPerson.values()].sort((a, b) => compareKo(a.name, b.name));
}

/** The sheet's rows (counts and amounts as numbers) and column widths. */
export function annualSummarySheet(year: number, church: ChurchForReceipt & { uniqueNumber?: string }, donors: readonly AnnualDonor[]) {
  const period = `${year}-01-01 ~ ${year}-12-31`;
  const unique = church.uniqueNumber ?? church.registrationNumber;
  const rows: Array<Array<string | number>> = [
    [`${year}년 귀속 기부금 합산명세서`],
    [],
    ["단체명", church.name, "", "고유번호", unique],
    ["소재지", church.address, "", "대표자", church.representative],
    ["기부유형", "종교단체 (코드 41)", "", "기부기간", period],
    [],
    ["※ '주민등록번호'는 개인정보 보호를 위해 비워 두었습니다. 홈택스 일괄발급 전에 담당자가 직접 입력하세요."],
    [],
    ["연번", "성명", "연락처", "주민등록번호", "기부유형코드", "기부기간", "건수", "기부금액(합계)", "헌금내역(유형별)"],
  ];
  let count = 0;
  let total = 0;
  donors.forEach((d, i) => {
    const kinds = Object.entries(d.byPurpose)
      .sort((a, b) => b[1] - a[1])
      .map(([k, v]) => `${k} ${groupKo(v)}`)
      .join(", ");
    rows.push([i + 1, d.name, d.phone, "", "41", period, d.count, d.total, kinds]);
    count += d.count;
    total += d.total;
  });
  rows.push(["합계", "", "", "", "", "", count, total, ""]);
  return {
    sheetName: `${year}년 합산명세`,
    rows,
    widths: [6, 12, 16, 16, 12, 24, 8, 16, 40],
    memberCount: donors.length,
    totalAmount: total,
  };
}

export function annualSummaryFileName(churchName: string, year: number): string {
  return `${safeFileNamePart(churchName, "교회")}_${year}년_기부금합산명세.xlsx`;
}

export function annualSummaryDoneMessage(year: number, memberCount: number, totalAmount: number): string {
  return `${year}년 전교인 합산명세 엑셀을 저장했어요.\n발급 대상 ${memberCount}명 · 총 ${groupKo(totalAmount)}원`;
}

/**
 * A ledger time as local "YYYY-MM-DD HH:mm". Stored times are UTC: ISO text
 * with its zone, or SQLite's "YYYY-MM-DD HH:MM:SS" without one. Text that
 * is no time is shown as it is.
 */
export function receiptLocalDateTime(stored: string): string {
  const text = /^\d{4}-\d{2}-\d{2} \d{2}:\d{2}(:\d{2}(\.\d+)?)?$/.test(stored) ? `${stored.replace(" ", "T")}Z` : stored;
  const d = new Date(text);
  if (Number.isNaN(d.getTime())) return stored;
  const pad = (n: number) => String(n).padStart(2, "0");
  return `${todayIso(d)} ${pad(d.getHours())}:${pad(d.getMinutes())}`;
}
