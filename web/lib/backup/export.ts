// The encrypted export and the picking of a file to restore from.
//
// Export: the church profile is stored in the database first, then the
// native side (port.exportEncrypted, plugin "sql") takes a consistent copy
// (VACUUM INTO "backups/export-tmp.db"), seals it (format.ts) piece by piece
// into a temporary file beside the path chosen in the save dialog (its path
// on record in the app folder, so that the start after a killed export
// removes it) and renames it into place; the database never passes through
// the page, and the key derivation and cipher run on the native command pool
// with progress events. Two safe forms: a temporary copy left behind by an
// export that was cut off (power loss, a killed app) is removed before the
// new copy, since the engine never overwrites a file; and the save dialog's
// choice is refused when it lies inside the application configuration
// folder, where it could replace the live database, its journals or the
// automatic copies (checked here for an early answer, and natively).
import type { LocalDb } from "../data/local-db";
import { BACKUP_MAGIC, isEncryptedBackup } from "./format";
import { storeProfileForBackup } from "./local";
import { errorText } from "../data/values";
import { userFacingError } from "./messages";
import { shellBackupPort, type BackupPort, type BackupStep } from "./port";
import { isInsideFolder, startsWithText } from "./rules";

export const EXPORT_TEMP_NAME = "export-tmp.db";
export const MIN_PASSWORD_LENGTH = 4;
export const SQLITE_MAGIC = "SQLite format 3";

export const EXPORT_MESSAGES = {
  desktopOnly: "내보내기는 데스크톱 앱에서만 사용할 수 있습니다.",
  insideAppFolder: "앱 데이터 폴더 안에는 내보낼 수 없습니다. USB 등 다른 위치를 선택해 주세요.",
  notBackup: "라수 백업 파일이 아닙니다.",
  shortPassword: "백업 비밀번호는 4자 이상이어야 합니다.",
  mismatch: "비밀번호가 서로 일치하지 않습니다.",
} as const;

export interface ExportResult {
  ok: boolean;
  canceled?: true;
  error?: string;
}

export interface PickedBackup {
  path: string;
  name: string;
  encrypted: boolean;
}

export type { BackupStep };

/** The password rule of the export form; null when it may be used. */
export function exportPasswordProblem(password: string, confirmation: string): string | null {
  if (password.length < MIN_PASSWORD_LENGTH) return EXPORT_MESSAGES.shortPassword;
  if (password !== confirmation) return EXPORT_MESSAGES.mismatch;
  return null;
}

/** "rasu-backup-YYYYMMDD.rasubak" in local time. */
export function defaultExportName(at: Date): string {
  const p = (n: number) => String(n).padStart(2, "0");
  return `rasu-backup-${at.getFullYear()}${p(at.getMonth() + 1)}${p(at.getDate())}.rasubak`;
}

export async function exportEncryptedBackup(
  db: LocalDb,
  password: string,
  onStep: (step: BackupStep) => void = () => undefined,
  port: BackupPort = shellBackupPort,
): Promise<ExportResult> {
  if (!port.inShell()) return { ok: false, error: EXPORT_MESSAGES.desktopOnly };
  try {
    const target = await port.saveDialog(defaultExportName(port.now()));
    if (!target) return { ok: false, canceled: true };
    if (isInsideFolder(target, await port.configDir())) return { ok: false, error: EXPORT_MESSAGES.insideAppFolder };

    onStep({ phase: "copy", percent: null });
    const profile = await storeProfileForBackup(db, port);
    if (profile.error) return { ok: false, error: userFacingError(profile.error) };
    await port.exportEncrypted(target, password, onStep);
    return { ok: true };
  } catch (err) {
    return { ok: false, error: userFacingError(errorText(err)) };
  }
}

/** Bytes read from a picked file to tell its kind. */
export const HEAD_BYTES = Math.max(BACKUP_MAGIC.length, SQLITE_MAGIC.length + 1);

/** Kind of a backup file by its first bytes alone; null when it is neither. */
export function backupKind(bytes: Uint8Array): "encrypted" | "plain" | null {
  if (isEncryptedBackup(bytes)) return "encrypted";
  if (startsWithText(bytes, SQLITE_MAGIC)) return "plain";
  return null;
}

export function fileNameOf(file: string): string {
  const cut = Math.max(file.lastIndexOf("/"), file.lastIndexOf("\\"));
  return file.slice(cut + 1);
}

/**
 * Opens the file dialog and recognises the chosen file. null when cancelled
 * or outside the shell; {error} for a file that is neither kind.
 */
export async function pickBackupFile(
  port: BackupPort = shellBackupPort,
): Promise<{ data: PickedBackup | null; error: string | null }> {
  if (!port.inShell()) return { data: null, error: null };
  try {
    const picked = await port.openDialog();
    if (!picked) return { data: null, error: null };
    const kind = backupKind(await port.readHead(picked, HEAD_BYTES));
    if (!kind) return { data: null, error: EXPORT_MESSAGES.notBackup };
    return { data: { path: picked, name: fileNameOf(picked), encrypted: kind === "encrypted" }, error: null };
  } catch (err) {
    return { data: null, error: userFacingError(errorText(err)) };
  }
}
