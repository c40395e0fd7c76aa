"use client";
// The ledger's rows: one month's gifts (a year of 100,000 gifts is read a
// month at a time, never whole), or in the queue view every pending gift
// whatever its date. A load that was overtaken by a newer one is dropped;
// a failed load keeps the previous rows on screen and says so. Month answers
// are kept briefly and the neighbouring months read ahead (MonthAnswers);
// `reload`, called after every write, forgets them all first.
import { useCallback, useEffect, useRef, useState } from "react";

import { useDb } from "@/components/common/db-provider";
import { type LedgerDonation, getLedgerDonations, getPendingDonations, monthRange } from "@/lib/finance/data";
import type { DbResult } from "@/lib/data/types";
import { errorText } from "@/lib/data/values";
import { LEDGER_MESSAGES } from "@/lib/finance/ledger";
import { MonthAnswers, neighbourMonths } from "@/lib/finance/month-answers";

type MonthAnswer = DbResult<LedgerDonation[]>;
const kept = (answer: MonthAnswer) => !answer.error;

export interface LedgerRowsState {
  rows: LedgerDonation[];
  loading: boolean;
  /** The load failure, shown above the list; null when the last load succeeded. */
  error: string | null;
  reload: () => Promise<void>;
}

/** `month` is "YYYY-MM"; a custom range overrides it when both ends are set. */
export function useLedgerRows(month: string, queueView: boolean, range: { from: string; to: string } | null): LedgerRowsState {
  const db = useDb();
  const [rows, setRows] = useState<LedgerDonation[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const seq = useRef(0);
  const from = range?.from ?? "";
  const to = range?.to ?? "";

  const answers = useRef(new MonthAnswers<MonthAnswer>()).current;
  const byMonth = !queueView && !(from && to);

  const load = useCallback(async () => {
    const mine = ++seq.current;
    setLoading(true);
    const readMonth = (m: string) => answers.get(m, () => getLedgerDonations(db, monthRange(m)), kept);
    try {
      const answer = queueView
        ? await getPendingDonations(db)
        : byMonth
          ? await readMonth(month)
          : await getLedgerDonations(db, { from, to });
      if (mine !== seq.current) return;
      if (answer.error) setError(LEDGER_MESSAGES.loadFailed(answer.error));
      else {
        setRows(answer.data);
        setError(null);
        if (byMonth) {
          // Read the neighbours once this month is on screen, the earlier first.
          const around = neighbourMonths(month);
          answers.retain([month, ...around]);
          setTimeout(() => {
            if (mine === seq.current) for (const m of around) void readMonth(m).catch(() => undefined);
          }, 0);
        }
      }
    } catch (err) {
      if (mine === seq.current) setError(LEDGER_MESSAGES.loadFailed(errorText(err)));
    } finally {
      if (mine === seq.current) setLoading(false);
    }
  }, [db, month, queueView, from, to, byMonth, answers]);

  const reload = useCallback(async () => {
    answers.drop();
    await load();
  }, [answers, load]);

  useEffect(() => {
    void load();
    return () => {
      seq.current += 1;
    };
  }, [load]);

  return { rows, loading, error, reload };
}
