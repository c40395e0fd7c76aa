// The page-wide state of the start's early lock-settings reading
// (early-read.ts), kept apart so that the reading's own module exports no way
// to tamper with it. Only early-read.ts changes it; the tests' support forgets
// it between tests as a page reload does (web/tests/support/page-database.ts).
// No other app code imports this module.
import type { LockSettingsRead, StoredLockSettings } from "./settings";

export interface EarlyLockRead {
  tenantId: string;
  read: Promise<LockSettingsRead>;
  taken: boolean;
  /** The settings, once the reading has answered them. */
  settled?: StoredLockSettings;
}

export const earlyLockReadState: { current: EarlyLockRead | null } = { current: null };
