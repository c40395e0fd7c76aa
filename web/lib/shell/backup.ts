// The encrypted backup file, sealed and opened natively (plugin "sql"): the
// database never travels through the page.
//   "plugin:sql|export_encrypted" {db, target, password} -> null
//       a consistent copy of `db` sealed into `target` (a path from the save
//       dialog, never inside the app folder) through a temporary file
//   "plugin:sql|stage_restore" {file, password?, candidate} -> {encrypted}
//       `file` decrypted (or, when plain, copied) into the configuration
//       folder as `candidate` once its tag matched; nothing is left otherwise
//   "plugin:sql|backup_database" {db, target} -> null
//       a consistent copy of `db` written as `target` only once it is whole
//       and checked (a hidden part beside it until then, removed on failure)
// Progress arrives as the event "rasu://backup-progress"
// {op: "export" | "restore", phase: "copy" | "key" | "cipher" | "write", done, total}.
// The password goes over the local channel only and is never stored.
import { listen } from "./event";
import { invoke } from "./transport";

export const BACKUP_PROGRESS_EVENT = "rasu://backup-progress";

export type BackupFilePhase = "copy" | "key" | "cipher" | "write";

export interface BackupFileProgress {
  op: "export" | "restore";
  phase: BackupFilePhase;
  done: number;
  total: number;
}

export async function exportEncrypted(db: string, target: string, password: string): Promise<void> {
  await invoke("plugin:sql|export_encrypted", { db, target, password });
}

export async function backupCopy(db: string, target: string): Promise<void> {
  await invoke("plugin:sql|backup_database", { db, target });
}

export async function stageRestore(
  file: string,
  candidate: string,
  password: string | null,
): Promise<{ encrypted: boolean }> {
  return invoke<{ encrypted: boolean }>("plugin:sql|stage_restore", { file, candidate, password });
}

/**
 * Runs `work` while passing the native progress events of `op` to
 * `onProgress`. A listener that cannot be registered only costs the
 * progress display, never the work.
 */
export async function withBackupProgress<T>(
  op: BackupFileProgress["op"],
  onProgress: (p: BackupFileProgress) => void,
  work: () => Promise<T>,
): Promise<T> {
  let stop: (() => void) | null = null;
  try {
    stop = await listen<BackupFileProgress>(BACKUP_PROGRESS_EVENT, (e) => {
      if (e.payload?.op === op) onProgress(e.payload);
    });
  } catch {
    stop = null;
  }
  try {
    return await work();
  } finally {
    stop?.();
  }
}
