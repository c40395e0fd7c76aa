"use client";
// Recording one ledger event for the chosen member: one write at a time
// (the flag disables the tab; the ref turns away a second click that comes
// before the flag is painted), the event built from the member's current
// receipt state, the stored event put at the head of the year's ledger,
// and the outcome worded in the status line. A print record prints the
// receipt once it is stored. Nothing here sees the resident number.
import { useCallback, useRef, useState } from "react";

import { useDb } from "@/components/common/db-provider";
import { appendDonationReceiptEvent } from "@/lib/finance/receipts-data";
import {
  type MemberReceipt,
  RECEIPT_MESSAGES,
  type ReceiptEvent,
  type ReceiptEventType,
  receiptEventRequest,
  receiptWriteMessage,
} from "@/lib/finance/receipts";

export function useReceiptRecord(options: {
  ready: boolean;
  year: number;
  member: { id: string; name: string } | null;
  receipt: MemberReceipt | null;
  onStored: (event: ReceiptEvent) => void;
  onPrint: () => void;
}) {
  const db = useDb();
  const [writing, setWriting] = useState(false);
  const [status, setStatus] = useState<string | null>(null);
  const busy = useRef(false);
  const { ready, year, member, receipt, onStored, onPrint } = options;

  const record = useCallback(
    async (type: ReceiptEventType) => {
      if (!ready || busy.current || !member || !receipt) return;
      busy.current = true;
      setWriting(true);
      setStatus(null);
      try {
        const answer = await appendDonationReceiptEvent(db, receiptEventRequest(type, receipt, member, year));
        setStatus(receiptWriteMessage(answer));
        if (answer.error || !answer.data) return;
        onStored(answer.data.value as ReceiptEvent);
        if (type === "PRINT_OPENED") onPrint();
      } catch (err) {
        console.error(err);
        setStatus(RECEIPT_MESSAGES.saveUnknown);
      } finally {
        busy.current = false;
        setWriting(false);
      }
    },
    [db, ready, member, receipt, year, onStored, onPrint],
  );

  const clearStatus = useCallback(() => setStatus(null), []);

  return { writing, status, record, clearStatus };
}
