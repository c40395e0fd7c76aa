// Data safety: copying the live database, checking a restore candidate,
// closing the page's handle before a restore swaps the file, and the reset of
// all local data.
import { Database } from "../shell/sql";
import { backupCopy } from "../shell/backup";
import { closePageDatabase, openDatabase } from "../data/connection";
import type { LocalDb } from "../data/local-db";
import { LATEST_SCHEMA_VERSION } from "../data/migrations";
import { CREATE_RESET_TRIGGER, RESET_REQUEST_KEY } from "../data/schema";
import type { DbResult } from "../data/types";
import { errorText } from "../data/values";
import { executeInOrder, ok } from "../data/helpers";

export const MAINTENANCE_MESSAGES = {
  badRestoreName: "복원 임시 파일 이름이 올바르지 않습니다",
  integrity: "백업 데이터 무결성 검사 실패",
  schemaVersion: "지원하지 않는 백업 스키마 버전",
  newerBridgeMigrations: "현재 앱보다 새로운 버전의 백업입니다",
  resetTenant: "기본 로컬 교회에서만 초기화할 수 있습니다.",
} as const;

export function missingTableMessage(table: string): string {
  return `지원하지 않는 백업: ${table} 테이블 없음`;
}

export function missingColumnMessage(table: string): string {
  return `지원하지 않는 백업: ${table} 필수 열 누락`;
}

/** A restore candidate: a file directly in the application folder, named by the restore. */
export const RESTORE_FILE_NAME = /^rasu-restore-[a-z0-9-]+\.db$/;

/** Tables a backup must have, each with the columns the app cannot do without, in check order. */
const REQUIRED_COLUMNS: ReadonlyArray<readonly [string, readonly string[]]> = [
  ["people", ["id", "tenant_id", "name"]],
  ["giving_transactions", ["id", "tenant_id", "amount", "transaction_date", "status"]],
  ["expenses", ["id", "tenant_id", "amount", "payment_date", "status"]],
  ["local_documents", ["id", "tenant_id", "title", "content"]],
  ["document_audit_logs", ["id", "document_id", "action"]],
];
const REQUIRED_TABLES = [...REQUIRED_COLUMNS.map(([table]) => table), "_meta"];

/** The SQL bridge's own migration bookkeeping table, found in files of older app builds. */
const BRIDGE_MIGRATIONS_TABLE = "_sqlx_migrations";
/** The highest bridge migration this app knows. */
const BRIDGE_MIGRATIONS_LATEST = 9;

async function hasTable(db: Database, table: string): Promise<boolean> {
  const rows = await db.select("SELECT name FROM sqlite_master WHERE type='table' AND name = ?", [table]);
  return rows.length > 0;
}

/** The first reason the candidate cannot be restored, or null. Throws the bridge's failures. */
async function restoreProblem(db: Database): Promise<string | null> {
  const integrity = await db.select<{ integrity_check: unknown }>("PRAGMA integrity_check");
  if (integrity.length !== 1 || integrity[0].integrity_check !== "ok") return MAINTENANCE_MESSAGES.integrity;

  for (const table of REQUIRED_TABLES) {
    if (!(await hasTable(db, table))) return missingTableMessage(table);
  }
  for (const [table, columns] of REQUIRED_COLUMNS) {
    // The table names are this file's constants.
    const info = await db.select<{ name: unknown }>(`PRAGMA table_info(${table})`);
    const present = new Set(info.map((c) => c.name));
    if (!columns.every((c) => present.has(c))) return missingColumnMessage(table);
  }

  const version = await db.select<{ version: unknown }>(
    "SELECT CAST(value AS TEXT) AS version FROM _meta WHERE key = 'schema_version'",
  );
  const text = version[0]?.version;
  if (typeof text !== "string" || !/^[0-9]+$/.test(text) || Number(text) > LATEST_SCHEMA_VERSION) {
    return MAINTENANCE_MESSAGES.schemaVersion;
  }

  if (await hasTable(db, BRIDGE_MIGRATIONS_TABLE)) {
    const rows = await db.select<{ version: unknown }>(`SELECT MAX(version) AS version FROM ${BRIDGE_MIGRATIONS_TABLE}`);
    const highest = rows[0]?.version ?? 0;
    if (Number(highest) > BRIDGE_MIGRATIONS_LATEST) return MAINTENANCE_MESSAGES.newerBridgeMigrations;
  }
  return null;
}

/** Writes a consistent, compacted copy of the database to a new file at `path`. */
export async function backupDatabase(_db: LocalDb, path: string): Promise<DbResult<null>> {
  // The engine's VACUUM INTO, run natively into a hidden part that becomes
  // `path` only once it is whole and checked: a full disk or a killed app
  // never leaves a file under a backup's name. The path is a bound value, so
  // no character in it can change the statement.
  try {
    const handle = await openDatabase();
    await backupCopy(handle.path, path);
    return ok();
  } catch (err) {
    return { data: null, error: errorText(err) };
  }
}

/**
 * Closes the page's handle for good, before a restore swaps the file. From
 * then on every operation that needs the database answers that the app must
 * be restarted. A failed close leaves the store open and usable.
 */
export async function closeDatabase(_db: LocalDb): Promise<DbResult<null>> {
  try {
    await closePageDatabase();
    return ok();
  } catch (err) {
    return { data: null, error: errorText(err) };
  }
}

/**
 * Checks a restore candidate in the application folder before it is swapped
 * in. It is opened next to the live database (not through the page's handle)
 * and closed again on every path.
 */
export async function validateRestoreDatabase(db: LocalDb, fileName: string): Promise<DbResult<null>> {
  if (typeof fileName !== "string" || !RESTORE_FILE_NAME.test(fileName)) {
    return { data: null, error: MAINTENANCE_MESSAGES.badRestoreName };
  }
  let candidate: Database;
  try {
    candidate = await Database.load(`sqlite:${fileName}`);
  } catch (err) {
    return { data: null, error: errorText(err) };
  }
  let problem: string | null;
  try {
    problem = await restoreProblem(candidate);
  } catch (err) {
    problem = errorText(err);
  }
  try {
    await candidate.close();
  } catch (err) {
    problem ??= errorText(err);
  }
  return problem === null ? ok() : { data: null, error: problem };
}

/**
 * Empties every data table in one statement: inserting the request key fires
 * the reset trigger. The trigger is recreated first, so a trigger of the same
 * name from a restored file can never stand in for it.
 */
export async function resetLocalData(db: LocalDb, keepSetup: boolean): Promise<DbResult<null>> {
  if (db.tenantId !== "local") return { data: null, error: MAINTENANCE_MESSAGES.resetTenant };
  return executeInOrder(db, [
    ["DROP TRIGGER IF EXISTS rasu_reset_data", []],
    [CREATE_RESET_TRIGGER, []],
    [`INSERT INTO _meta (key, value) VALUES ('${RESET_REQUEST_KEY}', ?)`, [keepSetup ? "1" : "0"]],
  ]);
}
