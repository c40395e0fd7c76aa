"use client";
// The expenses tab ("지출 관리"): the cards, the toolbar (search, category
// chips, date range, 지출 등록), the form and the table; in a review queue
// the banner and only the pending rows. Load and delete failures show above
// the table; a failed load keeps the previous rows.
import { Plus } from "lucide-react";
import { useCallback, useMemo, useState } from "react";

import { Button } from "@/components/common/button";
import { controlClass } from "@/components/common/field";
import { DateRange } from "@/components/common/date-range";
import { FilterChips } from "@/components/common/filter-chips";
import { useDb } from "@/components/common/db-provider";
import { deleteExpense } from "@/lib/finance/data";
import type { ExpenseRow } from "@/lib/data/rows";
import { errorText } from "@/lib/data/values";
import { confirmDialog } from "@/lib/dialogs";
import { formatKrw } from "@/lib/format";
import {
  EXPENSE_FORM_MESSAGES,
  type ExpenseForm as Form,
  budgetActuals,
  budgetLines,
  budgetSummary,
  categoryChips,
  emptyExpenseForm,
  expenseCards,
  expenseFormFromRow,
  visibleExpenses,
} from "@/lib/finance/budgets";
import { LEDGER_MESSAGES, queueBanner } from "@/lib/finance/ledger";
import { sumWon } from "@/lib/finance/money";

import { ExpenseCards } from "./expense-cards";
import { ExpenseForm } from "./expense-form";
import { ExpenseTable } from "./expense-table";
import { useCompletePending } from "./use-complete-pending";
import { useExpenses } from "./use-expenses";
import { ErrorNote } from "@/components/common/error-note";

export function ExpensesTab({
  queueView,
  queueItemId,
  onClearQueue,
}: {
  queueView: boolean;
  queueItemId: string | null;
  onClearQueue: () => void;
}) {
  const db = useDb();
  const [from, setFrom] = useState("");
  const [to, setTo] = useState("");
  const [category, setCategory] = useState<string | null>(null);
  const [search, setSearch] = useState("");
  const [form, setForm] = useState<{ initial: Form; editing: ExpenseRow | null; seq: number } | null>(null);
  const [deleteError, setDeleteError] = useState<string | null>(null);
  const { rows, budgets, loading, error, reload } = useExpenses(from, to);
  const { complete, busy } = useCompletePending("expense", reload);

  const cards = useMemo(() => expenseCards(rows, new Date()), [rows]);
  const summary = useMemo(() => {
    const year = String(new Date().getFullYear());
    const ofYear = rows.filter((r) => (r.payment_date ?? "").startsWith(year));
    return budgetSummary(budgetLines(budgets, budgetActuals([], ofYear)));
  }, [rows, budgets]);
  const chips = useMemo(() => categoryChips(rows), [rows]);
  const visible = useMemo(() => visibleExpenses(rows, { queueView, queueItemId, category, search }), [rows, queueView, queueItemId, category, search]);
  const total = sumWon(visible, (r) => r.amount);

  const openForm = (initial: Form, editing: ExpenseRow | null) => setForm((f) => ({ initial, editing, seq: (f?.seq ?? 0) + 1 }));

  const onDelete = useCallback(
    async (id: string) => {
      if (!(await confirmDialog("정말 삭제하시겠습니까?", { title: "지출 내역 삭제" }))) return;
      try {
        const answer = await deleteExpense(db, id);
        if (answer.error) return setDeleteError(EXPENSE_FORM_MESSAGES.deleteFailed(answer.error));
        setDeleteError(null);
      } catch (err) {
        return setDeleteError(EXPENSE_FORM_MESSAGES.deleteFailed(errorText(err)));
      }
      await reload();
    },
    [db, reload],
  );

  return (
    <div className="flex flex-col gap-4" data-expenses-tab={queueView ? "queue" : "list"}>
      {queueView ? (
        <div className="flex items-center justify-between rounded-lg bg-warning-soft px-4 py-2" role="status">
          <span className="text-[13px] font-semibold text-text" data-queue-banner>
            {queueBanner("expenses", queueItemId)}
          </span>
          <Button onClick={onClearQueue} data-show-all>
            {LEDGER_MESSAGES.showAll}
          </Button>
        </div>
      ) : (
        <ExpenseCards cards={cards} summary={summary} />
      )}

      <div className="flex flex-wrap items-center gap-2">
        <input
          className={`${controlClass} max-w-[220px]`}
          placeholder="거래처·내용으로 검색"
          aria-label="거래처·내용으로 검색"
          value={search}
          onChange={(e) => setSearch(e.target.value)}
        />
        <FilterChips label="지출 분류" chips={chips} value={category} onChange={setCategory} />
        <DateRange from={from} to={to} onFrom={setFrom} onTo={setTo} />
        <Button variant="primary" className="ml-auto" onClick={() => (form ? setForm(null) : openForm(emptyExpenseForm(new Date()), null))} data-new-expense>
          <Plus size={14} aria-hidden /> 지출 등록
        </Button>
      </div>

      {form ? (
        <ExpenseForm
          key={form.seq}
          initial={form.initial}
          editing={form.editing}
          onCancel={() => setForm(null)}
          onSaved={() => {
            setForm(null);
            void reload();
          }}
        />
      ) : null}

      <ErrorNote errors={[error, deleteError]} data-expense-error />

      <div className="overflow-x-auto rounded-xl border border-line bg-card">
        {loading && rows.length === 0 ? (
          <p role="status" className="px-3 py-6 text-center text-[13px] text-text-secondary">
            데이터를 불러오는 중...
          </p>
        ) : (
          <ExpenseTable
            rows={visible}
            queueView={queueView}
            completing={busy}
            onComplete={(id) => void complete(id)}
            onEdit={(row) => openForm(expenseFormFromRow(row), row)}
            onDelete={(id) => void onDelete(id)}
          />
        )}
        <div className="flex justify-end gap-2 border-t border-line px-3 py-2 text-[13px]">
          <span className="text-text-secondary">보이는 행 합계</span>
          <span className="font-bold text-text" data-visible-total={total}>
            {formatKrw(total)}
          </span>
        </div>
      </div>
    </div>
  );
}
