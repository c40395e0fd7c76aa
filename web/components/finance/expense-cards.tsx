"use client";
// The expense list's four cards: this month's spending with the change
// against last month, the pending payments, the year's budget execution
// and the largest category of the month.
import { ArrowDown, ArrowUp } from "lucide-react";

import { formatKrwShort, groupKo } from "@/lib/format";
import { type BudgetSummary, type ExpenseCards as Cards, executionRateText } from "@/lib/finance/budgets";

function Card({ label, value, name, children }: { label: string; value: string; name: string; children?: React.ReactNode }) {
  return (
    <div className="rounded-xl border border-line bg-card px-4 py-3" data-expense-card={name}>
      <div className="text-[12px] text-text-secondary">{label}</div>
      <div className="mt-1 text-[18px] font-bold text-text" data-value>
        {value}
      </div>
      <div className="mt-0.5 text-[12px] text-text-secondary">{children}</div>
    </div>
  );
}

export function ExpenseCards({ cards, summary }: { cards: Cards; summary: BudgetSummary }) {
  return (
    <section className="grid grid-cols-2 gap-3 lg:grid-cols-4" aria-label="지출 요약" data-expense-cards>
      <Card label="이번 달 지출" value={formatKrwShort(cards.monthTotal)} name="month">
        {cards.change ? (
          <span className={`inline-flex items-center gap-0.5 ${cards.change.rising ? "text-danger" : "text-success"}`}>
            {cards.change.rising ? <ArrowUp size={12} aria-hidden /> : <ArrowDown size={12} aria-hidden />}
            {cards.change.text} 전월 대비
          </span>
        ) : null}
      </Card>
      <Card label="결제 대기" value={cards.waitingTotal === 0 ? "0원" : formatKrwShort(cards.waitingTotal)} name="waiting">
        확인 필요 {cards.waitingCount}건
      </Card>
      <Card label="예산 대비 집행률" value={executionRateText(summary)} name="execution">
        ₩{groupKo(summary.actual)} / {groupKo(summary.planned)}
      </Card>
      <Card label="최대 분류" value={cards.topCategory?.name ?? "-"} name="top">
        전체의 {cards.topCategory?.percent ?? 0}%
      </Card>
    </section>
  );
}
