// The start's reading of the lock settings, asked for before the provider
// mounts. The frame's code asks for it as soon as it is loaded in the shell,
// so the database opening and the read run while React hydrates the page and
// draws the frame (a few hundred milliseconds at start under load) instead of
// after it: the frame stays covered until this reading has answered. The
// provider's first load takes the reading (once, and only for its own
// tenant); every later load, a retry included, reads anew.
import { LocalDb } from "../data/local-db";
import { earlyLockReadState as state } from "./early-read-state";
import { appLockDb, readLockSettings, type StoredLockSettings } from "./settings";

/** Starts the reading for this tenant unless one was started already. */
export function readLockSettingsEarly(tenantId: string, read = () => readLockSettings(appLockDb(new LocalDb(tenantId)))): void {
  if (state.current) return;
  const started = read();
  // The provider reports a failure when it takes the reading; until then a
  // rejection is not an unhandled one.
  started.catch(() => undefined);
  state.current = { tenantId, read: started, taken: false };
}

/** The early reading for this tenant, the first time only; otherwise null. */
export function takeEarlyLockSettings(tenantId: string): Promise<StoredLockSettings> | null {
  const early = state.current;
  if (!early || early.taken || early.tenantId !== tenantId) return null;
  early.taken = true;
  return early.read;
}
