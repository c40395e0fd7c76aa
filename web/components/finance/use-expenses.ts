"use client";
// The expense list's rows (a range when both ends are set, else every row)
// and the current year's budget lines for the execution card. A load
// overtaken by a newer one is dropped; a failed load keeps the previous rows
// and says so, and a failed budget read counts as no budget, also said.
import { useCallback, useEffect, useRef, useState } from "react";

import { useDb } from "@/components/common/db-provider";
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
  const seq = useRef(0);

  const reload = useCallback(async () => {
    const mine = ++seq.current;
    setLoading(true);
    try {
      const [expenses, lines] = await Promise.all([
        getExpenses(db, from && to ? { from, to } : null),
        getBudgets(db, new Date().getFullYear()),
      ]);
      if (mine !== seq.current) return;
      const problems: string[] = [];
      if (expenses.error) problems.push(EXPENSE_FORM_MESSAGES.loadFailed(expenses.error));
      else setRows(expenses.data);
      if (lines.error) problems.push(EXPENSE_FORM_MESSAGES.budgetLoadFailed(lines.error));
      setBudgets(lines.error ? [] : lines.data);
      setError(problems.length > 0 ? problems.join(" · ") : null);
    } catch (err) {
      if (mine === seq.current) setError(EXPENSE_FORM_MESSAGES.loadFailed(errorText(err)));
    } finally {
      if (mine === seq.current) setLoading(false);
    }
  }, [db, from, to]);

  useEffect(() => {
    void reload();
    return () => {
      seq.current += 1;
    };
  }, [reload]);

  return { rows, budgets, loading, error, reload };
}
