// The page's one handle to the local database. Nothing is opened at page load;
// the first data operation opens it, every caller that arrives meanwhile waits
// for that same opening, and a failed opening is forgotten so that the next
// operation starts again from the load. After a restore has closed the store
// it stays closed until the page reloads. A read that starts the opening
// goes out with it (selectAfterOpening), so the start's first read costs one
// round trip to the shell, not two.
import { Database, type SchemaOutcome, type SchemaRead, type SqlValue } from "../shell/sql";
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
  if (!state.pending) state.pending = runOpening().then((opened) => opened.db);
  return awaitOpening(state.pending);
}

async function awaitOpening(opening: Promise<Database>): Promise<Database> {
  try {
    return await opening;
  } catch (err) {
    if (state.pending === opening) state.pending = null;
    throw err;
  }
}

/**
 * The rows of a select on the prepared database. When this call starts the
 * opening, the select goes in the schema call and runs natively once the
 * file is at the schema; otherwise it is sent after the opening. Rejects
 * with the opening's failure or the select's.
 */
export async function selectAfterOpening<T>(query: string, values: SqlValue[]): Promise<T[]> {
  if (state.closedForGood || (state.handle && state.prepared) || state.pending) {
    const db = await openDatabase();
    return db.select<T>(query, values);
  }
  const opened = runOpening({ query, values });
  const opening = opened.then((o) => o.db);
  state.pending = opening;
  const db = await awaitOpening(opening);
  const answer = (await opened).firstRead;
  if (!answer) return db.select<T>(query, values);
  if ("error" in answer) throw new Error(answer.error);
  return answer.rows as T[];
}

/**
 * The load and the schema call go out together: the bridge loads this file
 * at start, so the schema call rarely needs to wait for the load; when it
 * found the file not loaded (closed and loaded again), it is sent once more
 * after the load.
 */
async function runOpening(read?: SchemaRead): Promise<{ db: Database; firstRead?: { rows: unknown[] } | { error: string } }> {
  const reads = read ? [read] : undefined;
  const [loaded, applied] = await Promise.allSettled([
    Database.load(DATABASE_NAME),
    new Database(DATABASE_NAME).applySchema(SCHEMA_STEPS, reads),
  ]);
  if (loaded.status === "rejected") throw loaded.reason;
  const db = loaded.value;
  let outcome: SchemaOutcome;
  try {
    if (applied.status === "rejected" && !String(applied.reason).endsWith(NOT_LOADED)) throw applied.reason;
    outcome = applied.status === "fulfilled" ? applied.value : await db.applySchema(SCHEMA_STEPS, reads);
    reportSchema(outcome);
  } catch (err) {
    console.error("Failed to initialize SQLite database schema:", err);
    throw err;
  }
  state.handle = db;
  state.prepared = true;
  return { db, firstRead: outcome.reads?.[0] };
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
