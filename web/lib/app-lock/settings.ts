// The app lock's settings rows in `_meta`, read and written through the data
// service. The rows that belong together (salt and hash above all) are
// written in one native write transaction, so a failed write can never leave
// a new salt beside an old hash that no PIN matches any more.
import type { LocalDb } from "../data/local-db";
import type { DbResult } from "../data/types";
import { getAppSetting, getAppSettings, globalSettingStatement, setAppSetting } from "../data/settings";
import { hashPin, newPinSalt, verifyPin } from "./pin";

export const APP_LOCK_KEYS = {
  enabled: "app_lock_enabled",
  hash: "app_lock_hash",
  salt: "app_lock_salt",
  timeoutMin: "app_lock_timeout_min",
} as const;

export const DEFAULT_LOCK_TIMEOUT_MIN = 5;

export const LOCK_TIMEOUT_OPTIONS: readonly { value: number; label: string }[] = [
  { value: 1, label: "1분" },
  { value: 3, label: "3분" },
  { value: 5, label: "5분" },
  { value: 10, label: "10분" },
  { value: 30, label: "30분" },
  { value: 0, label: "사용 안 함" },
];


export interface WriteStatement {
  sql: string;
  values: Array<string | number | null>;
}

/** The part of the data service that the app lock uses. */
export interface AppLockDb {
  getAppSetting(key: string): Promise<DbResult<string | null>>;
  /** Several settings in one read; a key without a value maps to null. */
  getAppSettings(keys: readonly string[]): Promise<DbResult<Record<string, string | null>>>;
  setAppSetting(key: string, value: string): Promise<DbResult<null>>;
  /** One native write transaction: every statement or none. */
  runWriteTransaction(statements: WriteStatement[]): Promise<DbResult<unknown>>;
}

/** The app lock's port on the local data service. */
export function appLockDb(db: LocalDb): AppLockDb {
  return {
    getAppSetting: (key) => getAppSetting(db, key),
    getAppSettings: (keys) => getAppSettings(db, keys),
    setAppSetting: (key, value) => setAppSetting(db, key, value),
    runWriteTransaction: (statements) => db.runWriteTransaction(statements),
  };
}

export interface StoredLockSettings {
  enabled: boolean;
  hash: string;
  salt: string;
  timeoutMin: number;
}

/** Idle minutes from the stored text: decimal integer, 5 when unparsable. */
export function parseLockTimeout(text: string | null | undefined): number {
  const n = Number.parseInt(text ?? "", 10);
  return Number.isNaN(n) ? DEFAULT_LOCK_TIMEOUT_MIN : n;
}

/** The settings as read, or the data service's error (the caller keeps the screen locked then). */
export type LockSettingsRead = { data: StoredLockSettings; error: null } | { data: null; error: string };

/** Reads the settings, all four in one read (the start-up waits for it). */
export async function readLockSettings(db: AppLockDb): Promise<LockSettingsRead> {
  const off: StoredLockSettings = { enabled: false, hash: "", salt: "", timeoutMin: DEFAULT_LOCK_TIMEOUT_MIN };
  const read = await db.getAppSettings(Object.values(APP_LOCK_KEYS));
  if (read.error) return { data: null, error: read.error };
  const { [APP_LOCK_KEYS.enabled]: enabled, [APP_LOCK_KEYS.hash]: hash, [APP_LOCK_KEYS.salt]: salt } = read.data;
  if (enabled !== "1" || !hash || !salt) return { data: off, error: null };
  return { data: { enabled: true, hash, salt, timeoutMin: parseLockTimeout(read.data[APP_LOCK_KEYS.timeoutMin]) }, error: null };
}

/** Writes the rows together, all or nothing. */
async function writeSettings(db: AppLockDb, rows: [string, string][]): Promise<DbResult<null>> {
  const statements: WriteStatement[] = rows.map(([key, value]) => globalSettingStatement(key, value));
  const r = await db.runWriteTransaction(statements);
  return { data: null, error: r.error };
}

/** The settings rows that switching the lock on with this PIN writes, in order. */
export async function lockSettingsRows(pin: string, timeoutMin: number, salt = newPinSalt()): Promise<[string, string][]> {
  const hash = await hashPin(pin, salt);
  return [
    [APP_LOCK_KEYS.salt, salt],
    [APP_LOCK_KEYS.hash, hash],
    [APP_LOCK_KEYS.timeoutMin, String(timeoutMin)],
    [APP_LOCK_KEYS.enabled, "1"],
  ];
}

/** Switches the lock on (or changes the PIN) with a fresh salt; null or the error text. */
export async function saveLockSettings(db: AppLockDb, pin: string, timeoutMin: number): Promise<string | null> {
  return (await writeSettings(db, await lockSettingsRows(pin, timeoutMin))).error;
}

/** Switches the lock off. */
export async function disableAppLock(db: AppLockDb): Promise<DbResult<null>> {
  return writeSettings(db, [
    [APP_LOCK_KEYS.enabled, "0"],
    [APP_LOCK_KEYS.hash, ""],
    [APP_LOCK_KEYS.salt, ""],
  ]);
}

/** Stores the idle minutes. */
export function setLockTimeout(db: AppLockDb, minutes: number): Promise<DbResult<null>> {
  return db.setAppSetting(APP_LOCK_KEYS.timeoutMin, String(minutes));
}

/** True when the PIN matches the stored hash; false when none is stored or a read fails. */
export async function verifyStoredPin(db: AppLockDb, pin: string): Promise<boolean> {
  const read = await db.getAppSettings([APP_LOCK_KEYS.hash, APP_LOCK_KEYS.salt]);
  const hash = read.data[APP_LOCK_KEYS.hash];
  const salt = read.data[APP_LOCK_KEYS.salt];
  if (read.error || !hash || !salt) return false;
  return verifyPin(pin, salt, hash);
}
