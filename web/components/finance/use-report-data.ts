"use client";
// What the reports tab reads: the gifts and expenses (grouped by SQLite per
// date, kind or department, status and amount class; see the data ops), the
// saved reports, today's date as of the last successful load, and the
// budget of the period's budget year. Loads are numbered; only the latest
// answer applies, and answers after leaving the tab are dropped.
import { useCallback, useEffect, useState } from "react";

import { todayIso } from "@/lib/dates";
import { useDb } from "@/components/common/db-provider";
import { useLatestLoad } from "@/components/common/use-latest-load";
import {
  type DonationReportGroup,
  type ExpenseReportGroup,
  type FinancialReport,
  getBudgets,
  getDonationReportGroups,
  getExpenseReportGroups,
  getFinancialReports,
} from "@/lib/finance/data";
import type { BudgetRow } from "@/lib/data/rows";
import { REPORT_MESSAGES } from "@/lib/finance/reports";

export function useReportData() {
  const db = useDb();
  const [donations, setDonations] = useState<DonationReportGroup[]>([]);
  const [expenses, setExpenses] = useState<ExpenseReportGroup[]>([]);
  const [reports, setReports] = useState<FinancialReport[]>([]);
  const [today, setToday] = useState(() => todayIso());
  const [loading, setLoading] = useState(true);
  const [loaded, setLoaded] = useState(false);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [listFailed, setListFailed] = useState(false);
  const latest = useLatestLoad();

  const reload = useCallback(async () => {
    const isLatest = latest();
    setLoading(true);
    setLoadError(null);
    try {
      const [d, e, r] = await Promise.all([getDonationReportGroups(db), getExpenseReportGroups(db), getFinancialReports(db)]);
      if (!isLatest()) return;
      const error = d.error ?? e.error;
      if (error) setLoadError(REPORT_MESSAGES.loadFailed(error));
      else {
        setDonations(d.data);
        setExpenses(e.data);
        setToday(todayIso());
        setLoaded(true);
      }
      setListFailed(r.error !== null);
      setReports(r.error ? [] : r.data);
    } catch (err) {
      console.error(err);
      if (isLatest()) setLoadError(REPORT_MESSAGES.loadCrashed);
    } finally {
      if (isLatest()) setLoading(false);
    }
  }, [db, latest]);

  useEffect(() => {
    void reload();
  }, [reload]);

  return { donations, expenses, reports, setReports, today, loading, loaded, loadError, listFailed, reload };
}

/** The budget lines of a year (null for none); an error or a stale answer leaves no budget. */
export function useReportBudget(year: number | null): { year: number; items: BudgetRow[] } | null {
  const db = useDb();
  const [budget, setBudget] = useState<{ year: number; items: BudgetRow[] } | null>(null);
  const latest = useLatestLoad();
  useEffect(() => {
    const isLatest = latest();
    if (year === null) {
      setBudget(null);
      return;
    }
    getBudgets(db, year).then(
      (answer) => {
        if (isLatest()) setBudget(answer.error ? null : { year, items: answer.data });
      },
      () => {
        if (isLatest()) setBudget(null);
      },
    );
  }, [db, year, latest]);
  return budget && budget.year === year ? budget : null;
}
