"use client";
// The preview: the mapped rows classified against each other and the stored
// members, and the user's decisions on the duplicates. Classifying again
// (back to the mapping and on) drops the decisions.
import { useCallback, useState } from "react";

import { getMembers } from "@/lib/members/data";
import type { LocalDb } from "@/lib/data/local-db";
import { messageDialog } from "@/lib/dialogs";
import type { ColumnMapping } from "@/lib/member-import/mapping";
import { buildImportRowsStepwise } from "@/lib/member-import/normalise";
import type { ParsedSheet } from "@/lib/member-import/sheets";
import { runInSlices } from "@/lib/slices";
import { decideAllDuplicates, decideRow, validateImportRowsStepwise, type ValidatedRow } from "@/lib/member-import/validate";

export const VALIDATE_FAILED = "검증 중 오류가 발생했습니다.";

export interface ImportPreview {
  validating: boolean;
  rows: ValidatedRow[];
  validate(sheets: readonly ParsedSheet[], mappings: readonly ColumnMapping[]): Promise<void>;
  decide(id: string, decision: "skip" | "update"): void;
  decideAll(decision: "skip" | "update"): void;
  /** Lets go of the checked rows (once they are imported). */
  clear(): void;
}

export function useImportPreview(db: LocalDb): ImportPreview {
  const [validating, setValidating] = useState(false);
  const [rows, setRows] = useState<ValidatedRow[]>([]);

  const validate = useCallback(
    async (sheets: readonly ParsedSheet[], mappings: readonly ColumnMapping[]) => {
      setValidating(true);
      try {
        const stored = await getMembers(db);
        if (stored.error) {
          console.error("member import validation:", stored.error);
          await messageDialog(VALIDATE_FAILED, { kind: "error" });
          return;
        }
        // In slices, so the spinner turns and the page answers while a large file is checked.
        const built = await runInSlices(buildImportRowsStepwise(sheets, mappings));
        setRows(await runInSlices(validateImportRowsStepwise(built, stored.data)));
      } catch (err) {
        console.error("member import validation:", err);
        await messageDialog(VALIDATE_FAILED, { kind: "error" });
      } finally {
        setValidating(false);
      }
    },
    [db],
  );

  const decide = useCallback((id: string, decision: "skip" | "update") => setRows((r) => decideRow(r, id, decision)), []);
  const decideAll = useCallback((decision: "skip" | "update") => setRows((r) => decideAllDuplicates(r, decision)), []);

  const clear = useCallback(() => setRows([]), []);

  return { validating, rows, validate, decide, decideAll, clear };
}
