// The page's one handle to the local database. Nothing is opened at page load;
// the first data operation opens it, every caller that arrives meanwhile waits
// for that same opening, and a failed opening is forgotten so that the next
// operation starts again from the load. After a restore has closed the store
// it stays closed until the page reloads.
import { Database, type SchemaOutcome } from "../shell/sql";
import { pageDatabaseState as state } from "./connection-state";
import { LATEST_SCHEMA_VERSION, NEWER_SCHEMA_MESSAGE, SCHEMA_STEPS, stepDescription } from "./migrations";

export const DATABASE_NAME = "sqlite:rasu.db";
export const CLOSED_MESSAGE = "복원 작업 후 앱을 다시 시작해 주세요";
/** The end of the bridge's answer for a database it has not loaded. */
const NOT_LOADED = `${DATABASE_NAME} not loaded`;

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

/**
 * The load and the schema call go out together: the bridge loads this file
 * at start, so the schema call rarely needs to wait for the load; when it
 * found the file not loaded (closed and loaded again), it is sent once more
 * after the load.
 */
async function runOpening(): Promise<Database> {
  const [loaded, applied] = await Promise.allSettled([
    Database.load(DATABASE_NAME),
    new Database(DATABASE_NAME).applySchema(SCHEMA_STEPS),
  ]);
  if (loaded.status === "rejected") throw loaded.reason;
  const db = loaded.value;
  try {
    if (applied.status === "rejected" && !String(applied.reason).endsWith(NOT_LOADED)) throw applied.reason;
    const outcome = applied.status === "fulfilled" ? applied.value : await db.applySchema(SCHEMA_STEPS);
    reportSchema(outcome);
  } catch (err) {
    console.error("Failed to initialize SQLite database schema:", err);
    throw err;
  }
  state.handle = db;
  state.prepared = true;
  return db;
}

/**
 * What the native schema call did: it sets WAL, then runs the schema script
 * and the migrations the file needs (all of them when the file is
 * incomplete) in one transaction, the version written with them. A busy
 * time-out is set on every native connection already.
 */
function reportSchema(outcome: SchemaOutcome): void {
  if (outcome.from > LATEST_SCHEMA_VERSION) throw new Error(NEWER_SCHEMA_MESSAGE);
  if (outcome.repaired && outcome.from > 0) {
    console.warn(`SQLite schema v${outcome.from} was incomplete and has been completed`);
  }
  for (const version of outcome.applied) {
    if (version === 1) console.log("Initializing SQLite database schema...");
    else console.info(`SQLite migration v${version}: ${stepDescription(version)}`);
  }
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
