"use client";
// Saving the import's lines: the records are built (refused when a line is
// invalid or two records are identical), then handed all at once to the
// atomic import, one native write transaction. Only a completed or an
// already-done import closes the dialog; every other outcome is alerted and
// leaves the lines on screen, so the same save can be tried again safely.
import { useState } from "react";

import { useDb } from "@/components/common/db-provider";
import { importLocalData } from "@/lib/member-import/data";
import { messageDialog } from "@/lib/dialogs";
import {
  type ImportExpenseRow,
  type ImportRow,
  SAVE_UNCONFIRMED,
  buildImportRecords,
  importDoneMessage,
  importFailureText,
  readyToImport,
  saveFailedMessage,
} from "@/lib/finance/offering-import";

export function useOfferingSave(onSaved: () => void): { saving: boolean; save: (d: ImportRow[], e: ImportExpenseRow[], fallback: string) => Promise<void> } {
  const db = useDb();
  const [saving, setSaving] = useState(false);

  const save = async (donations: ImportRow[], expenses: ImportExpenseRow[], fallback: string) => {
    if (saving || !readyToImport(donations, expenses)) return;
    const records = buildImportRecords(donations, expenses, fallback);
    if (records.error !== null) return messageDialog(records.error, { kind: "warning" });
    setSaving(true);
    let done = false;
    try {
      const answer = await importLocalData(db, { kind: "finance", ...records.data });
      if (answer.error || !answer.data) {
        const reason = answer.error ? importFailureText(answer.error, donations, expenses, fallback) : null;
        await messageDialog(saveFailedMessage(reason), { kind: "error" });
        return;
      }
      await messageDialog(importDoneMessage(answer.data, records.data.donations.length, records.data.expenses.length));
      done = true;
    } catch (err) {
      console.error("offering import: saving failed", err);
      await messageDialog(SAVE_UNCONFIRMED, { kind: "error" });
    } finally {
      setSaving(false);
    }
    if (done) onSaved();
  };

  return { saving, save };
}
