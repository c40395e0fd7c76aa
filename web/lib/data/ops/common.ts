// Helpers shared by the operation files: deletes and lists scoped to the
// service's tenant, the plain insert of a prepared record, and the answer of a
// guarded write that was read back after its commit.
import { openDatabase } from "../connection";
import type { LocalDb } from "../local-db";
import type { TableName } from "../schema";
import type { CommittedWrite, DbResult, Row } from "../types";
import { errorText, isGiven, isSafeColumnName, newId, nowIso } from "../values";

/** The answer of a write that succeeded and answers nothing. */
export function ok(): DbResult<null> {
  return { data: null, error: null };
}

/** Opens the database for an operation that runs several statements; null or the failure's text. */
export async function openFailure(): Promise<string | null> {
  try {
    await openDatabase();
    return null;
  } catch (err) {
    return errorText(err);
  }
}

/**
 * Opens the database, then runs the statements one after another and stops at
 * the first failure (no transaction: statements run before it stay).
 */
export async function executeInOrder(db: LocalDb, steps: ReadonlyArray<readonly [string, readonly unknown[]]>): Promise<DbResult<null>> {
  const notOpen = await openFailure();
  if (notOpen !== null) return { data: null, error: notOpen };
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
export function listOwnRows(db: LocalDb, table: TableName, orderBy: string): Promise<DbResult<Row[]>> {
  return db.selectRows(`SELECT * FROM ${table} WHERE tenant_id = ? ORDER BY ${orderBy}`, [db.tenantId]);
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
  const columns = Object.keys(record).filter(isSafeColumnName);
  return db.executeStatement(
    `INSERT INTO ${table} (${columns.join(", ")}) VALUES (${columns.map(() => "?").join(", ")})`,
    columns.map((c) => record[c]),
  );
}

/**
 * Inserts the items one by one (no transaction: rows written before a failure
 * stay). Answers the number written and the first failure's text.
 */
async function insertEach(
  db: LocalDb,
  table: "people" | "giving_transactions",
  items: readonly Record<string, unknown>[],
): Promise<{ written: number; error: string | null }> {
  let written = 0;
  for (const item of items) {
    const res = await insertRecord(db, table, batchRecord(db, item));
    if (res.error) return { written, error: res.error };
    written += 1;
  }
  return { written, error: null };
}

/**
 * The batch insert of members and donations: opens the database, inserts the
 * items in order and stops at the first failure. Members also get one history
 * row for the batch.
 */
export async function batchInsert(
  db: LocalDb,
  table: "people" | "giving_transactions",
  items: readonly Record<string, unknown>[],
): Promise<DbResult<null>> {
  const notOpen = await openFailure();
  if (notOpen !== null) return { data: null, error: notOpen };
  const { written, error } = await insertEach(db, table, items);
  const isMembers = table === "people";
  if (error === null) {
    if (isMembers) await db.logMemberAudit("batch_create", null, `${written}명 일괄 등록`);
    return ok();
  }
  if (isMembers && written > 0) await db.logMemberAudit("batch_create", null, `${written}명 일괄 등록 (부분 성공)`);
  return { data: null, error: `${written}/${items.length}건 처리 후 오류: ${error}` };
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
