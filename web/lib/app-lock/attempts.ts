// Wrong-PIN bookkeeping of the lock screen: the count of consecutive
// failures and the end of the current wait. Both are kept in browser
// storage, so a reload of the page neither forgets the count nor ends the
// wait; a correct PIN clears them.
import { lockBackoffSeconds } from "./pin";

export const LOCK_ATTEMPTS_KEY = "rasu:app-lock:attempts";

export interface LockAttempts {
  /** Consecutive wrong PINs. */
  failures: number;
  /** Time (ms since the epoch) until which input waits; 0 for none. */
  waitUntil: number;
}

export const NO_ATTEMPTS: LockAttempts = { failures: 0, waitUntil: 0 };

/** The minimal storage interface (window.localStorage in the page). */
export interface KeyValueStore {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
}

/**
 * The stored attempts, checked: a damaged entry reads as none, and a wait
 * that reaches further ahead than its failure count allows (the clock was
 * set back) is cut to that length from now.
 */
export function readLockAttempts(store: KeyValueStore | null, now: number): LockAttempts {
  let parsed: unknown;
  try {
    const text = store?.getItem(LOCK_ATTEMPTS_KEY);
    if (!text) return NO_ATTEMPTS;
    parsed = JSON.parse(text);
  } catch {
    return NO_ATTEMPTS;
  }
  const o = (parsed ?? {}) as Partial<LockAttempts>;
  const failures = Number.isInteger(o.failures) && (o.failures as number) > 0 ? (o.failures as number) : 0;
  let waitUntil = typeof o.waitUntil === "number" && Number.isFinite(o.waitUntil) ? o.waitUntil : 0;
  const longest = lockBackoffSeconds(failures) * 1000;
  if (waitUntil > now + longest) waitUntil = now + longest;
  return { failures, waitUntil: waitUntil > now ? waitUntil : 0 };
}

function write(store: KeyValueStore | null, attempts: LockAttempts): void {
  try {
    if (attempts.failures === 0) store?.removeItem(LOCK_ATTEMPTS_KEY);
    else store?.setItem(LOCK_ATTEMPTS_KEY, JSON.stringify(attempts));
  } catch {
    // Storage refused: the count lives on in memory until the page reloads.
  }
}

/** Records one more wrong PIN; answers the new state (with its wait). */
export function recordLockFailure(store: KeyValueStore | null, previous: LockAttempts, now: number): LockAttempts {
  const failures = previous.failures + 1;
  const wait = lockBackoffSeconds(failures);
  const next = { failures, waitUntil: wait > 0 ? now + wait * 1000 : 0 };
  write(store, next);
  return next;
}

/** Forgets the failures after a correct PIN. */
export function clearLockAttempts(store: KeyValueStore | null): LockAttempts {
  write(store, NO_ATTEMPTS);
  return NO_ATTEMPTS;
}

/** Whole seconds left of the wait (rounded up); 0 when none runs. */
export function secondsLeft(attempts: LockAttempts, now: number): number {
  return attempts.waitUntil > now ? Math.ceil((attempts.waitUntil - now) / 1000) : 0;
}

/** The lock screen's message for a failure count ("" for none). */
export function lockFailureMessage(failures: number): string {
  if (failures <= 0) return "";
  if (lockBackoffSeconds(failures) > 0) return `${failures}회 연속 실패했습니다. 잠시 후 다시 시도해 주세요.`;
  return "PIN이 올바르지 않습니다.";
}

/** The status line during a wait. */
export function lockWaitText(seconds: number): string {
  return `${seconds}초 후 다시 시도할 수 있습니다.`;
}
