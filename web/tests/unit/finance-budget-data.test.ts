// Expenses, budget lines and the report's reading of the ledger against the
// real SQL bridge: the form's record as written, the year's execution from
// the stored lines and the sums SQLite answers, and the report built from
// SQLite's groups equal to the report built from every row.
import assert from "node:assert/strict";
import { beforeEach, describe, test } from "node:test";

import {
  createExpense,
  getBudgets,
  getDonationKindSums,
  getDonationReportGroups,
  getDonations,
  getExpenseItemSums,
  getExpenseMonthSums,
  getExpenseReportGroups,
  getExpenses,
  updateExpense,
  upsertBudget,
} from "../../lib/finance/data";
import {
  budgetActuals,
  budgetLines,
  budgetStatusChip,
  budgetSummary,
  checkBudgetForm,
  checkExpenseForm,
  emptyExpenseForm,
  expenseEditQuestion,
  expenseFormFromRow,
  periodFigures,
} from "../../lib/finance/budgets";
import { buildFinancialReport } from "../../lib/finance/reports";
import { bridgeExecute, useDataHost } from "../support/data-host";

const h = useDataHost();

async function clear() {
  for (const t of ["giving_transactions", "expenses", "budgets"]) await bridgeExecute(h.host, `DELETE FROM ${t}`);
}

async function expense(category: string, sub: string | null, amount: unknown, date: string, status = "completed") {
  await bridgeExecute(
    h.host,
    "INSERT INTO expenses (id, tenant_id, category, sub_category, amount, payment_date, status) VALUES (lower(hex(randomblob(8))), 'local', ?, ?, ?, ?, ?)",
    [category, sub, amount, date, status],
  );
}

async function gift(purpose: string | null, amount: unknown, date: string, status: string | null = "completed") {
  await bridgeExecute(
    h.host,
    "INSERT INTO giving_transactions (id, tenant_id, amount, purpose, status, transaction_date) VALUES (lower(hex(randomblob(8))), 'local', ?, ?, ?, ?)",
    [amount, purpose, status, date],
  );
}

describe("expense and budget writes", () => {
  beforeEach(clear);

  test("the form writes a completed expense; editing it back from pending asks first and completes it", async () => {
    const form = { ...emptyExpenseForm(new Date(2026, 4, 3)), amount: "35000", sub_category: "도서비", vendor: "서점" };
    const checked = checkExpenseForm(form);
    assert.equal(checked.error, null);
    const created = await createExpense(h.db, checked.data ?? {});
    assert.equal(created.error, null);
    const id = String(created.data?.id);
    assert.deepEqual(
      (await getExpenses(h.db)).data.map((r) => [r.category, r.sub_category, r.amount, r.vendor, r.payment_date, r.status]),
      [["서무부", "도서비", 35000, "서점", "2026-05-03", "completed"]],
    );
    // Marked pending elsewhere (an import or an older version): the edit asks, then completes.
    const pending = (await updateExpense(h.db, id, { status: "pending" })).data;
    assert.ok(pending);
    assert.match(expenseEditQuestion(pending) ?? "", /실제 지출 승인과 확인을 마쳤습니까/);
    const edited = await updateExpense(h.db, id, checkExpenseForm(expenseFormFromRow(pending)).data ?? {});
    assert.equal(edited.data?.status, "completed");
    assert.equal(expenseEditQuestion(edited.data), null);
  });

  test("a department outside the ten survives an unchanged edit", async () => {
    await expense("운영비", null, 1000, "2026-05-01");
    const [row] = (await getExpenses(h.db)).data;
    const saved = await updateExpense(h.db, row.id, checkExpenseForm(expenseFormFromRow(row)).data ?? {});
    assert.equal(saved.data?.category, "운영비");
  });

  test("the budget form's line replaces the line of the same year, type, department and item", async () => {
    const form = { type: "expense" as const, category: "관리부", sub_category: "수리비", planned_amount: "500000", notes: "" };
    assert.equal((await upsertBudget(h.db, checkBudgetForm(form, 2026).data ?? {})).error, null);
    assert.equal((await upsertBudget(h.db, checkBudgetForm({ ...form, planned_amount: "700000", notes: "증액" }, 2026).data ?? {})).error, null);
    assert.equal((await upsertBudget(h.db, checkBudgetForm({ ...form, sub_category: "" }, 2026).data ?? {})).error, null);
    // An income line never carries an item, whatever the form held.
    assert.equal((await upsertBudget(h.db, checkBudgetForm({ ...form, type: "income", category: "십일조" }, 2026).data ?? {})).error, null);
    const rows = (await getBudgets(h.db, 2026)).data;
    assert.deepEqual(
      rows.map((r) => [r.type, r.category, r.sub_category, r.planned_amount, r.notes]),
      [
        ["expense", "관리부", null, 500000, null],
        ["expense", "관리부", "수리비", 700000, "증액"],
        ["income", "십일조", null, 500000, null],
      ],
    );
    for (const [over, error] of [
      [{ category: "" }, "분류를 선택해 주세요."],
      [{ planned_amount: "" }, "예산액을 0 이상의 숫자로 입력해 주세요."],
      [{ planned_amount: "-5" }, "예산액을 0 이상의 숫자로 입력해 주세요."],
    ] as const) {
      assert.equal(checkBudgetForm({ ...form, ...over }, 2026).error, error);
    }
  });
});

describe("the year's execution from the stored lines and SQLite's sums", () => {
  beforeEach(clear);

  test("a department with a whole line and item lines counts once; items stay within their department", async () => {
    for (const [category, sub, planned] of [
      ["서무부", null, 1_000_000],
      ["서무부", "도서비", 200_000],
      ["서무부", "사무용품비", 800_000],
      ["관리부", "소모품비", 100_000],
    ] as const) {
      await upsertBudget(h.db, { fiscal_year: 2026, type: "expense", category, sub_category: sub, planned_amount: planned });
    }
    await upsertBudget(h.db, { fiscal_year: 2026, type: "income", category: "기타헌금", sub_category: null, planned_amount: 100 });
    await expense("서무부", "도서비", 150_000, "2026-02-01");
    await expense("서무부", "사무용품비", 800_000, "2026-03-01", "pending");
    await expense("관리부", "소모품비", 60_000, "2026-03-02");
    await expense("봉사부", "소모품비", 40_000, "2026-03-03");
    await expense("관리부", "소모품비", 999_999, "2025-12-31");
    await gift(null, 30, "2026-01-04");
    await gift(" ", 20, "2026-01-04", "pending");
    await gift("십일조", 500, "2027-01-01");

    const range = { from: "2026-01-01", to: "2026-12-31" };
    const [budgets, kinds, items] = await Promise.all([getBudgets(h.db, 2026), getDonationKindSums(h.db, range), getExpenseItemSums(h.db, range)]);
    assert.equal(kinds.error ?? items.error, null);
    const lines = budgetLines(budgets.data, budgetActuals(kinds.data, items.data));
    const by = (category: string, sub: string | null) => lines.find((l) => l.category === category && l.sub_category === sub);
    assert.equal(by("서무부", null)?.actual, 950_000);
    assert.equal(budgetStatusChip(by("서무부", null)?.rate ?? 0), "주의 · 95%");
    assert.equal(by("관리부", "소모품비")?.actual, 60_000);
    assert.equal(by("기타헌금", null)?.actual, 50);
    assert.deepEqual(budgetSummary(lines), { planned: 1_100_000, actual: 1_010_000, remaining: 90_000, rate: 1_010_000 / 1_100_000 });
  });
});

describe("the budget's period switch", () => {
  beforeEach(clear);

  test("splits the year's spending of every status by month, quarter and year, beside the plan spread in whole won", async () => {
    await expense("서무부", "도서비", 100_000, "2026-01-31");
    await expense("서무부", "도서비", 20_000, "2026-02-01", "pending");
    await expense("관리부", "소모품비", 3_000, "2026-04-01");
    await expense("관리부", "소모품비", 4_000, "2026-12-31");
    await expense("관리부", "소모품비", 999_999, "2025-12-31");
    await expense("관리부", "소모품비", 999_999, "2027-01-01");
    await expense("관리부", "소모품비", 555, "12/05/2026");
    const months = await getExpenseMonthSums(h.db, { from: "2026-01-01", to: "2026-12-31" });
    assert.equal(months.error, null);
    assert.deepEqual(months.data, [
      { month: "2026-01", amount: 100_000 },
      { month: "2026-02", amount: 20_000 },
      { month: "2026-04", amount: 3_000 },
      { month: "2026-12", amount: 4_000 },
    ]);
    const cases = [
      ["month", 12, ["1월", 100_000, 83_333], ["12월", 4_000, 83_337]],
      ["quarter", 4, ["1분기", 120_000, 250_000], ["4분기", 4_000, 250_000]],
      ["year", 1, ["2026년", 127_000, 1_000_000], ["2026년", 127_000, 1_000_000]],
    ] as const;
    for (const [period, count, first, last] of cases) {
      const figures = periodFigures(months.data, 2026, period, 1_000_000);
      assert.equal(figures.length, count, period);
      assert.deepEqual([figures[0].label, figures[0].actual, figures[0].planned], first, period);
      assert.deepEqual([figures[count - 1].label, figures[count - 1].actual, figures[count - 1].planned], last, period);
      // Whichever period is chosen, the periods add up to the year's figures.
      assert.equal(figures.reduce((t, f) => t + f.actual, 0), 127_000, period);
      assert.equal(figures.reduce((t, f) => t + f.planned, 0), 1_000_000, period);
    }
    assert.deepEqual(periodFigures(months.data, 2026, "quarter", 0).map((f) => f.rate), [0, 0, 0, 0]);
  });
});

describe("the report over SQLite's groups", () => {
  beforeEach(clear);

  test("equals the report over every row, exclusions and budget included", async () => {
    for (let i = 0; i < 5; i++) await gift("십일조", 10_000 + i, "2026-03-01");
    await gift("십일조", 70_000, "2026-03-02", "pending");
    await gift("십일조", 70_000, "2026-03-03", "Completed");
    await gift("십일조", 0, "2026-03-04");
    await gift("감사헌금", -5, "2026-03-04");
    await gift("감사헌금", "abc", "2026-03-05");
    await gift(" 감사헌금 ", 3_000, "2026-04-05");
    await gift(null, 1_000, "2026-04-05", null);
    await gift("", 2_000, "2026-04-06");
    await gift("십일조", 1_000, "2026-02-30");
    await gift("십일조", 1_000, "2026-05-01T09:00:00");
    await gift("십일조", 1_000, "2025-12-31");
    await expense("관리부", "수리비", 120_000, "2026-03-10");
    await expense("관리부", null, 30_000, "2026-03-10");
    await expense("서무부", null, 5, "nope");
    await expense("  ", null, 7_000, "2026-04-01");
    await expense("교육부", "교육비", 9_000, "2026-04-01", "draft");
    await upsertBudget(h.db, { fiscal_year: 2026, type: "expense", category: "관리부", sub_category: null, planned_amount: 1_000_000 });
    await upsertBudget(h.db, { fiscal_year: 2026, type: "expense", category: "관리부", sub_category: "수리비", planned_amount: 400_000 });
    await upsertBudget(h.db, { fiscal_year: 2026, type: "expense", category: "차량부", sub_category: "주유비", planned_amount: 50_000 });

    const [rawGifts, rawExpenses, giftGroups, expenseGroups, budgets] = await Promise.all([
      getDonations(h.db),
      getExpenses(h.db),
      getDonationReportGroups(h.db),
      getExpenseReportGroups(h.db),
      getBudgets(h.db, 2026),
    ]);
    assert.equal(giftGroups.error ?? expenseGroups.error, null);
    assert.ok(giftGroups.data.length < rawGifts.data.length, "same-day gifts of a kind arrive as one group");
    const budget = { year: 2026, items: budgets.data };
    for (const period of [
      { start: "2026-01-01", end: "2026-12-31" },
      { start: "2026-03-01", end: "2026-03-31" },
      { start: "2025-12-01", end: "2026-05-01" },
    ]) {
      const fromRows = buildFinancialReport(rawGifts.data, rawExpenses.data, period, budget);
      const fromGroups = buildFinancialReport(giftGroups.data, expenseGroups.data, period, budget);
      assert.deepEqual(fromGroups, fromRows, `${period.start} ~ ${period.end}`);
    }
    const year = buildFinancialReport(giftGroups.data, expenseGroups.data, { start: "2026-01-01", end: "2026-12-31" }, budget);
    assert.ok(year);
    assert.deepEqual(year.totals, { income: 56_010, expense: 157_000, balance: -100_990, donationCount: 8, expenseCount: 3 });
    assert.deepEqual(year.excluded, { pendingDonations: 3, pendingExpenses: 1, invalidDonations: 4, invalidExpenses: 1 });
    assert.deepEqual(year.expenseByCategory.map((c) => [c.name, c.amount, c.count, c.budget]), [
      ["관리부", 150_000, 2, 1_000_000],
      ["미분류", 7_000, 1, null],
      ["차량부", 0, 0, 50_000],
    ]);
  });
});
