"use client";
// A report's figures on screen: the three cards, the "마감 전 확인" box, the
// income and expense tables (with the budget column within one year) and
// the monthly chart.
import Link from "next/link";

import { groupKo } from "@/lib/format";
import { type CategoryEntry, type FinancialReportData, REPORT_MESSAGES, closingNotes, monthBars, ratioText } from "@/lib/finance/reports";

function CategoryTable({ title, entries, total, withBudget }: { title: string; entries: readonly CategoryEntry[]; total: number; withBudget: boolean }) {
  return (
    <section className="rounded-xl border border-line bg-card p-4" aria-label={title} data-report-table={title}>
      <h3 className="mb-2 text-[14px] font-bold text-text">{title}</h3>
      <table className="w-full border-collapse text-[13px]">
        <thead>
          <tr className="border-b border-line text-left text-[12px] text-text-secondary">
            <th className="py-2 font-semibold">항목</th>
            <th className="py-2 text-right font-semibold">금액</th>
            <th className="py-2 text-right font-semibold">비율</th>
            {withBudget ? <th className="py-2 text-right font-semibold">예산 대비</th> : null}
          </tr>
        </thead>
        <tbody>
          {entries.length === 0 ? (
            <tr>
              <td colSpan={withBudget ? 4 : 3} className="py-4 text-center text-text-secondary">
                {REPORT_MESSAGES.emptyCategory}
              </td>
            </tr>
          ) : (
            entries.map((e) => (
              <tr key={e.name} className="border-b border-line-soft text-text" data-report-entry={e.name}>
                <td className="py-2">
                  {e.name} <span className="text-[11px] text-text-tertiary">{groupKo(e.count)}건</span>
                </td>
                <td className="py-2 text-right">{groupKo(e.amount)}원</td>
                <td className="py-2 text-right">{ratioText(e.amount, total)}</td>
                {withBudget ? (
                  <td className="py-2 text-right" title={e.budget == null ? "예산 없음" : `연간 예산 ${groupKo(e.budget)}원`}>
                    {e.budget == null ? "-" : ratioText(e.amount, e.budget)}
                  </td>
                ) : null}
              </tr>
            ))
          )}
        </tbody>
      </table>
    </section>
  );
}

export function ReportFigures({ report, budgetYear }: { report: FinancialReportData; budgetYear: number | null }) {
  const withBudget = report.budgetYear !== null;
  const card = (label: string, amount: number, name: string) => (
    <div className="rounded-xl border border-line bg-card px-4 py-3" data-report-card={name}>
      <div className="text-[12px] text-text-secondary">{label}</div>
      <div className="mt-1 text-[18px] font-bold text-text" data-amount={amount}>
        {groupKo(amount)}원
      </div>
    </div>
  );
  return (
    <div className="flex flex-col gap-4" data-report-figures>
      <div className="grid grid-cols-1 gap-3 md:grid-cols-3">
        {card("기간 수입", report.totals.income, "income")}
        {card("기간 지출", report.totals.expense, "expense")}
        {card("기간 수지", report.totals.balance, "balance")}
      </div>
      <section className="rounded-xl border border-line bg-warning-soft px-4 py-3 text-[13px] text-text" aria-label="마감 전 확인" data-closing-notes>
        <h3 className="mb-1 font-bold">마감 전 확인</h3>
        <ul className="flex flex-col gap-0.5">
          {closingNotes(report, budgetYear).map((n) => (
            <li key={n}>{n}</li>
          ))}
          <li>
            기간과 미확정 거래를 확인한 뒤 보고서를 생성하고{" "}
            <Link href="/dashboard/setup" className="font-semibold text-brand underline">
              설정 → 백업
            </Link>
            에서 외부 사본을 보관하세요.
          </li>
        </ul>
      </section>
      <div className="grid grid-cols-1 gap-4 xl:grid-cols-2">
        <CategoryTable title="수입 내역 (헌금 종류별)" entries={report.incomeByCategory} total={report.totals.income} withBudget={withBudget} />
        <CategoryTable title="지출 내역 (항목별)" entries={report.expenseByCategory} total={report.totals.expense} withBudget={withBudget} />
      </div>
      <section className="rounded-xl border border-line bg-card p-4" aria-label="월별 수입·지출">
        <div className="mb-3 flex items-center justify-between">
          <h3 className="text-[14px] font-bold text-text">월별 수입·지출</h3>
          <span className="text-[12px] text-text-secondary">수입 / 지출 · 원</span>
        </div>
        <div className="flex items-end gap-3 overflow-x-auto pb-1">
          {monthBars(report.monthly).map((m, i) => (
            <div key={m.key} className="flex min-w-[36px] flex-col items-center gap-1">
              <div className="flex h-[170px] items-end gap-0.5">
                <div className="w-3 rounded-t" title={`수입 ${groupKo(report.monthly[i].income)}원`} style={{ height: m.income, background: "var(--color-brand-primary)" }} />
                <div className="w-3 rounded-t" title={`지출 ${groupKo(report.monthly[i].expense)}원`} style={{ height: m.expense, background: "var(--line-default)" }} />
              </div>
              <span className="text-[11px] text-text-secondary">{m.label}</span>
            </div>
          ))}
        </div>
      </section>
    </div>
  );
}
