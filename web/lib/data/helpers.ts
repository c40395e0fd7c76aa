// Helpers shared by the operation files: deletes and lists scoped to the
// service's tenant, the plain insert of a prepared record, the batch insert
// (one native write transaction), and the answer of a guarded write that was
// read back after its commit.
import { openDatabase } from "./connection";
import type { LocalDb } from "./local-db";
import type { TableRows } from "./rows";
import type { TableName } from "./schema";
import type { CommittedWrite, DbResult, SqliteWriteStatement } from "./types";
import { errorText, isGiven, isSafeColumnName, newId, nowIso } from "./values";

/** The answer of a write that succeeded and answers nothing. */
export function ok(): DbResult<null> {
  return { data: null, error: null };
}

/** Opens the database for an operation that runs several statements. */
export async function ensureOpen(): Promise<DbResult<null>> {
  try {
    await openDatabase();
    return ok();
  } catch (err) {
    return { data: null, error: errorText(err) };
  }
}

/**
 * Opens the database, then runs the statements one after another and stops at
 * the first failure (no transaction: statements run before it stay).
 */
export async function executeInOrder(
  db: LocalDb,
  steps: ReadonlyArray<readonly [string, readonly unknown[]]>,
): Promise<DbResult<null>> {
  const opened = await ensureOpen();
  if (opened.error !== null) return opened;
  for (const [sql, values] of steps) {
    const res = await db.executeStatement(sql, values);
    if (res.error) return res;
  }
  return ok();
}

/** Deletes the tenant's row with that id; no such row is no error. */
export function deleteOwnRow(db: LocalDb, table: TableName, id: string): Promise<DbResult<null>> {
  return db.executeStatement(`DELETE FROM ${table} WHERE id = ? AND tenant_id = ?`, [id, db.tenantId]);
}

/** The tenant's rows of a table in the given order (a constant of the caller). */
export function listOwnRows<N extends TableName>(db: LocalDb, table: N, orderBy: string): Promise<DbResult<TableRows[N][]>> {
  return db.selectRows<TableRows[N]>(`SELECT * FROM ${table} WHERE tenant_id = ? ORDER BY ${orderBy}`, [db.tenantId]);
}

/**
 * The record a batch insert writes for one item: the item with its id (a new
 * one when empty), the service's tenant and now as `created_at`.
 */
export function batchRecord(db: LocalDb, item: Record<string, unknown>): Record<string, unknown> {
  return { ...item, id: isGiven(item.id) ? item.id : newId(), tenant_id: db.tenantId, created_at: nowIso() };
}

/** One INSERT of the record's plain-named keys, values bound in key order. */
export function insertRecord(db: LocalDb, table: TableName, record: Record<string, unknown>): Promise<DbResult<null>> {
  const { sql, values } = insertStatement(table, record);
  return db.executeStatement(sql, values);
}

/** One INSERT statement of the record's plain-named keys, for a write transaction. */
export function insertStatement(table: TableName, record: Record<string, unknown>): SqliteWriteStatement {
  const columns = Object.keys(record).filter(isSafeColumnName);
  return {
    sql: `INSERT INTO ${table} (${columns.join(", ")}) VALUES (${columns.map(() => "?").join(", ")})`,
    values: columns.map((c) => record[c]),
  };
}

/**
 * The batch insert: one native write transaction stores every item, and the
 * `also` statements after them, or nothing at all.
 */
export async function batchInsert(
  db: LocalDb,
  table: "people" | "giving_transactions" | "pastoral_events",
  items: readonly Record<string, unknown>[],
  also: readonly SqliteWriteStatement[] = [],
): Promise<DbResult<null>> {
  const statements = [...items.map((item) => insertStatement(table, batchRecord(db, item))), ...also];
  if (statements.length === 0) {
    return ensureOpen();
  }
  const written = await db.runWriteTransaction(statements);
  return written.error ? { data: null, error: written.error } : ok();
}

export const READBACK_NOT_FOUND = "저장 후 기록을 다시 찾지 못했습니다";

/**
 * The answer of a committed write: the record as read back, or the locally
 * built one when the read-back failed or found nothing. Never an error: the
 * write has committed whatever the read-back says.
 */
export function toCommittedWrite<T>(local: T, readBack: DbResult<T | null>): DbResult<CommittedWrite<T>> {
  if (readBack.error !== null) {
    return { data: { committed: true, value: local, readbackVerified: false, readbackError: readBack.error }, error: null };
  }
  if (readBack.data === null || readBack.data === undefined) {
    return { data: { committed: true, value: local, readbackVerified: false, readbackError: READBACK_NOT_FOUND }, error: null };
  }
  return { data: { committed: true, value: readBack.data, readbackVerified: true, readbackError: null }, error: null };
}

/** The first repeated value of a list, or undefined. */
export function firstRepeat<T>(values: readonly T[]): T | undefined {
  const seen = new Set<T>();
  for (const v of values) {
    if (seen.has(v)) return v;
    seen.add(v);
  }
  return undefined;
}

/** The given id when non-empty, else a new one. */
export function givenOrNewId(id: unknown): string {
  return isGiven(id) ? String(id) : newId();
}
