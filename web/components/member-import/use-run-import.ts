"use client";
// "DB에 일괄 저장": one import at a time; the confirmation, the backup before
// an overwrite and the atomic import (run-import.ts), with the stage shown.
import { useCallback, useRef, useState } from "react";

import { createBackup } from "@/lib/backup/local";
import { importLocalData } from "@/lib/member-import/data";
import type { LocalDb } from "@/lib/data/local-db";
import { confirmDialog, messageDialog } from "@/lib/dialogs";
import { RUN_MESSAGES, runMemberImport } from "@/lib/member-import/run-import";
import type { ImportCounts, ValidatedRow } from "@/lib/member-import/validate";

export interface RunImport {
  importing: boolean;
  /** "백업 중…" or "저장 중... (done/total)" while an import runs. */
  stage: string | null;
  counts: ImportCounts | null;
  /** True when the import finished (the wizard moves on). */
  run(rows: readonly ValidatedRow[]): Promise<boolean>;
}

export function useRunImport(db: LocalDb): RunImport {
  const [importing, setImporting] = useState(false);
  const [stage, setStage] = useState<string | null>(null);
  const [counts, setCounts] = useState<ImportCounts | null>(null);
  const running = useRef(false);

  const run = useCallback(
    async (rows: readonly ValidatedRow[]) => {
      if (running.current) return false;
      running.current = true;
      setImporting(true);
      try {
        const answer = await runMemberImport(rows, {
          confirm: (question) => confirmDialog(question, { title: "덮어쓰기 확인" }),
          backup: () => createBackup(db),
          importData: (request) => importLocalData(db, request),
          onStage: (s, sent) => setStage(s === "backup" ? "저장 전 백업을 만드는 중…" : `저장 중... (0/${sent})`),
        });
        if (answer.error !== null) {
          await messageDialog(answer.error || RUN_MESSAGES.failed, { kind: "error" });
          return false;
        }
        if (answer.data === null) return false;
        setCounts(answer.data);
        return true;
      } finally {
        running.current = false;
        setImporting(false);
        setStage(null);
      }
    },
    [db],
  );

  return { importing, stage, counts, run };
}
