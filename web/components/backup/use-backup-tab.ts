"use client";
// The backup tab's operations: back up now, the encrypted export, the
// restore and the data reset. One operation at a time: `busy` disables every button of the tab
// and is cleared on every path. `step` is the native copy's progress during
// an export or a restore (`stepOf` says which). Outcomes go to the message bar.
import { useCallback, useState } from "react";

import { useDb } from "@/components/common/db-provider";
import { confirmDialog } from "@/lib/dialogs";
import { exportEncryptedBackup, exportPasswordProblem, pickBackupFile, type PickedBackup } from "@/lib/backup/export";
import { ONBOARDING_CHANGED_EVENT } from "@/lib/onboarding/guide";
import { createBackup } from "@/lib/backup/local";
import type { BackupStep } from "@/lib/backup/port";
import { canReset, resetAfterBackup, resetQuestion } from "@/lib/backup/reset";
import { restoreBackup } from "@/lib/backup/restore";
import { useBackupMessage } from "./use-backup-message";
import { useBackupStatus } from "./use-backup-status";

export { ONBOARDING_CHANGED_EVENT };

export function restoreQuestion(name: string): string {
  return `현재 데이터가 "${name}" 백업 시점의 내용으로 교체됩니다.\n현재 데이터는 안전 사본(rasu.db.pre-restore)으로 보관됩니다.\n계속할까요?`;
}

export function useBackupTab() {
  const db = useDb();
  const status = useBackupStatus(db);
  const { message, show } = useBackupMessage();
  const [busy, setBusy] = useState(false);
  const [step, setStep] = useState<BackupStep | null>(null);
  const [stepOf, setStepOf] = useState<"export" | "restore" | null>(null);
  const [restartRequired, setRestartRequired] = useState(false);
  const [picked, setPicked] = useState<PickedBackup | null>(null);

  const run = useCallback(async (work: () => Promise<void>) => {
    setBusy(true);
    try {
      await work();
    } finally {
      setBusy(false);
      setStep(null);
      setStepOf(null);
    }
  }, []);

  const backupNow = () =>
    run(async () => {
      const res = await createBackup(db);
      await status.reload();
      if (!res.ok) return show(false, `백업 실패: ${res.error}`);
      show(true, "백업이 완료되었습니다.");
      window.dispatchEvent(new Event(ONBOARDING_CHANGED_EVENT));
    });

  /** True when the export succeeded, so the form clears its fields. */
  const exportNow = async (password: string, confirmation: string): Promise<boolean> => {
    const problem = exportPasswordProblem(password, confirmation);
    if (problem) {
      show(false, problem);
      return false;
    }
    let done = false;
    await run(async () => {
      setStepOf("export");
      const res = await exportEncryptedBackup(db, password, setStep);
      if (res.canceled) return;
      if (!res.ok) return show(false, `내보내기 실패: ${res.error}`);
      done = true;
      show(true, "암호화 백업을 내보냈습니다. 비밀번호를 잊으면 이 파일은 열 수 없습니다.");
    });
    return done;
  };

  /** True when a new file was picked, so the form clears the restore password. */
  const pick = async (): Promise<boolean> => {
    let changed = false;
    await run(async () => {
      const res = await pickBackupFile();
      if (res.error) return show(false, res.error);
      if (!res.data) return;
      setPicked(res.data);
      changed = true;
    });
    return changed;
  };

  const restore = async (password: string) => {
    if (!picked) return;
    if (picked.encrypted && !password) return show(false, "백업 비밀번호를 입력해 주세요.");
    if (!(await confirmDialog(restoreQuestion(picked.name), { title: "백업 복원" }))) return;
    await run(async () => {
      setStepOf("restore");
      const res = await restoreBackup(db, picked.path, picked.encrypted ? password : undefined, undefined, setStep);
      if (res.ok) {
        window.location.reload();
        return;
      }
      setRestartRequired(!!res.restartRequired);
      show(false, `복원 실패: ${res.error}`);
    });
  };

  /** After a backup, empties the registered data and reloads; a failed backup stops it first. */
  const reset = async (keepSetup: boolean, typed: string) => {
    if (!canReset(typed, busy)) return;
    if (!(await confirmDialog(resetQuestion(keepSetup), { title: "데이터 초기화" }))) return;
    await run(async () => {
      const res = await resetAfterBackup(db, keepSetup);
      if (res.error === null) {
        window.location.reload();
        return;
      }
      await status.reload();
      show(false, res.error || "초기화하지 못했습니다.");
    });
  };

  const exportStep = stepOf === "export" ? step : null;
  const restoreStep = stepOf === "restore" ? step : null;
  return { ...status, message, busy, exportStep, restoreStep, restartRequired, picked, backupNow, exportNow, pick, restore, reset };
}
