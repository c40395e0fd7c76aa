// The start's reading of the lock settings, asked for before the provider
// mounts. The page's start-up script asks for it on a dashboard page before
// React hydrates (and the frame's code when it is loaded, for a page reached
// from elsewhere), so the database opening and the read run while the
// framework's scripts load and the page hydrates, instead of after the frame
// is drawn. A reading that has answered by the time the provider mounts
// gives the provider its first state, so the frame's first drawing is
// already uncovered (or the lock screen); otherwise the frame stays covered
// until the reading answers. The provider takes the reading once, and only
// for its own tenant; every later load, a retry included, reads anew.
import { LocalDb } from "../data/local-db";
import { earlyLockReadState as state, type EarlyLockRead } from "./early-read-state";
import { appLockDb, readLockSettings, type LockSettingsRead, type StoredLockSettings } from "./settings";

/** Whether a page at this path sits in the dashboard frame (behind the lock). */
export function isDashboardPath(pathname: string): boolean {
  return pathname === "/dashboard" || pathname.startsWith("/dashboard/") || pathname === "/dashboard.html";
}

/** Starts the reading for this tenant unless one was started already. */
export function readLockSettingsEarly(tenantId: string, read = () => readLockSettings(appLockDb(new LocalDb(tenantId)))): void {
  if (state.current) return;
  const started = read();
  const early: EarlyLockRead = { tenantId, read: started, taken: false };
  // The settings are kept for the provider's first state. The provider
  // reports a failure when it takes the reading.
  void started.then((answer) => {
    if (answer.data) early.settled = answer.data;
  });
  state.current = early;
}

/**
 * The early reading's settings for this tenant if it has already answered
 * and has not been taken; null otherwise. Takes nothing: the provider takes
 * the reading in its first load.
 */
export function settledEarlyLockSettings(tenantId: string): StoredLockSettings | null {
  const early = state.current;
  if (!early || early.taken || early.tenantId !== tenantId) return null;
  return early.settled ?? null;
}

/** The early reading for this tenant, the first time only; otherwise null. */
export function takeEarlyLockSettings(tenantId: string): Promise<LockSettingsRead> | null {
  const early = state.current;
  if (!early || early.taken || early.tenantId !== tenantId) return null;
  early.taken = true;
  return early.read;
}
