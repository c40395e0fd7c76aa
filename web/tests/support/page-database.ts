// Forgets the page's database handle and its state, and the start's early
// lock-settings reading, as a page reload does, so that each test starts from
// a fresh page. Test-only: the app has no such call (a page forgets it by
// reloading).
import { earlyLockReadState } from "../../lib/app-lock/early-read-state";
import { pageDatabaseState } from "../../lib/data/connection-state";

export function resetPageDatabase(): void {
  pageDatabaseState.handle = null;
  pageDatabaseState.prepared = false;
  pageDatabaseState.pending = null;
  pageDatabaseState.closedForGood = false;
}

export function resetEarlyLockRead(): void {
  earlyLockReadState.current = null;
}
