"use client";
// The period switch of the budget tab ("월별 / 분기 / 연간", monthly by
// default) and the year's spending per chosen period beside the plan spread
// evenly. The summary card and the line tables above keep the whole year's
// figures whichever period is chosen.
import { useMemo } from "react";

import { formatKrw } from "@/lib/format";
import { BUDGET_PERIODS, type BudgetPeriod, periodFigures } from "@/lib/finance/budgets";
import type { MonthSum } from "@/lib/finance/data";

export function BudgetPeriodSwitch({ value, onChange }: { value: BudgetPeriod; onChange: (p: BudgetPeriod) => void }) {
  return (
    <div role="radiogroup" aria-label="집계 단위" className="inline-flex w-fit gap-1 rounded-lg bg-fill p-1" data-budget-period={value}>
      {BUDGET_PERIODS.map((p) => (
        <button
          key={p.key}
          type="button"
          role="radio"
          aria-checked={value === p.key}
          onClick={() => onChange(p.key)}
          className={`rounded-md px-3 py-1 text-[13px] font-semibold ${value === p.key ? "bg-card text-text shadow-sm" : "text-text-secondary hover:text-text"}`}
        >
          {p.label}
        </button>
      ))}
    </div>
  );
}

export function BudgetPeriodTable({ months, year, period, planned }: { months: readonly MonthSum[]; year: number; period: BudgetPeriod; planned: number }) {
  const figures = useMemo(() => periodFigures(months, year, period, planned), [months, year, period, planned]);
  return (
    <section className="rounded-xl border border-line bg-card p-4" aria-label="기간별 지출" data-budget-periods={period}>
      <h3 className="mb-2 text-[14px] font-bold text-text">기간별 지출</h3>
      <div className="overflow-x-auto">
        <table className="w-full min-w-[420px] text-[13px]">
          <thead>
            <tr className="border-b border-line text-left text-[12px] text-text-secondary">
              <th className="py-1.5 font-semibold">기간</th>
              <th className="py-1.5 text-right font-semibold">지출</th>
              <th className="py-1.5 text-right font-semibold">예산 (균등 배분)</th>
              <th className="py-1.5 text-right font-semibold">집행률</th>
            </tr>
          </thead>
          <tbody>
            {figures.map((f) => (
              <tr key={f.label} className="border-b border-line last:border-0" data-period-row={f.label} data-actual={f.actual}>
                <td className="py-1.5 text-text">{f.label}</td>
                <td className="py-1.5 text-right text-text">{formatKrw(f.actual)}</td>
                <td className="py-1.5 text-right text-text-secondary">{formatKrw(f.planned)}</td>
                <td className="py-1.5 text-right text-text-secondary">{f.planned > 0 ? `${Math.round(f.rate * 100)}%` : "-"}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </section>
  );
}
