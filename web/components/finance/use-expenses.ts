"use client";
// The expense list's rows (a range when both ends are set, else every row)
// and the current year's budget lines for the execution card. A load
// overtaken by a newer one is dropped; a failed load keeps the previous rows
// and says so, and a failed budget read counts as no budget, also said.
import { useCallback, useEffect, useState } from "react";

import { useDb } from "@/components/common/db-provider";
import { useLatestLoad } from "@/components/common/use-latest-load";
import { getBudgets, getExpenses } from "@/lib/finance/data";
import type { BudgetRow, ExpenseRow } from "@/lib/data/rows";
import { errorText } from "@/lib/data/values";
import { EXPENSE_FORM_MESSAGES } from "@/lib/finance/budgets";

export function useExpenses(from: string, to: string) {
  const db = useDb();
  const [rows, setRows] = useState<ExpenseRow[]>([]);
  const [budgets, setBudgets] = useState<BudgetRow[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const latest = useLatestLoad();

  const reload = useCallback(async () => {
    const isLatest = latest();
    setLoading(true);
    try {
      const [expenses, lines] = await Promise.all([
        getExpenses(db, from && to ? { from, to } : null),
        getBudgets(db, new Date().getFullYear()),
      ]);
      if (!isLatest()) return;
      const problems: string[] = [];
      if (expenses.error) problems.push(EXPENSE_FORM_MESSAGES.loadFailed(expenses.error));
      else setRows(expenses.data);
      if (lines.error) problems.push(EXPENSE_FORM_MESSAGES.budgetLoadFailed(lines.error));
      setBudgets(lines.error ? [] : lines.data);
      setError(problems.length > 0 ? problems.join(" · ") : null);
    } catch (err) {
      if (isLatest()) setError(EXPENSE_FORM_MESSAGES.loadFailed(errorText(err)));
    } finally {
      if (isLatest()) setLoading(false);
    }
  }, [db, from, to, latest]);

  useEffect(() => {
    void reload();
  }, [reload]);

  return { rows, budgets, loading, error, reload };
}
