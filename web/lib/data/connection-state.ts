// The page-wide state of the page's database handle (connection.ts), kept
// apart so that the handle's own module exports no way to tamper with it.
// Only connection.ts changes it; the tests' support forgets it between
// tests as a page reload does (web/tests/support/page-database.ts). No other
// app code imports this module.
import type { Database } from "../shell/sql";

export interface PageDatabaseState {
  handle: Database | null;
  prepared: boolean;
  pending: Promise<Database> | null;
  closedForGood: boolean;
}

export const pageDatabaseState: PageDatabaseState = { handle: null, prepared: false, pending: null, closedForGood: false };
