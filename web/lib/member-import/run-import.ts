// The import itself: the rows the user kept go to the data service's atomic
// import in one request. Overwriting stored members asks first and takes a
// local backup before anything is written; a backup that fails stops the
// import. Answers { data, error }: data null when the user cancelled.
import type { BackupResult } from "../backup/local";
import type { ImportRequest, ImportResult } from "./data";
import type { DbResult } from "../data/types";
import { runInSlices } from "../slices";
import { importCounts, overwriteQuestion, planImportStepwise, type ImportCounts, type ValidatedRow } from "./validate";

export interface MemberImportPort {
  confirm(question: string): Promise<boolean>;
  backup(): Promise<BackupResult>;
  importData(request: ImportRequest): Promise<DbResult<ImportResult | null>>;
  /** Hears each stage, for the progress line. */
  onStage?(stage: "backup" | "write", sent: number): void;
}

export const RUN_MESSAGES = {
  backupFailed: (error: string) => `백업 실패로 덮어쓰기를 중단했습니다: ${error}`,
  noResult: "저장 결과 없음",
  failed: "가져오기에 실패했습니다.",
} as const;

export type RunAnswer = { data: ImportCounts | null; error: null } | { data: null; error: string };

export async function runMemberImport(rows: readonly ValidatedRow[], port: MemberImportPort): Promise<RunAnswer> {
  // In slices: for a large file the plan is long, and the page keeps its turn.
  const plan = await runInSlices(planImportStepwise(rows));
  const sent = plan.members.length + plan.updates.length;
  if (sent === 0) return { data: null, error: null };

  try {
    if (plan.updates.length > 0) {
      if (!(await port.confirm(overwriteQuestion(plan.overwritten)))) return { data: null, error: null };
      port.onStage?.("backup", sent);
      const backup = await port.backup();
      if (!backup.ok) return { data: null, error: RUN_MESSAGES.backupFailed(backup.error ?? RUN_MESSAGES.failed) };
    }
    port.onStage?.("write", sent);
    const answer = await port.importData({ kind: "members", members: plan.members, updates: plan.updates });
    if (answer.error) return { data: null, error: answer.error };
    if (!answer.data) return { data: null, error: RUN_MESSAGES.noResult };
    return { data: importCounts(rows, plan, answer.data.alreadyImported), error: null };
  } catch (err) {
    const text = err instanceof Error ? err.message : typeof err === "string" ? err : "";
    return { data: null, error: text || RUN_MESSAGES.failed };
  }
}
