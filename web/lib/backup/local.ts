// Automatic backups: whole, consistent copies of the database (the engine's
// VACUUM INTO) in the "backups" folder of the application configuration
// folder, taken once a day at start, on demand, and before work that
// overwrites data. The newest seven are kept. Each copy carries the church
// profile of its moment (browser storage), and the start after a restore
// puts the restored profile back.
//
// A copy is written whole or not at all under a backup name: the page picks
// the free name "rasu-YYYYMMDD-HHMMSS.db" and asks the native copy
// (backup_database) for it, which writes a hidden part beside the name,
// checks and flushes it, and only then renames it (a part left by a killed
// app is removed at the next start). Copies are taken one after another: a
// second request (the start-up copy and "지금 백업" together) waits for the
// first and then takes its own name. The native side runs copies in turn as
// well, but the name is chosen here from the folder's listing, so two
// requests in the same second that did not wait would both choose one name
// and the second would be refused as an existing file.
//
// None of these throw: createBackup answers {ok, error}, listBackups an empty
// list on any problem, runDailyAutoBackup only writes to the console.
import { CHURCH_PROFILE_KEY, PROFILE_CHANGED_EVENT } from "../church-profile";
import type { LocalDb } from "../data/local-db";
import { backupDatabase } from "./data";
import { getAppSetting, setAppSetting } from "../data/settings";
import { errorText } from "../data/values";
import { shellBackupPort, type BackupPort } from "./port";
import { backupsToPrune, freeBackupFileName, isBackupDue, listedBackupNames } from "./rules";
import { userFacingError } from "./messages";

export const BACKUP_FOLDER = "backups";
export const LAST_BACKUP_KEY = "last_backup_at";
export const PROFILE_SETTING_KEY = "backup_church_profile";
export const RESTORE_PENDING_KEY = "rasu_restore_profile_pending";

export const BACKUP_MESSAGES = {
  desktopOnly: "백업은 데스크톱 앱에서만 사용할 수 있습니다.",
  lastTimeNotSaved: "백업 파일은 생성됐지만 마지막 백업 시각을 저장하지 못했습니다. 백업 목록을 확인해 주세요.",
  noFreeName: "백업 파일 이름을 정하지 못했습니다. 잠시 후 다시 시도해 주세요.",
} as const;

export interface BackupResult {
  ok: boolean;
  error?: string;
}

export interface BackupEntry {
  name: string;
  path: string;
}

export async function backupFolder(port: BackupPort): Promise<string> {
  return port.join(await port.configDir(), BACKUP_FOLDER);
}

async function folderEntries(port: BackupPort, folder: string) {
  return (await port.exists(folder)) ? port.readDir(folder) : [];
}

/** Recognised copies, newest first; empty outside the shell and on any error. */
export async function listBackups(port: BackupPort = shellBackupPort): Promise<BackupEntry[]> {
  if (!port.inShell()) return [];
  try {
    const folder = await backupFolder(port);
    const names = listedBackupNames(await folderEntries(port, folder));
    return Promise.all(names.map(async (name) => ({ name, path: await port.join(folder, name) })));
  } catch {
    return [];
  }
}

/** Writes the browser's church profile text ("" when none) into the database. */
export function storeProfileForBackup(db: LocalDb, port: BackupPort) {
  return setAppSetting(db, PROFILE_SETTING_KEY, port.storageGet(CHURCH_PROFILE_KEY) ?? "");
}

async function takeBackup(db: LocalDb, port: BackupPort): Promise<BackupResult> {
  const folder = await backupFolder(port);
  await port.mkdir(folder);
  const taken = new Set((await port.readDir(folder)).map((e) => e.name));
  const name = freeBackupFileName(port.now(), taken);
  if (!name) return { ok: false, error: BACKUP_MESSAGES.noFreeName };
  const target = await port.join(folder, name);

  const profile = await storeProfileForBackup(db, port);
  if (profile.error) return { ok: false, error: userFacingError(profile.error) };
  const copy = await backupDatabase(db, target);
  if (copy.error) return { ok: false, error: userFacingError(copy.error) };

  const stamp = await setAppSetting(db, LAST_BACKUP_KEY, port.now().toISOString());
  if (stamp.error) return { ok: false, error: BACKUP_MESSAGES.lastTimeNotSaved };
  try {
    for (const old of backupsToPrune(await port.readDir(folder))) {
      try {
        await port.remove(await port.join(folder, old));
      } catch {
        // A copy that cannot be removed now is removed by a later prune.
      }
    }
  } catch {
    // The copy is taken; pruning waits for the next one.
  }
  return { ok: true };
}

/** The copy being taken now, if any: the next one starts after it. */
let running: Promise<unknown> = Promise.resolve();

export function createBackup(db: LocalDb, port: BackupPort = shellBackupPort): Promise<BackupResult> {
  if (!port.inShell()) return Promise.resolve({ ok: false, error: BACKUP_MESSAGES.desktopOnly });
  const next = running.then(() =>
    takeBackup(db, port).catch((err: unknown) => ({ ok: false, error: userFacingError(errorText(err)) })),
  );
  running = next;
  return next;
}

/** After a restore: the profile that travelled in the restored database goes back into browser storage. */
async function completeRestore(db: LocalDb, port: BackupPort): Promise<void> {
  if (port.storageGet(RESTORE_PENDING_KEY) !== "1") return;
  const row = await getAppSetting(db, PROFILE_SETTING_KEY);
  // On a read error the flag stays, so the next start tries again.
  if (row.error) throw new Error(row.error);
  // null: the restored file has no such row (a file from before profiles travelled).
  if (row.data !== null) {
    const text = row.data;
    if (text) port.storageSet(CHURCH_PROFILE_KEY, text);
    else port.storageRemove(CHURCH_PROFILE_KEY);
    port.dispatch(new CustomEvent(PROFILE_CHANGED_EVENT));
  }
  port.storageRemove(RESTORE_PENDING_KEY);
}

/** The start-up step: completes a restore, then takes the daily copy when one is due. Never throws. */
export async function runDailyAutoBackup(db: LocalDb, port: BackupPort = shellBackupPort): Promise<void> {
  if (!port.inShell()) return;
  try {
    await completeRestore(db, port);
    const last = await getAppSetting(db, LAST_BACKUP_KEY);
    if (!isBackupDue(last.error ? null : last.data, port.now().getTime())) return;
    const res = await createBackup(db, port);
    if (!res.ok) console.error("자동 백업 실패:", res.error);
  } catch (err) {
    console.error("자동 백업 실패:", err);
  }
}
