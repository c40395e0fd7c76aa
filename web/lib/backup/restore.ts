// Restore: replaces the live database with a backup, never in place.
//
// Order: the native side (port.stageRestore, plugin "sql") decrypts the file
// when it carries the magic, or copies it when it is a plain SQLite file,
// piece by piece into a temporary file in the configuration folder, and only
// when the GCM tag matched and the plain bytes are a SQLite file renames it
// to "rasu-restore-{id}.db" (a wrong password, a changed byte or a cut file
// leaves nothing behind and the page never holds the database); then the
// data service validates that candidate (the
// live database is untouched until here, and any refusal leaves it exactly
// as it was); close the page's connection, so no SQLite connection to
// rasu.db is open when its files move (on Linux a rename under an open
// connection would succeed and leave that connection writing to the moved
// file); move rasu.db, then -wal, then -shm aside as
// "rasu.db.pre-restore-{id}" (+ suffix), the safety copies, which are never
// removed; move the candidate into "rasu.db". When a rename fails, the moves
// made so far are undone in reverse order. The candidate and its journals
// are removed on every path once written. The native side writes the
// candidate through to disk before answering and flushes the folder after
// each move, so a swap that answered success survives a power cut; a failed
// flush counts as a failed move and is undone like one.
import type { LocalDb } from "../data/local-db";
import { closeDatabase, validateRestoreDatabase } from "./data";
import { RESTORE_PENDING_KEY } from "./local";
import { errorText } from "../data/values";
import { userFacingError } from "./messages";
import { shellBackupPort, type BackupPort, type BackupStep } from "./port";

export const LIVE_DB_NAME = "rasu.db";
export const JOURNAL_SUFFIXES = ["", "-wal", "-shm"] as const;

/**
 * The page's own messages. The refusals of the file itself (a password
 * needed, a wrong password or damaged file, not a database) are the native
 * side's texts (src/plugins/sql_backup.cpp), passed on unchanged.
 */
export const RESTORE_MESSAGES = {
  desktopOnly: "복원은 데스크톱 앱에서만 사용할 수 있습니다.",
  closeFailed: "DB 연결 종료 실패: ",
  reverted: "교체에 실패해 기존 자료로 복귀했습니다: ",
  broken: "교체 및 원본 복귀 실패. 앱을 종료하고 보존 파일을 확인해 주세요: ",
} as const;

export interface RestoreResult {
  ok: boolean;
  error?: string;
  restartRequired?: boolean;
}

export function restoreCandidateName(id: string): string {
  return `rasu-restore-${id}.db`;
}

export function safetyBaseName(id: string): string {
  return `${LIVE_DB_NAME}.pre-restore-${id}`;
}

/**
 * Moves `to` back to `from`. True when the file stands under `from` again
 * (also when it never left, or the move back happened and only its flush
 * failed); false when it could not be put back.
 */
async function undoMove(port: BackupPort, from: string, to: string): Promise<boolean> {
  try {
    if (!(await port.exists(to))) return await port.exists(from);
    await port.rename(to, from);
    return true;
  } catch {
    try {
      return !(await port.exists(to)) && (await port.exists(from));
    } catch {
      return false;
    }
  }
}

export async function restoreBackup(
  db: LocalDb,
  file: string,
  password?: string,
  port: BackupPort = shellBackupPort,
  onStep: (step: BackupStep) => void = () => undefined,
): Promise<RestoreResult> {
  if (!port.inShell()) return { ok: false, error: RESTORE_MESSAGES.desktopOnly };
  let closed = false;
  let candidate: string | null = null;
  try {
    const dir = await port.configDir();
    const id = port.randomId().toLowerCase();
    const live = await port.join(dir, LIVE_DB_NAME);
    const incomingName = restoreCandidateName(id);
    const incoming = await port.join(dir, incomingName);
    const safetyBase = await port.join(dir, safetyBaseName(id));

    // Set before the call: a failure after the rename still removes it.
    candidate = incoming;
    await port.stageRestore(file, incomingName, password || null, onStep);

    const valid = await validateRestoreDatabase(db, incomingName);
    if (valid.error) return { ok: false, error: userFacingError(valid.error) };

    const close = await closeDatabase(db);
    if (close.error) return { ok: false, error: RESTORE_MESSAGES.closeFailed + close.error };
    closed = true;

    // Each move is recorded before it is tried: the native rename flushes the
    // folder after moving, so a failure may come after the file has moved.
    // The undo therefore moves back whatever stands under a safety name.
    const moved: Array<[from: string, to: string]> = [];
    try {
      for (const suffix of JOURNAL_SUFFIXES) {
        const from = live + suffix;
        if (!(await port.exists(from))) continue;
        const to = safetyBase + suffix;
        moved.push([from, to]);
        await port.rename(from, to);
      }
      await port.rename(incoming, live);
    } catch (err) {
      for (const [from, to] of [...moved].reverse()) {
        if (!(await undoMove(port, from, to))) {
          return { ok: false, error: RESTORE_MESSAGES.broken + safetyBase, restartRequired: false };
        }
      }
      return { ok: false, error: RESTORE_MESSAGES.reverted + userFacingError(errorText(err)), restartRequired: true };
    }

    port.storageSet(RESTORE_PENDING_KEY, "1");
    return { ok: true };
  } catch (err) {
    return { ok: false, error: userFacingError(errorText(err)), restartRequired: closed };
  } finally {
    if (candidate) {
      for (const suffix of JOURNAL_SUFFIXES) {
        try {
          if (await port.exists(candidate + suffix)) await port.remove(candidate + suffix);
        } catch {
          // Cleanup errors are ignored; the candidate's name is never used again.
        }
      }
    }
  }
}
