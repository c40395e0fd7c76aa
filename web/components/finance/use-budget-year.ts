"use client";
// One year's budget lines with their actuals: the lines, the year's gifts
// summed per kind, the year's expenses summed per department and item and
// per month (SQLite sums them; every status counts). A failed read empties its part
// and is said; only the latest year's answers apply.
import { useCallback, useEffect, useMemo, useState } from "react";

import { useDb } from "@/components/common/db-provider";
import { useLatestLoad } from "@/components/common/use-latest-load";
import {
  type ItemSum,
  type KindSum,
  type MonthSum,
  getBudgets,
  getDonationKindSums,
  getExpenseItemSums,
  getExpenseMonthSums,
} from "@/lib/finance/data";
import type { BudgetRow } from "@/lib/data/rows";
import { errorText } from "@/lib/data/values";
import { EXPENSE_FORM_MESSAGES, budgetActuals, budgetLines, budgetSummary } from "@/lib/finance/budgets";

export function useBudgetYear(year: number) {
  const db = useDb();
  const [budgets, setBudgets] = useState<BudgetRow[]>([]);
  const [kinds, setKinds] = useState<KindSum[]>([]);
  const [items, setItems] = useState<ItemSum[]>([]);
  const [months, setMonths] = useState<MonthSum[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const latest = useLatestLoad();

  const reload = useCallback(async () => {
    const isLatest = latest();
    setLoading(true);
    const range = { from: `${year}-01-01`, to: `${year}-12-31` };
    try {
      const [b, k, i, m] = await Promise.all([
        getBudgets(db, year),
        getDonationKindSums(db, range),
        getExpenseItemSums(db, range),
        getExpenseMonthSums(db, range),
      ]);
      if (!isLatest()) return;
      setBudgets(b.error ? [] : b.data);
      setKinds(k.error ? [] : k.data);
      setItems(i.error ? [] : i.data);
      setMonths(m.error ? [] : m.data);
      const failed = [b.error, k.error, i.error, m.error].filter((e): e is string => !!e);
      setError(failed.length > 0 ? EXPENSE_FORM_MESSAGES.budgetLoadFailed(failed.join(" · ")) : null);
    } catch (err) {
      if (isLatest()) setError(EXPENSE_FORM_MESSAGES.budgetLoadFailed(errorText(err)));
    } finally {
      if (isLatest()) setLoading(false);
    }
  }, [db, year, latest]);

  useEffect(() => {
    void reload();
  }, [reload]);

  const lines = useMemo(() => budgetLines(budgets, budgetActuals(kinds, items)), [budgets, kinds, items]);
  const summary = useMemo(() => budgetSummary(lines), [lines]);
  return { lines, summary, months, loading, error, reload };
}
