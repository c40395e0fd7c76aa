"use client";
// "처리 완료" of a pending gift or expense in its queue view: one click per
// id at a time, a confirmation first, and a failure alerted (the row stays
// pending).
import { useCallback, useRef, useState } from "react";

import { useDb } from "@/components/common/db-provider";
import { updateDonation, updateExpense } from "@/lib/finance/data";
import { confirmDialog, messageDialog } from "@/lib/dialogs";
import { COMPLETE_CRASHED, COMPLETE_DONATION_CONFIRM, COMPLETE_EXPENSE_CONFIRM, completionFailure } from "@/lib/finance/ledger";
import { COMPLETED_STATUS } from "@/lib/finance/vocabulary";

const KINDS = {
  donation: { update: updateDonation, confirm: COMPLETE_DONATION_CONFIRM },
  expense: { update: updateExpense, confirm: COMPLETE_EXPENSE_CONFIRM },
} as const;

export function useCompletePending(kind: keyof typeof KINDS, onDone: () => void | Promise<void>) {
  const db = useDb();
  const inFlight = useRef(new Set<string>());
  const [busy, setBusy] = useState<ReadonlySet<string>>(new Set());

  const sync = () => setBusy(new Set(inFlight.current));

  const complete = useCallback(
    async (id: string) => {
      if (inFlight.current.has(id)) return;
      inFlight.current.add(id);
      sync();
      try {
        const { update, confirm } = KINDS[kind];
        if (!(await confirmDialog(confirm, { title: "처리 완료" }))) return;
        const failure = completionFailure(await update(db, id, { status: COMPLETED_STATUS }));
        if (failure) await messageDialog(failure, { kind: "error" });
        else await onDone();
      } catch (err) {
        console.error(`Failed to complete ${kind}:`, err);
        await messageDialog(COMPLETE_CRASHED, { kind: "error" });
      } finally {
        inFlight.current.delete(id);
        sync();
      }
    },
    [db, kind, onDone],
  );

  return { complete, busy };
}
