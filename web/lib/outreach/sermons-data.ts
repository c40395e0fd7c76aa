// Sermons.
import type { LocalDb } from "../data/local-db";
import type { RowInput, SermonRow } from "../data/rows";
import type { DbResult } from "../data/types";
import { deleteOwnRow, listOwnRows } from "../data/helpers";

export async function getSermons(db: LocalDb): Promise<DbResult<SermonRow[]>> {
  return listOwnRows(db, "sermons", "sermon_date IS NULL, sermon_date DESC");
}

export async function createSermon(db: LocalDb, fields: RowInput<SermonRow>): Promise<DbResult<SermonRow | null>> {
  return db.insertRow("sermons", db.withTenant(fields));
}

export async function updateSermon(
  db: LocalDb,
  id: string,
  patch: RowInput<SermonRow>,
): Promise<DbResult<SermonRow | null>> {
  return db.updateRow("sermons", id, patch, db.tenantId);
}

export async function deleteSermon(db: LocalDb, id: string): Promise<DbResult<null>> {
  return deleteOwnRow(db, "sermons", id);
}
