// Local documents (`local_documents`) and their history.
import type { LocalDb } from "../data/local-db";
import type { DocumentAuditLogRow, LocalDocumentRow, RowInput } from "../data/rows";
import type { DbResult } from "../data/types";
import { deleteOwnRow, listOwnRows } from "../data/helpers";

export async function getLocalDocuments(db: LocalDb): Promise<DbResult<LocalDocumentRow[]>> {
  return listOwnRows(db, "local_documents", "created_at DESC");
}

export async function createLocalDocument(
  db: LocalDb,
  fields: RowInput<LocalDocumentRow>,
): Promise<DbResult<LocalDocumentRow | null>> {
  return db.insertRow("local_documents", db.withTenant(fields));
}

/** Updates the document with the fields' id when it exists, else inserts it. */
export async function upsertLocalDocument(
  db: LocalDb,
  fields: RowInput<LocalDocumentRow>,
): Promise<DbResult<LocalDocumentRow | null>> {
  const id = fields.id;
  if (typeof id === "string" && id !== "") {
    const found = await db.selectOne("SELECT id FROM local_documents WHERE id = ?", [id]);
    if (found.data) return db.updateRow("local_documents", id, fields);
  }
  return db.insertRow("local_documents", db.withTenant(fields));
}

export async function updateLocalDocument(
  db: LocalDb,
  id: string,
  patch: RowInput<LocalDocumentRow>,
): Promise<DbResult<LocalDocumentRow | null>> {
  return db.updateRow("local_documents", id, patch, db.tenantId);
}

/** Deletes the row and its history; a stored file stays where it is. */
export async function deleteLocalDocument(db: LocalDb, id: string): Promise<DbResult<null>> {
  return deleteOwnRow(db, "local_documents", id);
}

export async function createDocumentAuditLog(
  db: LocalDb,
  entry: { document_id: string; action: string; performed_by: string; details?: string | null },
): Promise<DbResult<DocumentAuditLogRow | null>> {
  return db.insertRow("document_audit_logs", { ...entry });
}
