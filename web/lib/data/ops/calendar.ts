// Pastoral events of the calendar.
import type { LocalDb } from "../local-db";
import type { PastoralEventRow, RowInput } from "../rows";
import type { DbResult } from "../types";
import { batchInsert, deleteOwnRow, listOwnRows } from "./common";

export async function getPastoralEvents(db: LocalDb): Promise<DbResult<PastoralEventRow[]>> {
  return listOwnRows(db, "pastoral_events", "created_at DESC");
}

export async function createPastoralEvent(
  db: LocalDb,
  fields: RowInput<PastoralEventRow>,
): Promise<DbResult<PastoralEventRow | null>> {
  return db.insertRow("pastoral_events", db.withTenant(fields));
}

export async function updatePastoralEvent(
  db: LocalDb,
  id: string,
  patch: RowInput<PastoralEventRow>,
): Promise<DbResult<PastoralEventRow | null>> {
  return db.updateRow("pastoral_events", id, patch, db.tenantId);
}

export async function deletePastoralEvent(db: LocalDb, id: string): Promise<DbResult<null>> {
  return deleteOwnRow(db, "pastoral_events", id);
}

/** Inserts all events in one native write transaction: every one or none. */
export async function batchCreatePastoralEvents(
  db: LocalDb,
  items: readonly RowInput<PastoralEventRow>[],
): Promise<DbResult<null>> {
  return batchInsert(db, "pastoral_events", items);
}
