"use client";
// What the reports tab reads: the gifts and expenses (grouped by SQLite per
// date, kind or department, status and amount class; see the data ops), the
// saved reports, today's date as of the last successful load, and the
// budget of the period's budget year. Loads are numbered; only the latest
// answer applies, and answers after leaving the tab are dropped.
import { useCallback, useEffect, useRef, useState } from "react";

import { todayIso } from "@/lib/dates";
import { useDb } from "@/components/common/db-provider";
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
  const seq = useRef(0);

  const reload = useCallback(async () => {
    const mine = ++seq.current;
    setLoading(true);
    setLoadError(null);
    try {
      const [d, e, r] = await Promise.all([getDonationReportGroups(db), getExpenseReportGroups(db), getFinancialReports(db)]);
      if (mine !== seq.current) return;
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
      if (mine === seq.current) setLoadError(REPORT_MESSAGES.loadCrashed);
    } finally {
      if (mine === seq.current) setLoading(false);
    }
  }, [db]);

  useEffect(() => {
    void reload();
    return () => {
      seq.current += 1;
    };
  }, [reload]);

  return { donations, expenses, reports, setReports, today, loading, loaded, loadError, listFailed, reload };
}

/** The budget lines of a year (null for none); an error or a stale answer leaves no budget. */
export function useReportBudget(year: number | null): { year: number; items: BudgetRow[] } | null {
  const db = useDb();
  const [budget, setBudget] = useState<{ year: number; items: BudgetRow[] } | null>(null);
  useEffect(() => {
    let current = true;
    if (year === null) {
      setBudget(null);
      return;
    }
    getBudgets(db, year).then(
      (answer) => {
        if (current) setBudget(answer.error ? null : { year, items: answer.data });
      },
      () => {
        if (current) setBudget(null);
      },
    );
    return () => {
      current = false;
    };
  }, [db, year]);
  return budget && budget.year === year ? budget : null;
}
