"use client";
// The budget tab ("예산 관리"): the year's choice, the period switch
// (월별 / 분기 / 연간), the execution summary card with its stacked bar, the
// year's spending per chosen period, the line form and the tables of expense
// and income lines with their actuals. A department with both a whole line and
// item lines counts once in the summary (see lib/finance/budgets.ts).
import { Plus } from "lucide-react";
import { useState } from "react";

import { Button } from "@/components/common/button";
import { controlClass } from "@/components/common/field";
import { useDb } from "@/components/common/db-provider";
import { deleteBudget } from "@/lib/finance/data";
import { errorText } from "@/lib/data/values";
import { confirmDialog } from "@/lib/dialogs";
import { formatKrw } from "@/lib/format";
import { BUDGET_MESSAGES, type BudgetPeriod, EXPENSE_FORM_MESSAGES, budgetSummaryLabel, budgetYears, summarySegments } from "@/lib/finance/budgets";

import { BudgetForm } from "./budget-form";
import { BudgetPeriodSwitch, BudgetPeriodTable } from "./budget-periods";
import { BudgetLinesTable } from "./budget-lines-table";
import { useBudgetYear } from "./use-budget-year";
import { ErrorNote } from "@/components/common/error-note";

const YEARS = budgetYears(new Date());

export function BudgetTab() {
  const db = useDb();
  const [year, setYear] = useState(() => new Date().getFullYear());
  const [formOpen, setFormOpen] = useState(false);
  const [formSeq, setFormSeq] = useState(0);
  const [deleteError, setDeleteError] = useState<string | null>(null);
  const [period, setPeriod] = useState<BudgetPeriod>("month");
  const { lines, summary, months, loading, error, reload } = useBudgetYear(year);

  const onDelete = async (id: string) => {
    if (!(await confirmDialog(BUDGET_MESSAGES.deleteConfirm, { title: "예산 항목 삭제" }))) return;
    try {
      const answer = await deleteBudget(db, id);
      if (answer.error) return setDeleteError(EXPENSE_FORM_MESSAGES.budgetDeleteFailed(answer.error));
      setDeleteError(null);
    } catch (err) {
      return setDeleteError(EXPENSE_FORM_MESSAGES.budgetDeleteFailed(errorText(err)));
    }
    await reload();
  };

  const segments = summarySegments(lines);
  return (
    <div className="flex flex-col gap-4" data-budget-tab data-year={year}>
      <div className="flex flex-wrap items-center gap-2">
        <select aria-label="예산 연도" className={`${controlClass} w-[120px]`} value={year} onChange={(e) => setYear(Number(e.target.value))} data-budget-year>
          {YEARS.map((y) => (
            <option key={y} value={y}>
              {y}년
            </option>
          ))}
        </select>
        <BudgetPeriodSwitch value={period} onChange={setPeriod} />
        <Button
          variant="primary"
          className="ml-auto"
          onClick={() => {
            setFormOpen((o) => !o);
            setFormSeq((s) => s + 1);
          }}
          data-new-budget
        >
          <Plus size={14} aria-hidden /> 예산 편성
        </Button>
      </div>

      {formOpen ? (
        <BudgetForm
          key={formSeq}
          year={year}
          onCancel={() => setFormOpen(false)}
          onSaved={() => {
            setFormOpen(false);
            void reload();
          }}
        />
      ) : null}

      <ErrorNote errors={[error, deleteError]} data-budget-error />

      {loading && lines.length === 0 ? (
        <p role="status" className="py-6 text-center text-[13px] text-text-secondary">
          {BUDGET_MESSAGES.loading}
        </p>
      ) : (
        <>
          <section className="rounded-xl border border-line bg-card p-4" aria-label="예산 집행 요약" data-budget-summary>
            <div className="text-[12px] text-text-secondary" data-summary-label>
              {budgetSummaryLabel(year)}
            </div>
            <div className="mt-1 text-[20px] font-bold text-text" data-summary-actual={summary.actual}>
              {formatKrw(summary.actual)} <span className="text-[14px] font-normal text-text-secondary">/ {formatKrw(summary.planned)}</span>
            </div>
            <div className="mt-0.5 text-[12px] text-text-secondary">
              잔여 {formatKrw(Math.max(0, summary.remaining))} · 집행률 {Math.round(summary.rate * 100)}%
            </div>
            <div className="mt-3 flex h-2.5 overflow-hidden rounded-full bg-fill" aria-hidden>
              {segments.map((s) => (
                <div key={s.id} title={`${s.category} · ${formatKrw(s.actual)}`} style={{ width: `${s.width}%`, background: `var(${s.color})` }} />
              ))}
            </div>
            {segments.length > 0 ? (
              <ul className="mt-2 flex flex-wrap gap-x-3 gap-y-1 text-[12px] text-text-secondary">
                {segments.map((s) => (
                  <li key={s.id} className="flex items-center gap-1">
                    <span className="h-2 w-2 rounded-full" style={{ background: `var(${s.color})` }} />
                    {s.category} {Math.round(s.share)}%
                  </li>
                ))}
              </ul>
            ) : null}
          </section>
          <BudgetPeriodTable months={months} year={year} period={period} planned={summary.planned} />
          <BudgetLinesTable
            title="분류별 예산 집행"
            lines={lines.filter((l) => l.type === "expense")}
            empty={BUDGET_MESSAGES.emptyExpenseLines}
            onDelete={(id) => void onDelete(id)}
          />
          {lines.some((l) => l.type === "income") ? (
            <BudgetLinesTable title="수입 예산 (헌금)" lines={lines.filter((l) => l.type === "income")} empty="" onDelete={(id) => void onDelete(id)} />
          ) : null}
        </>
      )}
    </div>
  );
}
