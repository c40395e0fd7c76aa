// Expenses and budgets: the expense list's cards and form checks, the
// budget lines with their actuals, rates and status, and the execution
// summary of a year.
//
// Counting rule: the budget's actuals and the expense cards count rows of
// every status (a pending expense is money committed); reports count only
// completed rows.
//
// A department may have a whole-department line (no item) and item lines
// at once. The whole-department line's actual is all of the department's
// spending, which already holds every item's spending; adding both into the
// execution summary would count that money twice. So in the summary (and
// in a report's budget per department) a whole-department line stands for
// its department, and the department's item lines are its breakdown: they
// keep their own rows and rates in the line table but add nothing more.
import type { BudgetRow as BudgetRowOfStore, ExpenseRow as ExpenseRowOfStore } from "../data/rows";
import { todayIso } from "../dates";
import { COMPLETE_EXPENSE_CONFIRM, monthKeyOf, topChips } from "./ledger";
import { wonOf } from "./money";
import { COMPLETED_STATUS, DEFAULT_PAYMENT_METHOD, EXPENSE_DEPARTMENTS, budgetColor, isPendingStatus, kindOrOther } from "./vocabulary";

/** An expense as the expense tab and reports read it: the stored row's columns, the optional ones loose for rows built in the page. */
export type ExpenseEntry = Pick<ExpenseRowOfStore, "id" | "category" | "payment_date"> &
  Partial<Pick<ExpenseRowOfStore, "sub_category" | "description" | "vendor" | "payment_method">> & {
    /** Read through a number check: a stored amount may be text. */
    amount: unknown;
    status?: string | null;
  };

/** A budget line as the budget tab reads it: the stored row's columns, the planned amount read through a number check. */
export type BudgetPlan = Pick<BudgetRowOfStore, "id" | "fiscal_year" | "category" | "sub_category"> &
  Partial<Pick<BudgetRowOfStore, "notes">> & {
    type: "income" | "expense" | string;
    planned_amount: unknown;
  };

export type BudgetLine = BudgetPlan & {
  planned: number;
  actual: number;
  remaining: number;
  rate: number;
};

export const UNSORTED_ITEM = "(미분류)";

export interface Actuals {
  incomeByKind: Map<string, number>;
  /** department → item (empty item as "(미분류)") → sum. */
  expenseByItem: Map<string, Map<string, number>>;
}

/** The year's actuals over rows of every status. */
export function budgetActuals(
  donations: ReadonlyArray<{ purpose?: string | null; amount: unknown }>,
  expenses: ReadonlyArray<{ category: string; sub_category?: string | null; amount: unknown }>,
): Actuals {
  const incomeByKind = new Map<string, number>();
  for (const d of donations) {
    const kind = kindOrOther(d.purpose);
    incomeByKind.set(kind, (incomeByKind.get(kind) ?? 0) + wonOf(d.amount));
  }
  const expenseByItem = new Map<string, Map<string, number>>();
  for (const e of expenses) {
    let items = expenseByItem.get(e.category);
    if (!items) {
      items = new Map();
      expenseByItem.set(e.category, items);
    }
    const item = e.sub_category || UNSORTED_ITEM;
    items.set(item, (items.get(item) ?? 0) + wonOf(e.amount));
  }
  return { incomeByKind, expenseByItem };
}

function plannedOf(row: BudgetPlan): number {
  const n = typeof row.planned_amount === "number" ? row.planned_amount : Number(row.planned_amount);
  return Number.isFinite(n) ? n : 0;
}

/** Each budget line with its actual, remaining and rate (0 when planned is 0 or less). */
export function budgetLines(rows: readonly BudgetPlan[], actuals: Actuals): BudgetLine[] {
  return rows.map((row) => {
    let actual: number;
    if (row.type === "income") actual = actuals.incomeByKind.get(row.category) ?? 0;
    else {
      const items = actuals.expenseByItem.get(row.category);
      if (!items) actual = 0;
      else if (row.sub_category) actual = items.get(row.sub_category) ?? 0;
      else actual = [...items.values()].reduce((a, b) => a + b, 0);
    }
    const planned = plannedOf(row);
    return { ...row, planned, actual, remaining: planned - actual, rate: planned > 0 ? actual / planned : 0 };
  });
}

/**
 * The expense lines the summary counts: a department's whole-department
 * line when it has one, otherwise its item lines.
 */
export function summaryLines(lines: readonly BudgetLine[]): BudgetLine[] {
  const expense = lines.filter((l) => l.type === "expense");
  const wholeDepartments = new Set(expense.filter((l) => !l.sub_category).map((l) => l.category));
  return expense.filter((l) => !l.sub_category || !wholeDepartments.has(l.category));
}

export interface BudgetSummary {
  planned: number;
  actual: number;
  remaining: number;
  rate: number;
}

/** The year's execution summary over the expense lines, each department counted once. */
export function budgetSummary(lines: readonly BudgetLine[]): BudgetSummary {
  const counted = summaryLines(lines);
  const planned = counted.reduce((a, l) => a + l.planned, 0);
  const actual = counted.reduce((a, l) => a + l.actual, 0);
  return { planned, actual, remaining: planned - actual, rate: planned > 0 ? actual / planned : 0 };
}

/** The summary card's label names the year its figures cover. */
export function budgetSummaryLabel(year: number): string {
  return `${year}년 전체 예산`;
}

// --- The period switch ------------------------------------------------------------

export type BudgetPeriod = "month" | "quarter" | "year";

/** The switch "월별 / 분기 / 연간"; monthly first, and the default. */
export const BUDGET_PERIODS: ReadonlyArray<{ key: BudgetPeriod; label: string }> = [
  { key: "month", label: "월별" },
  { key: "quarter", label: "분기" },
  { key: "year", label: "연간" },
];

export interface PeriodFigure {
  label: string;
  /** The period's spending, every status. */
  actual: number;
  /** The year's planned expenses spread evenly over the periods, in whole won. */
  planned: number;
  /** actual ÷ planned, 0 without a plan. */
  rate: number;
}

/**
 * The chosen year's spending per month, quarter or the whole year, beside
 * the year's plan spread evenly. The summary card and the line tables keep
 * the whole year's figures whichever period is chosen. The planned shares
 * are whole won and add up to the year's plan exactly (the remainder goes
 * to the last period); a month outside the year is not counted.
 */
export function periodFigures(
  monthSums: readonly { month: string; amount: number }[],
  year: number,
  period: BudgetPeriod,
  plannedYear: number,
): PeriodFigure[] {
  const count = period === "month" ? 12 : period === "quarter" ? 4 : 1;
  const size = 12 / count;
  const actual = new Array<number>(count).fill(0);
  for (const s of monthSums) {
    if (s.month.slice(0, 4) !== String(year)) continue;
    const m = Number(s.month.slice(5, 7));
    if (!(m >= 1 && m <= 12)) continue;
    actual[Math.floor((m - 1) / size)] += wonOf(s.amount);
  }
  const share = Math.floor(plannedYear / count);
  return actual.map((a, i) => {
    const planned = i === count - 1 ? plannedYear - share * (count - 1) : share;
    const label = period === "month" ? `${i + 1}월` : period === "quarter" ? `${i + 1}분기` : `${year}년`;
    return { label, actual: a, planned, rate: planned > 0 ? a / planned : 0 };
  });
}

export interface BudgetStatus {
  label: string;
  text: string;
  background: string;
}

/** Line status by rate: 초과 above 1, 주의 from 0.9, 집중 from 0.7, else 안정. */
export function budgetStatus(rate: number): BudgetStatus {
  if (rate > 1) return { label: "초과", text: "--status-danger", background: "--red-95" };
  if (rate >= 0.9) return { label: "주의", text: "--status-danger", background: "--red-95" };
  if (rate >= 0.7) return { label: "집중", text: "--status-warning", background: "--status-warning-soft" };
  return { label: "안정", text: "--status-success", background: "--status-success-soft" };
}

/** "주의 · 95%" */
export function budgetStatusChip(rate: number): string {
  return `${budgetStatus(rate).label} · ${Math.round(rate * 100)}%`;
}

/** Lines by rate, highest first (stable for equal rates). */
export function sortByRate(lines: readonly BudgetLine[]): BudgetLine[] {
  return [...lines].sort((a, b) => b.rate - a.rate);
}

export function budgetYears(now: Date): number[] {
  const y = now.getFullYear();
  return Array.from({ length: 11 }, (_, i) => y - 5 + i);
}

// --- The expense list ---------------------------------------------------------------

export function categoryChips(rows: readonly ExpenseEntry[]) {
  return topChips(rows, (r) => r.category);
}

export interface ExpenseFilter {
  queueView: boolean;
  queueItemId: string | null;
  category: string | null;
  search: string;
}

export function visibleExpenses<R extends ExpenseEntry>(rows: readonly R[], filter: ExpenseFilter): R[] {
  const needle = filter.search.toLowerCase();
  return rows.filter((r) => {
    if (filter.queueView) {
      if (!isPendingStatus(r.status)) return false;
      if (filter.queueItemId !== null && r.id !== filter.queueItemId) return false;
    }
    if (filter.category !== null && r.category !== filter.category) return false;
    if (needle !== "" && !(r.vendor ?? "").toLowerCase().includes(needle) && !(r.description ?? "").toLowerCase().includes(needle)) {
      return false;
    }
    return true;
  });
}

/** "결제 완료" for an empty or completed status, else "결제 대기". */
export function expenseStatusLabel(status: string | null | undefined): { text: string; tone: "success" | "warning" } {
  return !status || status === COMPLETED_STATUS ? { text: "결제 완료", tone: "success" } : { text: "결제 대기", tone: "warning" };
}

function previousMonthKey(key: string): string {
  const [y, m] = key.split("-").map(Number);
  return m === 1 ? `${y - 1}-12` : `${y}-${String(m - 1).padStart(2, "0")}`;
}

export interface ExpenseCards {
  monthTotal: number;
  /** "-6.4%" against last month; null when last month has no spending. */
  change: { text: string; rising: boolean } | null;
  waitingTotal: number;
  waitingCount: number;
  topCategory: { name: string; percent: number } | null;
}

export function expenseCards(rows: readonly ExpenseEntry[], now: Date): ExpenseCards {
  const key = todayIso(now).slice(0, 7);
  const prevKey = previousMonthKey(key);
  let monthTotal = 0;
  let previous = 0;
  let waitingTotal = 0;
  let waitingCount = 0;
  const byCategory = new Map<string, number>();
  for (const r of rows) {
    const k = monthKeyOf(r.payment_date);
    const amount = wonOf(r.amount);
    if (k === prevKey) previous += amount;
    if (k !== key) continue;
    monthTotal += amount;
    byCategory.set(r.category, (byCategory.get(r.category) ?? 0) + amount);
    if (r.status && r.status !== COMPLETED_STATUS) {
      waitingTotal += amount;
      waitingCount += 1;
    }
  }
  let change: ExpenseCards["change"] = null;
  if (previous !== 0) {
    const pct = Math.round(((monthTotal - previous) / previous) * 1000) / 10;
    change = { text: `${pct.toFixed(1)}%`, rising: monthTotal > previous };
  }
  let top: ExpenseCards["topCategory"] = null;
  for (const [name, sum] of byCategory) if (!top || sum > (byCategory.get(top.name) ?? 0)) top = { name, percent: 0 };
  if (top) {
    const sum = byCategory.get(top.name) ?? 0;
    top.percent = monthTotal > 0 ? Math.round((sum / monthTotal) * 100) : 0;
  }
  return { monthTotal, change, waitingTotal, waitingCount, topCategory: top };
}

/** "64.5%", or "-" when nothing is planned. */
export function executionRateText(summary: BudgetSummary): string {
  return summary.planned > 0 ? `${(Math.round((summary.actual / summary.planned) * 1000) / 10).toFixed(1)}%` : "-";
}

export interface ExpenseForm {
  category: string;
  sub_category: string;
  amount: string;
  description: string;
  vendor: string;
  payment_method: string;
  payment_date: string;
}

export const EXPENSE_FORM_MESSAGES = {
  badAmount: "금액을 숫자로 입력해 주세요.",
  createFailed: "등록 실패",
  updateFailed: "수정 실패",
  deleteFailed: (error: string) => `삭제하지 못했습니다: ${error}`,
  loadFailed: (error: string) => `지출 내역을 불러오지 못했습니다: ${error}`,
  budgetLoadFailed: (error: string) => `예산 자료를 불러오지 못했습니다: ${error}`,
  budgetDeleteFailed: (error: string) => `예산 항목을 삭제하지 못했습니다: ${error}`,
} as const;

/** The record to save (always completed), or the message stopping the save. */
export function checkExpenseForm(form: ExpenseForm): { data: Record<string, unknown>; error: null } | { data: null; error: string } {
  const amount = Number.parseInt(form.amount, 10);
  if (!Number.isSafeInteger(amount)) return { data: null, error: EXPENSE_FORM_MESSAGES.badAmount };
  return {
    data: {
      category: form.category,
      sub_category: form.sub_category || null,
      amount,
      description: form.description || null,
      vendor: form.vendor || null,
      payment_method: form.payment_method,
      payment_date: form.payment_date,
      status: COMPLETED_STATUS,
    },
    error: null,
  };
}

/**
 * Saving an edited expense always marks it completed; for a pending row
 * that is the same act as "처리 완료", so the same question is asked first.
 * Answers the question, or null when none is needed.
 */
export function expenseEditQuestion(row: { status?: string | null } | null): string | null {
  return row && isPendingStatus(row.status) ? COMPLETE_EXPENSE_CONFIRM : null;
}

export function emptyExpenseForm(now: Date): ExpenseForm {
  return {
    category: EXPENSE_DEPARTMENTS[0].name,
    sub_category: "",
    amount: "",
    description: "",
    vendor: "",
    payment_method: DEFAULT_PAYMENT_METHOD,
    payment_date: todayIso(now),
  };
}

/** The form of a stored row; a department outside the ten is kept as it is. */
export function expenseFormFromRow(row: ExpenseEntry): ExpenseForm {
  return {
    category: row.category,
    sub_category: row.sub_category ?? "",
    amount: String(wonOf(row.amount)),
    description: row.description ?? "",
    vendor: row.vendor ?? "",
    payment_method: row.payment_method || DEFAULT_PAYMENT_METHOD,
    payment_date: (row.payment_date ?? "").slice(0, 10),
  };
}

// --- The budget form ------------------------------------------------------------------

export interface BudgetForm {
  type: "income" | "expense";
  category: string;
  sub_category: string;
  planned_amount: string;
  notes: string;
}

export const EMPTY_BUDGET_FORM: BudgetForm = Object.freeze({ type: "income", category: "", sub_category: "", planned_amount: "", notes: "" });

export const BUDGET_MESSAGES = {
  saveFailed: "저장 실패",
  noCategory: "분류를 선택해 주세요.",
  badAmount: "예산액을 0 이상의 숫자로 입력해 주세요.",
  deleteConfirm: "예산 항목을 삭제하시겠습니까?",
  loading: "데이터를 불러오는 중...",
  emptyExpenseLines: "등록된 분류별 예산 집행 항목이 없어요",
} as const;

/** The line to upsert for a year, or the message stopping the save. */
export function checkBudgetForm(
  form: BudgetForm,
  fiscalYear: number,
): { data: Record<string, unknown>; error: null } | { data: null; error: string } {
  if (form.category === "") return { data: null, error: BUDGET_MESSAGES.noCategory };
  const planned = Number.parseInt(form.planned_amount, 10);
  if (!Number.isSafeInteger(planned) || planned < 0) return { data: null, error: BUDGET_MESSAGES.badAmount };
  return {
    data: {
      fiscal_year: fiscalYear,
      type: form.type,
      category: form.category,
      sub_category: form.type === "expense" && form.sub_category ? form.sub_category : null,
      planned_amount: planned,
      notes: form.notes || null,
    },
    error: null,
  };
}

export interface SummarySegment {
  id: string;
  category: string;
  actual: number;
  /** Width in percent of the planned total. */
  width: number;
  /** Share of the year's actual, in percent. */
  share: number;
  color: string;
}

/** The stacked bar of the summary card: one segment per counted line that has spending. */
export function summarySegments(lines: readonly BudgetLine[]): SummarySegment[] {
  const counted = summaryLines(lines).filter((l) => l.actual > 0);
  const summary = budgetSummary(lines);
  const base = summary.planned > 0 ? summary.planned : 1;
  return counted.map((l) => ({
    id: l.id,
    category: l.sub_category ? `${l.category} · ${l.sub_category}` : l.category,
    actual: l.actual,
    width: (l.actual / base) * 100,
    share: summary.actual > 0 ? (l.actual / summary.actual) * 100 : 0,
    color: budgetColor(l.category),
  }));
}
