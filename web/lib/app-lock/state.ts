// The app lock's state as other parts read it, and the provider's load step
// as a pure transition (kept apart from React so it can be tested alone).
import type { StoredLockSettings } from "./settings";

export interface AppLockState {
  /** The lock is on. */
  enabled: boolean;
  /** The lock screen is up. */
  locked: boolean;
  /** The first reading of the settings has finished. */
  ready: boolean;
  /** Locks now; does nothing when the lock is off. */
  lock: () => void;
  /** Reads the settings again (never locks). */
  refresh: () => Promise<void>;
}

/** What useAppLock gives outside a provider: locked and not ready. */
export const OUTSIDE_PROVIDER_STATE: AppLockState = {
  enabled: false,
  locked: true,
  ready: false,
  lock: () => {},
  refresh: async () => {},
};

export interface LockCore {
  enabled: boolean;
  locked: boolean;
  ready: boolean;
  hash: string;
  salt: string;
  idleMinutes: number;
  /** Why the settings could not be read; the screen stays covered meanwhile. */
  loadError: string | null;
}

export const INITIAL_LOCK_CORE: LockCore = {
  enabled: false,
  locked: false,
  ready: false,
  hash: "",
  salt: "",
  idleMinutes: 5,
  loadError: null,
};

/** State after a successful reading. lockNow: the start (and a retry after a failed start). */
export function afterLoad(prev: LockCore, settings: StoredLockSettings, lockNow: boolean): LockCore {
  if (!settings.enabled) {
    return { ...prev, enabled: false, locked: false, ready: true, hash: "", salt: "", loadError: null };
  }
  return {
    ...prev,
    enabled: true,
    locked: lockNow ? true : prev.locked,
    ready: true,
    hash: settings.hash,
    salt: settings.salt,
    idleMinutes: settings.timeoutMin,
    loadError: null,
  };
}

/**
 * State after a failed reading. At the start the screen stays locked (with a
 * retry) rather than opening; a failed refresh keeps what was known.
 */
export function afterLoadFailure(prev: LockCore, error: string, lockNow: boolean): LockCore {
  if (!lockNow && prev.ready) return prev;
  return { ...prev, locked: true, ready: false, loadError: error };
}

/** The screen must be covered: locked, still reading, or unreadable. */
export function isCovered(core: LockCore): boolean {
  return core.locked || !core.ready;
}
