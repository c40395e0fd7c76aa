// Financial reports (재정보고서): the report period and the figures of a
// period. The stored document is laid out by
// components/finance/report-document.tsx.
//
// Counting rule: a closing view. Only rows whose status is exactly
// "completed", with a valid date inside the period and an amount above 0,
// count; pending rows and rows with a bad date or amount are counted apart
// and named, so the report says what it left out.
//
// Today's date is a parameter and caps the end of every period, the
// custom one included: a report never covers days that have not happened.
// Within one calendar year each category is compared with that year's
// budget; a department with a whole-department line and item lines is
// planned at its whole-department line (see budgets.ts), not at the sum.
import { normalizeIsoDate } from "../dates";
import { type BudgetPlan } from "./budgets";
import { compareKo } from "./ledger";
import { ratioText } from "./money";
import { COMPLETED_STATUS } from "./vocabulary";

export type ReportPeriodKind = "year" | "month" | "recent" | "custom";

export const REPORT_PERIODS: ReadonlyArray<{ key: ReportPeriodKind; label: string }> = [
  { key: "year", label: "연간" },
  { key: "month", label: "월별" },
  { key: "recent", label: "최근 기간" },
  { key: "custom", label: "직접 지정" },
];

export const RECENT_MONTH_CHOICES = [1, 3, 6, 12] as const;

export function recentLabel(n: number): string {
  return n === 12 ? "최근 1년" : `최근 ${n}개월`;
}

export interface ReportPeriodInput {
  year: number;
  /** "YYYY-MM". */
  month: string;
  recentMonths: number;
  customStart: string;
  customEnd: string;
}

export interface ReportPeriod {
  start: string;
  end: string;
  title: string;
}

function pad2(n: number): string {
  return String(n).padStart(2, "0");
}

function minDate(a: string, b: string): string {
  return a < b ? a : b;
}

function lastDayOfMonth(year: number, month: number): number {
  return new Date(Date.UTC(year, month, 0)).getUTCDate();
}

function md(iso: string): { m: number; d: number } {
  return { m: Number(iso.slice(5, 7)), d: Number(iso.slice(8, 10)) };
}

/** The period of a kind as of `today` ("YYYY-MM-DD"); today caps every end. */
export function reportPeriod(kind: ReportPeriodKind, input: ReportPeriodInput, today: string): ReportPeriod {
  switch (kind) {
    case "year": {
      const y = input.year;
      const end = minDate(`${y}-12-31`, today);
      const { m, d } = md(end);
      const capped = end !== `${y}-12-31` ? ` (${m}월 ${d}일까지)` : "";
      return { start: `${y}-01-01`, end, title: `${y}년 재정보고서${capped}` };
    }
    case "month": {
      const [y, m] = input.month.split("-").map(Number);
      if (!Number.isInteger(y) || !Number.isInteger(m) || m < 1 || m > 12) return { start: "", end: "", title: "" };
      const last = `${y}-${pad2(m)}-${pad2(lastDayOfMonth(y, m))}`;
      const end = minDate(last, today);
      const capped = end !== last ? ` (${md(end).d}일까지)` : "";
      return { start: `${y}-${pad2(m)}-01`, end, title: `${y}년 ${m}월 재정보고서${capped}` };
    }
    case "recent": {
      const n = Math.max(1, Math.floor(input.recentMonths));
      const ty = Number(today.slice(0, 4));
      const tm = Number(today.slice(5, 7));
      const index = ty * 12 + (tm - 1) - (n - 1);
      const start = `${Math.floor(index / 12)}-${pad2((index % 12) + 1)}-01`;
      return { start, end: today, title: `${start} ~ ${today} 재정보고서` };
    }
    case "custom": {
      const start = input.customStart;
      const end = input.customEnd ? minDate(input.customEnd, today) : "";
      return { start, end, title: `${start} ~ ${end} 재정보고서` };
    }
  }
}

export const PERIOD_ERROR = "시작일과 종료일을 확인해 주세요.";

/** Both dates valid and the start not after the end. */
export function periodUsable(p: ReportPeriod): boolean {
  const s = normalizeIsoDate(p.start);
  const e = normalizeIsoDate(p.end);
  return !!s && !!e && s === p.start && e === p.end && s <= e;
}

/** The budget year: the start's year when the period lies within one year. */
export function budgetYearOf(p: ReportPeriod): number | null {
  if (!periodUsable(p) || p.start.slice(0, 4) !== p.end.slice(0, 4)) return null;
  return Number(p.start.slice(0, 4));
}

/**
 * A gift as the report reads it. `count` > 1 stands for that many rows of
 * the same date, kind and status whose amounts are all valid (then `amount`
 * is their sum) or all invalid: the database groups a year of gifts so the
 * page receives a few thousand rows instead of every one.
 */
export interface ReportDonation {
  transaction_date: string | null;
  amount: unknown;
  status?: string | null;
  purpose?: string | null;
  count?: number;
}

export interface ReportExpense {
  payment_date: string | null;
  amount: unknown;
  status?: string | null;
  category?: string | null;
  count?: number;
}

export interface CategoryEntry {
  name: string;
  amount: number;
  count: number;
  budget?: number | null;
}

export interface FinancialReportData {
  startDate: string;
  endDate: string;
  totals: { income: number; expense: number; balance: number; donationCount: number; expenseCount: number };
  excluded: { pendingDonations: number; pendingExpenses: number; invalidDonations: number; invalidExpenses: number };
  monthly: Array<{ key: string; income: number; expense: number }>;
  incomeByCategory: CategoryEntry[];
  expenseByCategory: CategoryEntry[];
  budgetYear: number | null;
}

function monthKeys(start: string, end: string): string[] {
  const keys: string[] = [];
  let y = Number(start.slice(0, 4));
  let m = Number(start.slice(5, 7));
  const endKey = end.slice(0, 7);
  for (;;) {
    const key = `${y}-${pad2(m)}`;
    keys.push(key);
    if (key >= endKey) break;
    m += 1;
    if (m > 12) {
      m = 1;
      y += 1;
    }
  }
  return keys;
}

/** Planned sums per category of one type; a department's whole line stands for it. */
export function plannedByCategory(lines: readonly BudgetPlan[], type: "income" | "expense"): Map<string, number> {
  const whole = new Map<string, number>();
  const items = new Map<string, number>();
  for (const line of lines) {
    if (line.type !== type) continue;
    const planned = typeof line.planned_amount === "number" ? line.planned_amount : Number(line.planned_amount);
    if (!Number.isFinite(planned)) continue;
    const target = line.sub_category ? items : whole;
    target.set(line.category, (target.get(line.category) ?? 0) + planned);
  }
  const out = new Map(items);
  for (const [category, planned] of whole) out.set(category, planned);
  return out;
}

type Side = { amount: number; count: number };

function sortEntries(map: Map<string, Side>, planned: Map<string, number> | null): CategoryEntry[] {
  if (planned) for (const category of planned.keys()) if (!map.has(category)) map.set(category, { amount: 0, count: 0 });
  const entries = [...map.entries()].map(([name, s]) => {
    const entry: CategoryEntry = { name, amount: s.amount, count: s.count };
    if (planned) entry.budget = planned.has(name) ? (planned.get(name) as number) : null;
    return entry;
  });
  return entries.sort((a, b) => b.amount - a.amount || compareKo(a.name, b.name));
}

/**
 * The figures of a period, or null when the period is not usable. The
 * budget applies only when it belongs to the period's budget year and has
 * at least one line.
 */
export function buildFinancialReport(
  donations: readonly ReportDonation[],
  expenses: readonly ReportExpense[],
  period: { start: string; end: string },
  budget: { year: number; items: readonly BudgetPlan[] } | null,
): FinancialReportData | null {
  const p = { ...period, title: "" };
  if (!periodUsable(p)) return null;
  const budgetYear = budgetYearOf(p);
  const useBudget = budget && budgetYear !== null && budget.year === budgetYear && budget.items.length > 0 ? budget : null;

  const monthly = new Map(monthKeys(p.start, p.end).map((k) => [k, { key: k, income: 0, expense: 0 }]));
  const totals = { income: 0, expense: 0, balance: 0, donationCount: 0, expenseCount: 0 };
  const excluded = { pendingDonations: 0, pendingExpenses: 0, invalidDonations: 0, invalidExpenses: 0 };
  const income = new Map<string, Side>();
  const spending = new Map<string, Side>();

  const tally = (
    dateText: string | null,
    amount: unknown,
    status: string | null | undefined,
    category: string,
    side: "income" | "expense",
    rows: number,
  ) => {
    const date = normalizeIsoDate(dateText);
    if (!date) {
      if (side === "income") excluded.invalidDonations += rows;
      else excluded.invalidExpenses += rows;
      return;
    }
    if (date < p.start || date > p.end) return;
    if (!(typeof amount === "number" && Number.isFinite(amount) && amount > 0)) {
      if (side === "income") excluded.invalidDonations += rows;
      else excluded.invalidExpenses += rows;
      return;
    }
    if (status !== COMPLETED_STATUS) {
      if (side === "income") excluded.pendingDonations += rows;
      else excluded.pendingExpenses += rows;
      return;
    }
    const map = side === "income" ? income : spending;
    const entry = map.get(category) ?? { amount: 0, count: 0 };
    entry.amount += amount;
    entry.count += rows;
    map.set(category, entry);
    const month = monthly.get(date.slice(0, 7));
    if (side === "income") {
      totals.income += amount;
      totals.donationCount += rows;
      if (month) month.income += amount;
    } else {
      totals.expense += amount;
      totals.expenseCount += rows;
      if (month) month.expense += amount;
    }
  };

  for (const d of donations) tally(d.transaction_date, d.amount, d.status, (d.purpose ?? "").trim() || "기타헌금", "income", d.count ?? 1);
  for (const e of expenses) tally(e.payment_date, e.amount, e.status, (e.category ?? "").trim() || "미분류", "expense", e.count ?? 1);
  totals.balance = totals.income - totals.expense;

  return {
    startDate: p.start,
    endDate: p.end,
    totals,
    excluded,
    monthly: [...monthly.values()],
    incomeByCategory: sortEntries(income, useBudget ? plannedByCategory(useBudget.items, "income") : null),
    expenseByCategory: sortEntries(spending, useBudget ? plannedByCategory(useBudget.items, "expense") : null),
    budgetYear: useBudget ? useBudget.year : null,
  };
}

export { ratioText };

/** The notices of the "마감 전 확인" box. */
export function closingNotes(report: FinancialReportData, budgetYear: number | null): string[] {
  const { excluded } = report;
  const notes = [
    `미확정 수입 ${excluded.pendingDonations}건 · 미확정 지출 ${excluded.pendingExpenses}건은 제외했습니다.`,
    `날짜·금액 확인 필요 ${excluded.invalidDonations + excluded.invalidExpenses}건 · 기간 수지는 실제 통장 잔액과 다를 수 있습니다.`,
  ];
  if (budgetYear !== null && report.budgetYear === null) notes.push(`${budgetYear}년 예산이 입력되어 있지 않아 예산 대비는 표시하지 않습니다.`);
  return notes;
}

// --- The tab --------------------------------------------------------------------------

export const REPORT_MESSAGES = {
  loading: "데이터를 불러오는 중...",
  loadFailed: (error: string) => `재정 자료 조회 실패: ${error}`,
  loadCrashed: "재정 자료를 불러오지 못했습니다. 다시 시도해 주세요.",
  listFailed: "보고서 목록을 불러오지 못했습니다. 자료 새로고침으로 다시 확인해 주세요.",
  saveFailed: (error: string | null) => `보고서를 저장하지 못했습니다: ${error || "저장 결과 없음"}`,
  saved: "보고서를 저장했습니다. 인쇄 창에서 PDF로 저장할 수 있습니다.",
  savedUnverified: "보고서는 저장됐지만 재조회에 실패했습니다. 새로 생성하지 말고 자료 새로고침으로 확인해 주세요.",
  saveCrashed: "저장 결과를 확인하지 못했습니다. 다시 생성하기 전에 자료 새로고침으로 최근 보고서를 확인해 주세요.",
  openFailed: "저장된 보고서를 불러오지 못했습니다. 다시 시도해 주세요.",
  rendererMissing: "보고서 양식을 불러오지 못했습니다",
  noReports: "아직 생성된 보고서가 없습니다.",
  emptyCategory: "해당 기간에 완료 처리된 내역이 없습니다.",
} as const;

/** The years of the year choice: this year and the five before it. */
export function reportYears(today: string): number[] {
  const y = Number(today.slice(0, 4));
  return Array.from({ length: 6 }, (_, i) => y - i);
}

/** "2026년 · 2026-01-01 ~ 2026-12-14 · 완료 처리된 거래 기준" */
export function periodLine(p: ReportPeriod): string {
  return `${p.title.replace(/ 재정보고서/, "")} · ${p.start} ~ ${p.end} · 완료 처리된 거래 기준`;
}

/** What the "created" audit row keeps of a report. */
export function reportAuditDetails(r: FinancialReportData): string {
  return JSON.stringify({ startDate: r.startDate, endDate: r.endDate, totals: r.totals, excluded: r.excluded, budgetYear: r.budgetYear });
}

export const CHART_HEIGHT = 170;

/** Bar heights of the monthly chart in pixels, scaled to the largest monthly value (at least 1). */
export function monthBars(monthly: FinancialReportData["monthly"]): Array<{ key: string; label: string; income: number; expense: number }> {
  const max = Math.max(1, ...monthly.map((m) => Math.max(m.income, m.expense)));
  return monthly.map((m) => ({
    key: m.key,
    label: `${Number(m.key.slice(5, 7))}월`,
    income: (m.income / max) * CHART_HEIGHT,
    expense: (m.expense / max) * CHART_HEIGHT,
  }));
}
