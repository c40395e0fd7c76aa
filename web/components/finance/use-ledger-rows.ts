"use client";
// The ledger's rows: one month's gifts (a year of 100,000 gifts is read a
// month at a time, never whole), or in the queue view every pending gift
// whatever its date. A load that was overtaken by a newer one is dropped;
// a failed load keeps the previous rows on screen and says so.
import { useCallback, useEffect, useRef, useState } from "react";

import { useDb } from "@/lib/data";
import { type LedgerDonation, getLedgerDonations, getPendingDonations, monthRange } from "@/lib/data/ops/finance";
import { errorText } from "@/lib/data/values";
import { LEDGER_MESSAGES } from "@/lib/finance/ledger";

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

  const reload = useCallback(async () => {
    const mine = ++seq.current;
    setLoading(true);
    try {
      const answer = queueView
        ? await getPendingDonations(db)
        : await getLedgerDonations(db, from && to ? { from, to } : monthRange(month));
      if (mine !== seq.current) return;
      if (answer.error) setError(LEDGER_MESSAGES.loadFailed(answer.error));
      else {
        setRows(answer.data);
        setError(null);
      }
    } catch (err) {
      if (mine === seq.current) setError(LEDGER_MESSAGES.loadFailed(errorText(err)));
    } finally {
      if (mine === seq.current) setLoading(false);
    }
  }, [db, month, queueView, from, to]);

  useEffect(() => {
    void reload();
    return () => {
      seq.current += 1;
    };
  }, [reload]);

  return { rows, loading, error, reload };
}
