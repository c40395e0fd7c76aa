"use client";
// A table of budget lines, highest execution rate first: the category chip
// (with its item), the rate, the status chip, actual against planned, a
// delete button and a bar in the category's colour.
import { Trash2 } from "lucide-react";

import { IconButton } from "@/components/common/icon-button";
import { formatKrw } from "@/lib/format";
import { type BudgetLine, budgetStatus, budgetStatusChip, sortByRate } from "@/lib/finance/budgets";
import { budgetColor } from "@/lib/finance/vocabulary";

export function BudgetLinesTable({
  title,
  lines,
  empty,
  onDelete,
}: {
  title: string;
  lines: readonly BudgetLine[];
  empty: string;
  onDelete: (id: string) => void;
}) {
  return (
    <section className="rounded-xl border border-line bg-card p-4" aria-label={title} data-budget-lines={title}>
      <div className="mb-3 flex items-center justify-between">
        <h3 className="text-[14px] font-bold text-text">{title}</h3>
        <span className="text-[12px] text-text-secondary">집행률 순</span>
      </div>
      {lines.length === 0 ? (
        <p className="py-4 text-center text-[13px] text-text-secondary">{empty}</p>
      ) : (
        <ul className="flex flex-col gap-3">
          {sortByRate(lines).map((l) => {
            const status = budgetStatus(l.rate);
            return (
              <li key={l.id} data-budget-line={l.sub_category ? `${l.category} · ${l.sub_category}` : l.category}>
                <div className="flex flex-wrap items-center gap-2 text-[13px]">
                  <span className="rounded-full bg-fill px-2 py-0.5 text-[12px] text-text">
                    {l.category}
                    {l.sub_category ? ` · ${l.sub_category}` : ""}
                  </span>
                  <span className="text-text-secondary">지출 {Math.round(l.rate * 100)}%</span>
                  <span
                    className="rounded-full px-2 py-0.5 text-[12px] font-semibold"
                    style={{ background: `var(${status.background})`, color: `var(${status.text})` }}
                    data-budget-status
                  >
                    {budgetStatusChip(l.rate)}
                  </span>
                  <span className="ml-auto font-semibold text-text" data-budget-actual={l.actual}>
                    {formatKrw(l.actual)} <span className="font-normal text-text-secondary">/ {formatKrw(l.planned)}</span>
                  </span>
                  <IconButton icon={Trash2} size={15} label="삭제" tone="danger" onClick={() => onDelete(l.id)} />
                </div>
                <div className="mt-1.5 h-1.5 overflow-hidden rounded-full bg-fill">
                  <div className="h-full rounded-full" style={{ width: `${Math.min(l.rate * 100, 100)}%`, background: `var(${budgetColor(l.category)})` }} />
                </div>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
