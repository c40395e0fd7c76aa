// Rules of the donation ledger: the finance page's address (tab, review
// queue and the row it points at), the kind chips, the visible rows, the
// month cards with their donut, the donation form's checks, the donor
// picker's search and description line, and the completion of a pending
// row. Pure functions over rows and texts; the donations tab calls them
// and renders what they answer.
//
// Figures follow the ledger's own counting rule: every status counts (the
// month cards include rows still pending), unlike receipts and reports.
import type { DonationRow as DonationRowOfStore } from "../data/rows";
import { normalizeIsoDate, todayIso } from "../dates";
import { sumWon, wonOf } from "./money";
import {
  COMPLETED_STATUS,
  DEFAULT_PAYMENT_METHOD,
  FINANCE_TABS,
  type FinanceTab,
  isPendingStatus,
} from "./vocabulary";

/**
 * A donation as the ledger's rules read it: the stored row's columns they use, with the
 * donor's name and phone joined in. Amount may be null in a row the page has
 * not saved yet; the other columns are optional for rows built in the page.
 */
export type LedgerDonationFields = Pick<DonationRowOfStore, "id" | "person_id" | "transaction_date"> &
  Partial<Pick<DonationRowOfStore, "currency" | "payment_method" | "purpose" | "status">> & {
    amount: number | null;
    person_name?: string | null;
    person_phone?: string | null;
  };

// --- The page address ---------------------------------------------------------

export type FinanceQueue = "donations" | "expenses";

export interface FinanceLocation {
  tab: FinanceTab;
  /** The review queue shown, or null for the tab's normal view. */
  queue: FinanceQueue | null;
  /** The one queued row to show; only with a queue. */
  queueItemId: string | null;
}

const TAB_KEYS = new Set<string>(FINANCE_TABS.map((t) => t.key));

/**
 * Reads ?tab=, ?queue= and ?id=. A queue overrides the tab; an id counts
 * only together with a valid queue; anything unknown opens the donations.
 */
export function parseFinanceLocation(search: string | URLSearchParams): FinanceLocation {
  const params = typeof search === "string" ? new URLSearchParams(search) : search;
  const queue = params.get("queue");
  if (queue === "donations" || queue === "expenses") {
    const id = params.get("id");
    return {
      tab: queue === "donations" ? "transactions" : "expenses",
      queue,
      queueItemId: id !== null && id !== "" ? id : null,
    };
  }
  const tab = params.get("tab");
  return { tab: tab !== null && TAB_KEYS.has(tab) ? (tab as FinanceTab) : "transactions", queue: null, queueItemId: null };
}

/**
 * The address without `queue` and `id`, for replacing the current history
 * entry when the queue is left: path, other parameters and fragment stay.
 */
export function addressWithoutQueue(href: string): string {
  const url = new URL(href, "http://localhost");
  url.searchParams.delete("queue");
  url.searchParams.delete("id");
  const query = url.searchParams.toString();
  return `${url.pathname}${query ? `?${query}` : ""}${url.hash}`;
}

/** The link of one queued row, as the work queue builds it. */
export function queueHref(queue: FinanceQueue, id: string): string {
  return `/dashboard/finance?queue=${queue}&id=${encodeURIComponent(id)}`;
}

export function queueBanner(queue: FinanceQueue, queueItemId: string | null): string {
  const what = queue === "donations" ? "헌금" : "지출";
  return queueItemId ? `선택한 미처리 ${what} 내역` : `미처리 ${what} 내역`;
}

// --- Chips and filters ----------------------------------------------------------

export interface Chip {
  /** null for "전체". */
  key: string | null;
  label: string;
  count: number;
}

/**
 * "전체" with every loaded row, then the six values with the most rows,
 * by count descending; ties keep the order of first occurrence.
 */
export function topChips<T>(rows: readonly T[], valueOf: (row: T) => string | null | undefined, limit = 6): Chip[] {
  const counts = new Map<string, number>();
  for (const row of rows) {
    const value = valueOf(row);
    if (value === null || value === undefined || value === "") continue;
    counts.set(value, (counts.get(value) ?? 0) + 1);
  }
  // Map keeps insertion order and sort is stable, so ties stay in
  // first-occurrence order.
  const top = [...counts.entries()].sort((a, b) => b[1] - a[1]).slice(0, limit);
  return [{ key: null, label: "전체", count: rows.length }, ...top.map(([key, count]) => ({ key, label: key, count }))];
}

export function kindChips(rows: readonly LedgerDonationFields[]): Chip[] {
  return topChips(rows, (r) => r.purpose);
}

export interface LedgerFilter {
  queueView: boolean;
  queueItemId: string | null;
  /** Exact kind, or null for all. */
  kind: string | null;
  /** Name search text. */
  search: string;
}

export const NO_LEDGER_FILTER: LedgerFilter = { queueView: false, queueItemId: null, kind: null, search: "" };

/** The visible rows: queue, then kind, then name search (case-insensitive). */
export function visibleDonations<R extends LedgerDonationFields>(rows: readonly R[], filter: LedgerFilter): readonly R[] {
  // With nothing to filter by, the loaded list itself: the same list keeps
  // the same figures (the view caches them by list).
  if (!filter.queueView && filter.kind === null && filter.search === "") return rows;
  const needle = filter.search.toLowerCase();
  return rows.filter((r) => {
    if (filter.queueView) {
      if (!isPendingStatus(r.status)) return false;
      if (filter.queueItemId !== null && r.id !== filter.queueItemId) return false;
    }
    if (filter.kind !== null && r.purpose !== filter.kind) return false;
    if (needle !== "" && !(r.person_name ?? "").toLowerCase().includes(needle)) return false;
    return true;
  });
}

/** "보이는 행 합계": the exact sum of the rows' amounts, a missing one as 0. */
export function visibleTotal(rows: readonly { amount: number | null }[]): number {
  return sumWon(rows, (r) => r.amount);
}

/** The date range to load: both dates or nothing. */
export function loadRange(from: string, to: string): { from: string; to: string } | undefined {
  return from && to ? { from, to } : undefined;
}

/**
 * The rows of an inclusive date range, compared as text the way the
 * range's read compares them: the same rows the read of that range answers.
 */
export function rowsInRange<R extends { transaction_date: string }>(rows: readonly R[], range: { from: string; to: string }): R[] {
  return rows.filter((r) => r.transaction_date >= range.from && r.transaction_date <= range.to);
}

// --- Month cards ----------------------------------------------------------------

/** "YYYY-MM" of a row's business date, or null when it is not a date. */
export function monthKeyOf(date: string | null | undefined): string | null {
  const iso = normalizeIsoDate(typeof date === "string" ? date.trim() : date);
  return iso ? iso.slice(0, 7) : null;
}

export interface DonutSlice {
  kind: string;
  amount: number;
  /** round(amount ÷ month total × 100), 0 when the total is 0. */
  percent: number;
}

export interface MonthCards {
  /** The month's number, 1 to 12, for the donut's centre "{month}월". */
  month: number;
  total: number;
  tithe: number;
  building: number;
  /** The five largest kinds of the month by amount, an empty kind as "기타". */
  donut: DonutSlice[];
}

/**
 * The month cards over every loaded row whatever its status. A row belongs
 * to the current month when its date text has today's local year and
 * month; the date is read as a calendar date, never through a time zone.
 */
export function monthCards(rows: readonly LedgerDonationFields[], now: Date): MonthCards {
  const today = todayIso(now);
  const key = today.slice(0, 7);
  // The cheap prefix test first; only this month's rows are checked as dates.
  const mine = rows.filter(
    (r) => typeof r.transaction_date === "string" && r.transaction_date.startsWith(`${key}-`) && monthKeyOf(r.transaction_date) === key,
  );
  const total = sumWon(mine, (r) => r.amount);
  const byKind = new Map<string, number>();
  for (const r of mine) {
    const kind = (r.purpose ?? "") === "" ? "기타" : (r.purpose as string);
    byKind.set(kind, (byKind.get(kind) ?? 0) + wonOf(r.amount));
  }
  const donut = [...byKind.entries()]
    .sort((a, b) => b[1] - a[1])
    .slice(0, 5)
    .map(([kind, amount]) => ({ kind, amount, percent: total > 0 ? Math.round((amount / total) * 100) : 0 }));
  return {
    month: Number(today.slice(5, 7)),
    total,
    tithe: sumWon(
      mine.filter((r) => r.purpose === "십일조"),
      (r) => r.amount,
    ),
    building: sumWon(
      mine.filter((r) => r.purpose === "건축헌금"),
      (r) => r.amount,
    ),
    donut,
  };
}

export const DONUT_SIZE = 88;
export const DONUT_STROKE = 12;

export interface DonutArc {
  kind: string;
  /** stroke-dasharray: the arc's length, then the rest of the ring. */
  dashArray: string;
  /** stroke-dashoffset that starts the arc where the previous one ended. */
  dashOffset: number;
}

/**
 * The donut's arcs on a circle of radius (88 − 12) ÷ 2, starting at the
 * top (the ring is drawn rotated by −90°) and running clockwise; a zero
 * total draws no arc, only the empty ring.
 */
export function donutArcs(slices: readonly DonutSlice[], total: number): DonutArc[] {
  if (!(total > 0)) return [];
  const r = (DONUT_SIZE - DONUT_STROKE) / 2;
  const circumference = 2 * Math.PI * r;
  let start = 0;
  return slices.map((s) => {
    const length = (s.amount / total) * circumference;
    const arc = { kind: s.kind, dashArray: `${length} ${circumference - length}`, dashOffset: -start };
    start += length;
    return arc;
  });
}

// --- The donation form ---------------------------------------------------------

export interface DonationForm {
  amount: string;
  purpose: string;
  payment_method: string;
  transaction_date: string;
  donorId: string | null;
  anonymous: boolean;
}

export function emptyDonationForm(now: Date): DonationForm {
  return {
    amount: "",
    purpose: "십일조",
    payment_method: DEFAULT_PAYMENT_METHOD,
    transaction_date: todayIso(now),
    donorId: null,
    anonymous: false,
  };
}

/** The form filled from a row for editing. */
export function donationFormFromRow(row: LedgerDonationFields): DonationForm {
  return {
    amount: row.amount === null || row.amount === undefined ? "" : String(row.amount),
    purpose: row.purpose || "십일조",
    payment_method: row.payment_method || DEFAULT_PAYMENT_METHOD,
    transaction_date: (row.transaction_date ?? "").slice(0, 10),
    donorId: row.person_id,
    anonymous: !row.person_id,
  };
}

export const DONATION_FORM_MESSAGES = {
  noDonor: "헌금자를 목록에서 선택하거나 '무기명'을 눌러 주세요.",
  badAmount: "금액을 1원 이상으로 입력해 주세요.",
  membersFailed: "교인 명단을 불러오지 못했습니다. 다시 열어 주세요.",
} as const;

export interface DonationFields {
  person_id: string | null;
  amount: number;
  purpose: string;
  payment_method: string;
  transaction_date: string;
}

/**
 * The fields to save, or the message that stops the save. The amount is
 * the typed text read as a base-10 whole number.
 */
export function checkDonationForm(form: DonationForm): { fields: DonationFields; error: null } | { fields: null; error: string } {
  if (!form.anonymous && !form.donorId) return { fields: null, error: DONATION_FORM_MESSAGES.noDonor };
  const amount = Number.parseInt(form.amount, 10);
  if (!Number.isFinite(amount) || amount <= 0) return { fields: null, error: DONATION_FORM_MESSAGES.badAmount };
  return {
    fields: {
      person_id: form.anonymous ? null : form.donorId,
      amount,
      purpose: form.purpose,
      payment_method: form.payment_method,
      transaction_date: form.transaction_date,
    },
    error: null,
  };
}

/** A new row adds currency and status; an edit leaves the status alone. */
export function newDonationRecord(fields: DonationFields): DonationFields & { currency: "KRW"; status: string } {
  return { ...fields, currency: "KRW", status: COMPLETED_STATUS };
}

/**
 * Messages of the list itself. A failed load keeps the previous rows on
 * screen and says so, and a failed delete says why; neither is swallowed.
 */
export const LEDGER_MESSAGES = {
  loading: "데이터를 불러오는 중...",
  deleteConfirm: "정말 삭제하시겠습니까?",
  loadFailed: (error: string) => `헌금 내역을 불러오지 못했습니다: ${error}`,
  deleteFailed: (error: string) => `삭제하지 못했습니다: ${error}`,
  empty: "아직 등록된 헌금 내역이 없어요",
  noMatch: "조건에 맞는 헌금 내역이 없어요",
  searchPlaceholder: "헌금자 이름으로 검색",
  visibleTotal: "보이는 행 합계",
  showAll: "전체 내역 보기",
} as const;

export function saveDonationError(editing: boolean, error: string): string {
  return editing ? `수정하지 못했습니다: ${error}` : `헌금 내역을 저장하지 못했습니다: ${error}`;
}

// --- Completing a pending row ---------------------------------------------------

export const COMPLETE_DONATION_CONFIRM = "실제 헌금 내역 확인을 마쳤습니까?\n확인한 경우에만 처리 완료로 변경하세요.";
export const COMPLETE_EXPENSE_CONFIRM = "실제 지출 승인과 확인을 마쳤습니까?\n확인한 경우에만 처리 완료로 변경하세요.";
export const COMPLETE_CRASHED = "처리 완료 저장 중 오류가 발생했습니다.";

/**
 * The alert after "처리 완료", or null when the stored row came back
 * completed. A missing row or any other status is a failure, even without
 * an error text.
 */
export function completionFailure(answer: { data: { status?: string | null } | null; error: string | null }): string | null {
  if (!answer.error && answer.data && (answer.data.status ?? "").trim().toLowerCase() === COMPLETED_STATUS) return null;
  return answer.error ? `처리 완료 저장에 실패했습니다: ${answer.error}` : "처리 완료 저장에 실패했습니다.";
}

// --- The donor picker -----------------------------------------------------------

/** The member fields the picker reads. */
export interface PickerMember {
  id: string;
  name: string;
  phone?: string | null;
  small_group?: string | null;
  birth_date?: string | null;
  is_deceased?: boolean | number | null;
  status?: string | null;
  church_title?: string | null;
  role?: string | null;
}

const koCollator = new Intl.Collator("ko");

/** Korean collation order of two texts. */
export function compareKo(a: string, b: string): number {
  return koCollator.compare(a, b);
}

function compact(text: string): string {
  return text.replace(/\s+/g, "");
}

function digitsOf(text: string | null | undefined): string {
  return (text ?? "").replace(/\D+/g, "");
}

/**
 * Members matching the picker's query: by name with blanks removed, or by
 * the phone digits when the query holds at least four digits. Names equal
 * to the query come first, the rest in Korean order; at most eight.
 */
export function matchDonors<P extends PickerMember>(people: readonly P[], query: string, limit = 8): P[] {
  const q = compact(query);
  if (q === "") return [];
  const digits = digitsOf(q);
  const hits = people.filter(
    (p) => compact(p.name ?? "").includes(q) || (digits.length >= 4 && digitsOf(p.phone).includes(digits)),
  );
  const exact = (p: P) => (compact(p.name ?? "") === q ? 0 : 1);
  return hits.sort((a, b) => exact(a) - exact(b) || compareKo(a.name ?? "", b.name ?? "")).slice(0, limit);
}

/** A member's title as shown: the church title, else the role, else nothing. */
export function memberTitle(p: { church_title?: string | null; role?: string | null }): string {
  const title = (p.church_title ?? "").trim();
  if (title) return title;
  return (p.role ?? "").trim();
}

/** "권사 · 3구역 · 1960년생 · …5678 · 별세": the non-empty parts joined. */
export function donorDescription(p: PickerMember): string {
  const parts: string[] = [memberTitle(p), (p.small_group ?? "").trim()];
  const year = (p.birth_date ?? "").slice(0, 4);
  if (/^\d{4}$/.test(year)) parts.push(`${year}년생`);
  const phone = digitsOf(p.phone);
  if (phone) parts.push(`…${phone.slice(-4)}`);
  if (p.is_deceased) parts.push("별세");
  else if (p.status && /이명|전출|제적/.test(p.status)) parts.push(p.status);
  return parts.filter((s) => s !== "").join(" · ");
}

/** The number of members bearing exactly this name. */
export function sameNameCount(people: readonly { name: string }[], name: string): number {
  return people.reduce((n, p) => (p.name === name ? n + 1 : n), 0);
}

export type DonorPickerState = { kind: "anonymous" } | { kind: "chosen"; person: PickerMember } | { kind: "searching" };

export function donorPickerState(people: readonly PickerMember[], donorId: string | null, anonymous: boolean): DonorPickerState {
  if (anonymous) return { kind: "anonymous" };
  const person = donorId ? people.find((p) => p.id === donorId) : undefined;
  return person ? { kind: "chosen", person } : { kind: "searching" };
}
