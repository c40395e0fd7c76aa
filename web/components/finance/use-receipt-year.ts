"use client";
// The receipts tab's year: the counted gifts summed per member and kind,
// the number of gifts of any status, and the year's receipt ledger, read in
// parallel whenever the year changes. An answer for a year no longer chosen
// is dropped; a failed list is kept empty and its error is the load error,
// which disables every action until the year loads cleanly.
import { useCallback, useEffect, useState } from "react";

import { useDb } from "@/components/common/db-provider";
import { useLatestLoad } from "@/components/common/use-latest-load";
import { getDonationReceiptEvents, getReceiptYearGifts } from "@/lib/finance/receipts-data";
import { RECEIPT_MESSAGES, type ReceiptEvent, type ReceiptGiftSum } from "@/lib/finance/receipts";

export interface ReceiptYearState {
  /** The year whose lists are held; null before the first answer. */
  loadedYear: number | null;
  sums: ReceiptGiftSum[];
  /** Gifts of the loaded year of any status. */
  giftCount: number;
  /** The year's ledger, the last appended first. */
  events: ReceiptEvent[];
  loading: boolean;
  error: string | null;
  /** Puts a just-stored event at the head of the year's ledger. */
  prependEvent: (event: ReceiptEvent) => void;
}

export function useReceiptYear(year: number): ReceiptYearState {
  const db = useDb();
  const [loadedYear, setLoadedYear] = useState<number | null>(null);
  const [sums, setSums] = useState<ReceiptGiftSum[]>([]);
  const [giftCount, setGiftCount] = useState(0);
  const [events, setEvents] = useState<ReceiptEvent[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const latest = useLatestLoad();

  useEffect(() => {
    const isLatest = latest();
    setLoading(true);
    setError(null);
    void (async () => {
      try {
        const [gifts, ledger] = await Promise.all([getReceiptYearGifts(db, year), getDonationReceiptEvents(db, { donationYear: year })]);
        if (!isLatest()) return;
        setSums(gifts.data?.sums ?? []);
        setGiftCount(gifts.data?.giftCount ?? 0);
        setEvents((ledger.data ?? []) as ReceiptEvent[]);
        setError(gifts.error ?? ledger.error ?? null);
        setLoadedYear(year);
      } catch (err) {
        if (!isLatest()) return;
        console.error(err);
        setSums([]);
        setGiftCount(0);
        setEvents([]);
        setError(RECEIPT_MESSAGES.loadFailed);
        setLoadedYear(year);
      } finally {
        if (isLatest()) setLoading(false);
      }
    })();
  }, [db, year, latest]);

  const prependEvent = useCallback((event: ReceiptEvent) => setEvents((list) => [event, ...list]), []);

  return { loadedYear, sums, giftCount, events, loading, error, prependEvent };
}
