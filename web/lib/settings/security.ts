// The security tab's flows over the app lock's settings: switching the lock
// on, changing the PIN, switching it off and the idle time. Each answers
// {data, error}: the success message the tab shows (none for the idle time)
// or the failure's; nothing is written when a check fails.
//
// The tab counts the lock as on by the same rule as the lock itself (flag
// "1" with a hash and a salt). A flag left on without a hash (an interrupted
// write of an older build, a hand-edited file) would otherwise show a lock
// that is on but that no PIN can change or switch off, with no way to set a
// new one; shown as off, the user simply sets a new PIN, and the note says
// why.
import {
  APP_LOCK_KEYS,
  disableAppLock,
  isValidPin,
  saveLockSettings,
  setLockTimeout,
  verifyStoredPin,
} from "../app-lock";
import { parseLockTimeout, type AppLockDb } from "../app-lock/settings";
import type { DbResult } from "../data/types";

/** The tab's message bar: a success or a failure text. */
export interface SecurityMessage {
  ok: boolean;
  text: string;
}

/** A flow's answer: the success message, or the failure's. */
export type SecurityAnswer = { data: string; error: null } | { data: null; error: string };

export interface SecurityState {
  enabled: boolean;
  timeoutMin: number;
  /** The flag says on, but the PIN hash or salt is missing: shown as off. */
  incomplete: boolean;
}

export const SECURITY_MESSAGES = {
  pinRule: "PIN은 숫자 6자리여야 합니다.",
  pinMismatch: "PIN이 서로 일치하지 않습니다.",
  newPinRule: "새 PIN은 숫자 6자리여야 합니다.",
  newPinMismatch: "새 PIN이 서로 일치하지 않습니다.",
  wrongCurrent: "현재 PIN이 올바르지 않습니다.",
  enabled: "앱 잠금이 설정되었습니다.",
  changed: "PIN이 변경되었습니다.",
  disabled: "앱 잠금이 해제되었습니다.",
  incomplete: "잠금 설정이 온전하지 않아(PIN 정보 없음) 잠금이 꺼진 것으로 표시합니다. 새 PIN으로 다시 설정해 주세요.",
} as const;

export function saveFailed(error: string): { data: null; error: string } {
  return { data: null, error: `저장에 실패했습니다: ${error}` };
}

function refused(text: string): { data: null; error: string } {
  return { data: null, error: text };
}

function done(text: string): { data: string; error: null } {
  return { data: text, error: null };
}

/** The tab's view of the stored rows (all four read at once). */
export function securityStateOf(rows: Record<string, string | null>): SecurityState {
  const flag = rows[APP_LOCK_KEYS.enabled] === "1";
  const complete = !!rows[APP_LOCK_KEYS.hash] && !!rows[APP_LOCK_KEYS.salt];
  return { enabled: flag && complete, timeoutMin: parseLockTimeout(rows[APP_LOCK_KEYS.timeoutMin]), incomplete: flag && !complete };
}

export async function readSecurityState(db: AppLockDb): Promise<{ data: SecurityState | null; error: string | null }> {
  const res = await db.getAppSettings(Object.values(APP_LOCK_KEYS));
  if (res.error) return { data: null, error: res.error };
  return { data: securityStateOf(res.data), error: null };
}

export async function enableLock(db: AppLockDb, pin: string, confirmation: string, timeoutMin: number): Promise<SecurityAnswer> {
  if (!isValidPin(pin)) return refused(SECURITY_MESSAGES.pinRule);
  if (pin !== confirmation) return refused(SECURITY_MESSAGES.pinMismatch);
  const error = await saveLockSettings(db, pin, timeoutMin);
  return error ? saveFailed(error) : done(SECURITY_MESSAGES.enabled);
}

export async function changePin(
  db: AppLockDb,
  current: string,
  pin: string,
  confirmation: string,
  timeoutMin: number,
): Promise<SecurityAnswer> {
  if (!isValidPin(pin)) return refused(SECURITY_MESSAGES.newPinRule);
  if (pin !== confirmation) return refused(SECURITY_MESSAGES.newPinMismatch);
  if (!(await verifyStoredPin(db, current))) return refused(SECURITY_MESSAGES.wrongCurrent);
  const error = await saveLockSettings(db, pin, timeoutMin);
  return error ? saveFailed(error) : done(SECURITY_MESSAGES.changed);
}

export async function disableLock(db: AppLockDb, current: string): Promise<SecurityAnswer> {
  if (!(await verifyStoredPin(db, current))) return refused(SECURITY_MESSAGES.wrongCurrent);
  const res = await disableAppLock(db);
  return res.error ? saveFailed(res.error) : done(SECURITY_MESSAGES.disabled);
}

/** Stores the idle minutes; a success shows no message. */
export async function changeLockTimeout(db: AppLockDb, minutes: number): Promise<DbResult<null>> {
  const res = await setLockTimeout(db, minutes);
  return res.error ? saveFailed(res.error) : res;
}
