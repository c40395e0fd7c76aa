// Forgets the page's database handle and its state, as a page reload does,
// so that each test's host starts from a fresh page. Test-only: the app has
// no such call (a page forgets it by reloading).
import { pageDatabaseState } from "../../lib/data/connection-state";

export function resetPageDatabase(): void {
  pageDatabaseState.handle = null;
  pageDatabaseState.prepared = false;
  pageDatabaseState.pending = null;
  pageDatabaseState.closedForGood = false;
}
