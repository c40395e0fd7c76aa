"use client";
// The ledger's rows: every gift, or with both range dates only those of the
// range, read in pieces newest first (readLedgerInPieces) so the newest rows
// show at once and the rest follows without holding the page. Later pieces
// are painted as transitions: a chip, a keystroke in the search or a date
// goes first. A load that was overtaken by a newer one is dropped; a failed
// load puts back the rows shown before it and says so. `loading` holds until
// the last piece is in.
import { startTransition, useCallback, useEffect, useRef, useState } from "react";

import { useDb } from "@/components/common/db-provider";
import { type LedgerDonation, getLedgerPiece } from "@/lib/finance/data";
import { errorText } from "@/lib/data/values";
import { LEDGER_MESSAGES } from "@/lib/finance/ledger";
import { readLedgerInPieces } from "@/lib/finance/ledger-load";

export interface LedgerRowsState {
  rows: LedgerDonation[];
  /** True until the last piece of the current load is in. */
  loading: boolean;
  /** The load failure, shown above the list; null when the last load succeeded. */
  error: string | null;
  reload: () => Promise<void>;
}

/** `range` narrows the load only when both ends are set. */
export function useLedgerRows(range: { from: string; to: string } | null): LedgerRowsState {
  const db = useDb();
  const [rows, setRows] = useState<LedgerDonation[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const seq = useRef(0);
  // The last list read whole: what a failed load puts back.
  const complete = useRef<LedgerDonation[]>([]);
  const from = range?.from ?? "";
  const to = range?.to ?? "";

  const load = useCallback(async () => {
    const mine = ++seq.current;
    setLoading(true);
    const bounds = from && to ? { from, to } : null;
    let pieces = 0;
    try {
      const answer = await readLedgerInPieces(
        (after, limit) => getLedgerPiece(db, bounds, after, limit),
        (soFar) => {
          if (mine !== seq.current) return false;
          pieces += 1;
          if (pieces === 1) setRows(soFar);
          else startTransition(() => setRows(soFar));
          return true;
        },
      );
      if (mine !== seq.current) return;
      if (answer.error) {
        setRows(complete.current);
        setError(LEDGER_MESSAGES.loadFailed(answer.error));
      } else if (answer.data) {
        complete.current = answer.data;
        setError(null);
      }
    } catch (err) {
      if (mine === seq.current) {
        setRows(complete.current);
        setError(LEDGER_MESSAGES.loadFailed(errorText(err)));
      }
    } finally {
      if (mine === seq.current) setLoading(false);
    }
  }, [db, from, to]);

  useEffect(() => {
    void load();
    return () => {
      seq.current += 1;
    };
  }, [load]);

  return { rows, loading, error, reload: load };
}
