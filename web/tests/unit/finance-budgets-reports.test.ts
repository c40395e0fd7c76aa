import assert from "node:assert/strict";
import { describe, it } from "node:test";

import {
  type BudgetPlan,
  type ExpenseEntry,
  budgetActuals,
  budgetLines,
  budgetStatusChip,
  budgetSummary,
  budgetSummaryLabel,
  checkExpenseForm,
  executionRateText,
  expenseCards,
  expenseEditQuestion,
  summarySegments,
  visibleExpenses,
} from "../../lib/finance/budgets";
import {
  type ReportPeriodInput,
  budgetYearOf,
  buildFinancialReport,
  closingNotes,
  periodUsable,
  ratioText,
  reportPeriod,
} from "../../lib/finance/reports";
import { renderFinancialReportHtml } from "../../components/finance/report-document";

function budget(id: string, type: string, category: string, sub: string | null, planned: unknown): BudgetPlan {
  return { id, fiscal_year: 2026, type, category, sub_category: sub, planned_amount: planned };
}

function expense(category: string, sub: string | null, amount: number, over: Partial<ExpenseEntry> = {}): ExpenseEntry {
  return { id: `${category}-${sub}-${amount}`, category, sub_category: sub, amount, payment_date: "2026-05-10", status: "completed", ...over };
}

describe("budget execution", () => {
  const expenses = [
    expense("관리부", "소모품비", 100_000),
    expense("봉사부", "소모품비", 40_000),
    expense("서무부", "도서비", 150_000),
    expense("서무부", "사무용품비", 800_000, { status: "pending" }),
    expense("서무부", null, 0),
  ];
  const donations = [{ purpose: "십일조", amount: 900_000 }, { purpose: "", amount: 5 }];

  it("counts an item only within its department, pending rows included", () => {
    const lines = budgetLines(
      [budget("1", "expense", "관리부", "소모품비", 200_000), budget("2", "expense", "봉사부", "소모품비", 40_000), budget("3", "income", "기타헌금", null, 10)],
      budgetActuals(donations, expenses),
    );
    assert.deepEqual(lines.map((l) => [l.category, l.actual, l.rate]), [
      ["관리부", 100_000, 0.5],
      ["봉사부", 40_000, 1],
      ["기타헌금", 5, 0.5],
    ]);
    assert.equal(budgetStatusChip(lines[1].rate), "주의 · 100%");
  });

  it("does not count a department twice when it has a whole line and item lines", () => {
    const lines = budgetLines(
      [
        budget("w", "expense", "서무부", null, 1_000_000),
        budget("i1", "expense", "서무부", "도서비", 200_000),
        budget("i2", "expense", "서무부", "사무용품비", 800_000),
        budget("k", "expense", "관리부", "소모품비", 100_000),
      ],
      budgetActuals([], expenses),
    );
    assert.deepEqual(lines.map((l) => l.actual), [950_000, 150_000, 800_000, 100_000]);
    assert.equal(budgetStatusChip(lines[0].rate), "주의 · 95%");
    assert.deepEqual(budgetSummary(lines), { planned: 1_100_000, actual: 1_050_000, remaining: 50_000, rate: 1_050_000 / 1_100_000 });
    assert.equal(executionRateText(budgetSummary(lines)), "95.5%");
    // The summary card's bar shows the whole-department line, not its items again.
    assert.deepEqual(
      summarySegments(lines).map((s) => [s.category, s.actual, Math.round(s.width * 10) / 10, Math.round(s.share)]),
      [
        ["서무부", 950_000, 86.4, 90],
        ["관리부 · 소모품비", 100_000, 9.1, 10],
      ],
    );
  });

  const statuses: Array<[number, string]> = [
    [0, "안정 · 0%"],
    [0.69, "안정 · 69%"],
    [0.7, "집중 · 70%"],
    [0.9, "주의 · 90%"],
    [1, "주의 · 100%"],
    [1.01, "초과 · 101%"],
  ];
  for (const [rate, chip] of statuses) {
    it(`rate ${rate} reads ${chip}`, () => assert.equal(budgetStatusChip(rate), chip));
  }

  it("gives a line planned at 0 the rate 0 and an empty plan the rate text -", () => {
    const [line] = budgetLines([budget("z", "expense", "관리부", null, 0)], budgetActuals([], expenses));
    assert.equal(line.rate, 0);
    assert.equal(executionRateText(budgetSummary([])), "-");
    assert.equal(budgetSummaryLabel(2026), "2026년 전체 예산");
  });
});

describe("expense list", () => {
  const now = new Date(2026, 4, 20);
  const rows = [
    expense("관리부", "수리비", 60_000, { payment_date: "2026-05-01", vendor: "철물점" }),
    expense("서무부", null, 40_000, { payment_date: "2026-05-02", status: "pending", description: "Paper" }),
    expense("서무부", null, 200_000, { payment_date: "2026-04-30" }),
  ];

  it("computes the month cards with the change against last month", () => {
    assert.deepEqual(expenseCards(rows, now), {
      monthTotal: 100_000,
      change: { text: "-50.0%", rising: false },
      waitingTotal: 40_000,
      waitingCount: 1,
      topCategory: { name: "관리부", percent: 60 },
    });
    assert.equal(expenseCards(rows.slice(0, 2), now).change, null);
  });

  it("filters the queue, the category and the search", () => {
    const f = { queueView: false, queueItemId: null, category: null, search: "" };
    assert.equal(visibleExpenses(rows, { ...f, queueView: true }).length, 1);
    assert.equal(visibleExpenses(rows, { ...f, category: "서무부" }).length, 2);
    assert.equal(visibleExpenses(rows, { ...f, search: "paper" }).length, 1);
    assert.equal(visibleExpenses(rows, { ...f, search: "철물" }).length, 1);
  });

  it("asks before an edit completes a pending expense", () => {
    assert.match(expenseEditQuestion({ status: " Pending" }) ?? "", /실제 지출 승인과 확인을 마쳤습니까/);
    assert.equal(expenseEditQuestion({ status: "completed" }), null);
    assert.equal(checkExpenseForm({ category: "관리부", sub_category: "", amount: "x", description: "", vendor: "", payment_method: "현금", payment_date: "2026-05-01" }).error, "금액을 숫자로 입력해 주세요.");
    assert.deepEqual(
      checkExpenseForm({ category: "관리부", sub_category: "", amount: "5000", description: "", vendor: "", payment_method: "현금", payment_date: "2026-05-01" }).data,
      { category: "관리부", sub_category: null, amount: 5000, description: null, vendor: null, payment_method: "현금", payment_date: "2026-05-01", status: "completed" },
    );
  });
});

describe("report periods (frozen today)", () => {
  const input: ReportPeriodInput = { year: 2026, month: "2026-12", recentMonths: 6, customStart: "2026-03-01", customEnd: "2026-02-01" };
  const cases: Array<[string, Parameters<typeof reportPeriod>[0], Partial<ReportPeriodInput>, string, { start: string; end: string; title: string }]> = [
    ["year capped on 14 December", "year", {}, "2026-12-14", { start: "2026-01-01", end: "2026-12-14", title: "2026년 재정보고서 (12월 14일까지)" }],
    ["a past year", "year", { year: 2025 }, "2026-12-14", { start: "2025-01-01", end: "2025-12-31", title: "2025년 재정보고서" }],
    ["month capped", "month", {}, "2026-12-14", { start: "2026-12-01", end: "2026-12-14", title: "2026년 12월 재정보고서 (14일까지)" }],
    ["leap February", "month", { month: "2028-02" }, "2028-06-01", { start: "2028-02-01", end: "2028-02-29", title: "2028년 2월 재정보고서" }],
    ["recent 6 in December", "recent", {}, "2026-12-31", { start: "2026-07-01", end: "2026-12-31", title: "2026-07-01 ~ 2026-12-31 재정보고서" }],
    ["recent 12 across years", "recent", { recentMonths: 12 }, "2026-03-05", { start: "2025-04-01", end: "2026-03-05", title: "2025-04-01 ~ 2026-03-05 재정보고서" }],
    ["recent 1", "recent", { recentMonths: 1 }, "2026-01-09", { start: "2026-01-01", end: "2026-01-09", title: "2026-01-01 ~ 2026-01-09 재정보고서" }],
    ["custom capped by today", "custom", { customStart: "2026-01-01", customEnd: "2026-12-31" }, "2026-06-30", { start: "2026-01-01", end: "2026-06-30", title: "2026-01-01 ~ 2026-06-30 재정보고서" }],
  ];
  for (const [name, kind, over, today, expected] of cases) {
    it(name, () => assert.deepEqual(reportPeriod(kind, { ...input, ...over }, today), expected));
  }

  it("refuses a custom period ending before it starts or starting after today", () => {
    assert.equal(periodUsable(reportPeriod("custom", input, "2026-12-14")), false);
    assert.equal(periodUsable(reportPeriod("custom", { ...input, customStart: "2027-01-01", customEnd: "2027-02-01" }, "2026-12-14")), false);
    assert.equal(periodUsable(reportPeriod("custom", { ...input, customEnd: "" }, "2026-12-14")), false);
  });

  it("has a budget year only within one calendar year", () => {
    assert.equal(budgetYearOf(reportPeriod("year", input, "2026-12-14")), 2026);
    assert.equal(budgetYearOf(reportPeriod("recent", input, "2026-03-05")), null);
  });
});

describe("financial report figures and document", () => {
  const donations = [
    { transaction_date: "2026-03-01", amount: 300_000, status: "completed", purpose: "십일조" },
    { transaction_date: "2026-03-08", amount: 100_000, status: "completed", purpose: "" },
    { transaction_date: "2026-04-01", amount: 50_000, status: "completed", purpose: "A<&>" },
    { transaction_date: "2026-03-02", amount: 70_000, status: "pending", purpose: "십일조" },
    { transaction_date: "2026-03-03", amount: 70_000, status: "Completed", purpose: "십일조" },
    { transaction_date: "2026-03-04", amount: 0, status: "completed", purpose: "십일조" },
    { transaction_date: "2026-02-30", amount: 10, status: "completed", purpose: "십일조" },
    { transaction_date: "2025-12-31", amount: 10, status: "completed", purpose: "십일조" },
  ];
  const expenses = [
    { payment_date: "2026-03-10", amount: 120_000, status: "completed", category: "관리부" },
    { payment_date: "2026-04-10", amount: 30_000, status: "completed", category: "" },
    { payment_date: "nope", amount: 5, status: "completed", category: "관리부" },
  ];
  const period = { start: "2026-03-01", end: "2026-04-30" };

  it("counts completed rows with a valid date and an amount above 0, naming the rest", () => {
    const report = buildFinancialReport(donations, expenses, period, null);
    assert.ok(report);
    assert.deepEqual(report.totals, { income: 450_000, expense: 150_000, balance: 300_000, donationCount: 3, expenseCount: 2 });
    assert.deepEqual(report.excluded, { pendingDonations: 2, pendingExpenses: 0, invalidDonations: 2, invalidExpenses: 1 });
    assert.deepEqual(report.monthly, [
      { key: "2026-03", income: 400_000, expense: 120_000 },
      { key: "2026-04", income: 50_000, expense: 30_000 },
    ]);
    assert.deepEqual(report.incomeByCategory.map((c) => [c.name, c.amount, c.count]), [
      ["십일조", 300_000, 1],
      ["기타헌금", 100_000, 1],
      ["A<&>", 50_000, 1],
    ]);
    assert.deepEqual(report.expenseByCategory.map((c) => c.name), ["관리부", "미분류"]);
    assert.equal(report.budgetYear, null);
    assert.equal(buildFinancialReport(donations, expenses, { start: "2026-05-01", end: "2026-04-01" }, null), null);
  });

  it("compares with the year's budget, a department counted once, and lists planned categories without spending", () => {
    const lines = [
      budget("w", "expense", "관리부", null, 1_000_000),
      budget("i", "expense", "관리부", "수리비", 400_000),
      budget("e", "expense", "교육부", "교육비", 200_000),
      budget("b", "expense", "교육부", "유치부", "x"),
      budget("t", "income", "십일조", null, 3_000_000),
    ];
    const report = buildFinancialReport(donations, expenses, period, { year: 2026, items: lines });
    assert.ok(report);
    assert.equal(report.budgetYear, 2026);
    assert.deepEqual(report.expenseByCategory.map((c) => [c.name, c.amount, c.count, c.budget]), [
      ["관리부", 120_000, 1, 1_000_000],
      ["미분류", 30_000, 1, null],
      ["교육부", 0, 0, 200_000],
    ]);
    assert.equal(report.incomeByCategory[0].budget, 3_000_000);
    // A budget of another year or without lines is not used.
    assert.equal(buildFinancialReport(donations, expenses, period, { year: 2025, items: lines })?.budgetYear, null);
    const none = buildFinancialReport(donations, expenses, period, { year: 2026, items: [] });
    assert.ok(none);
    assert.deepEqual(closingNotes(none, 2026).at(-1), "2026년 예산이 입력되어 있지 않아 예산 대비는 표시하지 않습니다.");
  });

  it("writes ratios with one decimal and escapes names in the document", () => {
    assert.equal(ratioText(1, 3), "33.3%");
    assert.equal(ratioText(5, 0), "-");
    const report = buildFinancialReport(donations, expenses, period, null);
    assert.ok(report);
    const html = renderFinancialReportHtml(report, "2026 <보고서>", "2026. 4. 30. 오후 3:00:00");
    assert.ok(html.startsWith('<div class="financial-report-document"><style>'));
    assert.ok(html.includes("2026 &lt;보고서&gt;") && !html.includes("<보고서>"));
    assert.ok(html.includes("<h1>2026 &lt;보고서&gt;</h1>"));
    assert.ok(html.includes("<td>A&lt;&amp;&gt;</td>"));
    assert.ok(!html.includes("A<&>"));
    assert.ok(html.includes('<span>기간 수입 (3건)</span><strong>450,000원</strong>'));
    assert.ok(html.includes("미확정 제외 2건 · 유효하지 않은 날짜/금액 제외 3건"));
    assert.ok(html.includes('<td class="amount">66.7%</td>'));
  });
});
