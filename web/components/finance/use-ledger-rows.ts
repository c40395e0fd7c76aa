"use client";
// The ledger's rows: every gift, or with both range dates only those of the
// range, read in pieces newest first (readLedgerInPieces) so the newest rows
// show at once and the rest follows without holding the page. Later pieces
// are painted as transitions: a chip, a keystroke in the search or a date
// goes first. A load that was overtaken by a newer one is dropped; a failed
// load puts back the rows shown before it and says so. `loading` holds until
// the last piece is in.
//
// The whole ledger, once read, answers a range (and the return to no range)
// by itself: the range's rows are exactly those whose date text lies between
// the two dates, as the read compares them. `reload`, called after every
// write of gifts, forgets it and reads again.
import { startTransition, useCallback, useEffect, useRef, useState } from "react";

import { useLatestLoad } from "@/components/common/use-latest-load";
import { useDb } from "@/components/common/db-provider";
import { type LedgerDonation, getLedgerPiece } from "@/lib/finance/data";
import { errorText } from "@/lib/data/values";
import { LEDGER_MESSAGES, rowsInRange } from "@/lib/finance/ledger";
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
  const latest = useLatestLoad();
  // The last list read whole: what a failed load puts back.
  const complete = useRef<LedgerDonation[]>([]);
  // Every gift, read whole since the last write; null when not (yet) known.
  const everything = useRef<LedgerDonation[] | null>(null);
  const from = range?.from ?? "";
  const to = range?.to ?? "";

  const load = useCallback(
    async (fresh: boolean) => {
      const isLatest = latest();
      const bounds = from && to ? { from, to } : null;
      if (fresh) everything.current = null;
      if (everything.current) {
        const known = bounds ? rowsInRange(everything.current, bounds) : everything.current;
        complete.current = known;
        setRows(known);
        setError(null);
        setLoading(false);
        return;
      }
      setLoading(true);
      let pieces = 0;
      let settled = false;
      try {
        const answer = await readLedgerInPieces(
          (after, limit) => getLedgerPiece(db, bounds, after, limit),
          (soFar) => {
            if (!isLatest()) return false;
            pieces += 1;
            if (pieces === 1) setRows(soFar);
            else startTransition(() => setRows(soFar));
            return true;
          },
        );
        if (!isLatest()) return;
        if (answer.error) {
          setRows(complete.current);
          setError(LEDGER_MESSAGES.loadFailed(answer.error));
        } else if (answer.data) {
          const all = answer.data;
          complete.current = all;
          if (!bounds) everything.current = all;
          setError(null);
          // The last piece is painted as a transition; the end of loading
          // goes with it, so "loaded" is never shown over a list still short
          // of its last rows.
          startTransition(() => {
            setRows(all);
            setLoading(false);
          });
          settled = true;
        }
      } catch (err) {
        if (isLatest()) {
          setRows(complete.current);
          setError(LEDGER_MESSAGES.loadFailed(errorText(err)));
        }
      } finally {
        if (isLatest() && !settled) setLoading(false);
      }
    },
    [db, from, to, latest],
  );

  useEffect(() => {
    void load(false);
    // A new range, or leaving the page, makes the load under way stale.
    return () => void latest();
  }, [load]);

  const reload = useCallback(() => load(true), [load]);
  return { rows, loading, error, reload };
}
