// The page's one handle to the local database. Nothing is opened at page load;
// the first data operation opens it, every caller that arrives meanwhile waits
// for that same opening, and a failed opening is forgotten so that the next
// operation starts again from the load. After a restore has closed the store
// it stays closed until the page reloads.
import { Database } from "../shell/sql";
import { runMigrations } from "./migrations";
import { SCHEMA_SQL, splitSchemaScript } from "./schema";

export const DATABASE_NAME = "sqlite:rasu.db";
export const CLOSED_MESSAGE = "복원 작업 후 앱을 다시 시작해 주세요";

interface PageDatabaseState {
  handle: Database | null;
  prepared: boolean;
  pending: Promise<Database> | null;
  closedForGood: boolean;
}

const state: PageDatabaseState = { handle: null, prepared: false, pending: null, closedForGood: false };

/** The prepared handle, opening the database first when needed. Rejects with the failure. */
export async function openDatabase(): Promise<Database> {
  if (state.closedForGood) throw new Error(CLOSED_MESSAGE);
  if (state.handle && state.prepared) return state.handle;
  if (!state.pending) state.pending = runOpening();
  const opening = state.pending;
  try {
    return await opening;
  } catch (err) {
    if (state.pending === opening) state.pending = null;
    throw err;
  }
}

async function runOpening(): Promise<Database> {
  const db = await Database.load(DATABASE_NAME);
  await db.execute("PRAGMA journal_mode=WAL");
  await db.execute("PRAGMA busy_timeout=5000");
  try {
    await prepareSchema(db);
  } catch (err) {
    console.error("Failed to initialize SQLite database schema:", err);
    throw err;
  }
  state.handle = db;
  state.prepared = true;
  return db;
}

async function prepareSchema(db: Database): Promise<void> {
  const people = await db.select("SELECT name FROM sqlite_master WHERE type='table' AND name='people'");
  if (people.length === 0) {
    console.log("Initializing SQLite database schema...");
    for (const statement of splitSchemaScript(SCHEMA_SQL)) {
      await db.execute(statement);
    }
  }
  await db.execute("CREATE TABLE IF NOT EXISTS _meta (key TEXT PRIMARY KEY, value TEXT)");
  await db.execute("INSERT OR IGNORE INTO _meta (key, value) VALUES ('schema_version', '1')");
  await db.execute("INSERT OR IGNORE INTO _meta (key, value) VALUES ('last_sync_at', NULL)");
  await db.execute("INSERT OR IGNORE INTO _meta (key, value) VALUES ('is_setup_completed', '0')");
  await runMigrations(db);
}

/** True once a restore has closed the store for the rest of this page's life. */
export function isDatabaseClosed(): boolean {
  return state.closedForGood;
}

/**
 * Closes the page's handle for good (before a restore swaps the file). Waits
 * for an opening in progress, then asks the bridge to close the database. On
 * failure the store stays open and usable, and the failure is rethrown.
 */
export async function closePageDatabase(): Promise<void> {
  state.closedForGood = true;
  try {
    if (state.pending) {
      await state.pending.catch(() => undefined);
    }
    if (state.handle) {
      await state.handle.close();
    }
  } catch (err) {
    state.closedForGood = false;
    throw err;
  }
  state.handle = null;
  state.prepared = false;
  state.pending = null;
}

/** Forgets all page-wide state, as a page reload does. For tests only. */
export function resetPageDatabaseForTests(): void {
  state.handle = null;
  state.prepared = false;
  state.pending = null;
  state.closedForGood = false;
}
