// Pastoral events of the calendar, and the reading of pastoral care tasks.
import { addOperations, type LocalDb } from "../local-db";
import type { DbResult, Row } from "../types";
import { batchRecord, deleteOwnRow, insertRecord, listOwnRows, ok, openFailure } from "./common";

export const CARE_SCHEMA_REQUIRED = "CARE_SCHEMA_REQUIRED";

// The page's SQL runs on one connection, so two event batches of this page
// must not interleave their BEGIN … COMMIT: each waits for the one before.
let eventBatchQueue: Promise<unknown> = Promise.resolve();

async function insertEventsInTransaction(db: LocalDb, items: readonly Record<string, unknown>[]): Promise<DbResult<null>> {
  const notOpen = await openFailure();
  if (notOpen !== null) return { data: null, error: notOpen };
  const begun = await db.executeStatement("BEGIN TRANSACTION");
  // Nothing to undo when BEGIN failed; a ROLLBACK now could only end a
  // transaction that is not ours.
  if (begun.error) return { data: null, error: begun.error };
  let failure: string | null = null;
  for (const item of items) {
    const res = await insertRecord(db, "pastoral_events", batchRecord(db, item));
    if (res.error) {
      failure = res.error;
      break;
    }
  }
  if (failure === null) {
    const committed = await db.executeStatement("COMMIT");
    if (!committed.error) return ok();
    failure = committed.error;
  }
  await db.executeStatement("ROLLBACK");
  return { data: null, error: failure };
}

const calendarOps = {
  async getPastoralEvents(this: LocalDb): Promise<DbResult<Row[]>> {
    return listOwnRows(this, "pastoral_events", "created_at DESC");
  },

  async createPastoralEvent(this: LocalDb, fields: Record<string, unknown>): Promise<DbResult<Row | null>> {
    return this.insertRow("pastoral_events", this.withTenant(fields));
  },

  async updatePastoralEvent(this: LocalDb, id: string, patch: Record<string, unknown>): Promise<DbResult<Row | null>> {
    return this.updateRow("pastoral_events", id, patch, this.tenantId);
  },

  async deletePastoralEvent(this: LocalDb, id: string): Promise<DbResult<null>> {
    return deleteOwnRow(this, "pastoral_events", id);
  },

  /** Inserts all events in one transaction: every one or none. */
  async batchCreatePastoralEvents(this: LocalDb, items: readonly Record<string, unknown>[]): Promise<DbResult<null>> {
    const run = eventBatchQueue.then(() => insertEventsInTransaction(this, items));
    eventBatchQueue = run.catch(() => undefined);
    return run;
  },

  /**
   * Care tasks of the tenant (of one member when personId is given): open ones
   * first, each group by due date, equal dates newest created first.
   */
  async getCareTasks(this: LocalDb, personId?: string | null): Promise<DbResult<Row[]>> {
    const table = await this.selectOne(
      "SELECT name FROM sqlite_master WHERE type='table' AND name='pastoral_care_tasks'",
    );
    if (table.error) return { data: [], error: table.error };
    if (!table.data) return { data: [], error: CARE_SCHEMA_REQUIRED };
    const byPerson = typeof personId === "string" && personId !== "";
    return this.selectRows(
      `SELECT * FROM pastoral_care_tasks WHERE tenant_id = ?${byPerson ? " AND person_id = ?" : ""} ORDER BY completed_at IS NOT NULL, due_date, created_at DESC`,
      byPerson ? [this.tenantId, personId] : [this.tenantId],
    );
  },
};

addOperations(calendarOps);

type CalendarOps = typeof calendarOps;
declare module "../local-db" {
  interface LocalDb extends CalendarOps {}
}
