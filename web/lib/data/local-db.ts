// LocalDb: the one service through which pages read and write the local
// database. This file holds what every operation shares: the statement
// runners, the generic insert and update, settings in `_meta`, and the member
// history append. The record operations live in ./ops/*.ts and are added to
// the class with `addOperations` (see the end of this file).
//
// Safe forms used throughout: table names are the schema's own constants,
// column names pass SAFE_COLUMN_NAME, and every value is bound as a parameter.
import { invoke } from "../shell/transport";
import type { SqlValue } from "../shell/sql";
import { auditPerformer, type MemberAuditAction } from "./audit";
import { decodeBulletin } from "./bulletin-codec";
import { openDatabase } from "./connection";
import { getFileUrl } from "./file-url";
import { isTableName, type TableName } from "./schema";
import type { DbResult, Row, SqliteWriteResult, SqliteWriteStatement } from "./types";
import { errorText, isGiven, isSafeColumnName, newId, nowIso, toSqlValue } from "./values";

export const DEFAULT_TENANT = "local";

/** Setting keys that belong to one tenant and are stored as "tenant:{tenant}:{key}". */
const TENANT_SETTING_PREFIXES = ["workqueue:v1:", "onboarding:v1:", "compliance:v1:"] as const;

/** The `_meta` key under which a setting of `tenantId` is stored. */
export function settingStorageKey(tenantId: string, key: string): string {
  return TENANT_SETTING_PREFIXES.some((prefix) => key.startsWith(prefix)) ? `tenant:${tenantId}:${key}` : key;
}

function unknownTable(table: string): string {
  return `알 수 없는 테이블입니다: ${table}`;
}

function bind(values: readonly unknown[]): SqlValue[] {
  return values.map(toSqlValue) as SqlValue[];
}

export class LocalDb {
  readonly tenantId: string;

  constructor(tenantId: string = DEFAULT_TENANT) {
    this.tenantId = tenantId;
  }

  // -------------------------------------------------------------------------
  // Statement runners, for the operations. Each opens the database first and
  // turns every failure into the result's error; none of them throws.

  /** Rows of a query; on failure data []. */
  async selectRows<T = Row>(sql: string, values: readonly unknown[] = []): Promise<DbResult<T[]>> {
    try {
      const db = await openDatabase();
      return { data: await db.select<T>(sql, bind(values)), error: null };
    } catch (err) {
      return { data: [], error: errorText(err) };
    }
  }

  /** The first row of a query, or null; on failure data null. */
  async selectOne<T = Row>(sql: string, values: readonly unknown[] = []): Promise<DbResult<T | null>> {
    try {
      const db = await openDatabase();
      const rows = await db.select<T>(sql, bind(values));
      return { data: rows[0] ?? null, error: null };
    } catch (err) {
      return { data: null, error: errorText(err) };
    }
  }

  /** Runs one statement. A statement that touches no row still succeeds. */
  async executeStatement(sql: string, values: readonly unknown[] = []): Promise<DbResult<null>> {
    try {
      const db = await openDatabase();
      await db.execute(sql, bind(values));
      return { data: null, error: null };
    } catch (err) {
      return { data: null, error: errorText(err) };
    }
  }

  /**
   * Runs the statements as one native transaction: all take effect or none.
   * data is one {rowsAffected, lastInsertId} per statement.
   */
  async runWriteTransaction(statements: readonly SqliteWriteStatement[]): Promise<DbResult<SqliteWriteResult[] | null>> {
    try {
      await openDatabase();
      const payload = statements.map((s) => ({ sql: s.sql, values: bind(s.values ?? []) }));
      const results = await invoke<SqliteWriteResult[]>("execute_sqlite_write_transaction", { statements: payload });
      return { data: results, error: null };
    } catch (err) {
      return { data: null, error: errorText(err) };
    }
  }

  // -------------------------------------------------------------------------
  // Generic writes. The table always comes from the operation, never from a caller.

  /** The fields with `tenant_id` set to this service's tenant (overriding any given one). */
  withTenant<F extends Record<string, unknown>>(fields: F): F & { tenant_id: string } {
    return { ...fields, tenant_id: this.tenantId };
  }

  /**
   * Inserts one row and answers it as read back by id. `id` and `created_at`
   * are the given ones when non-empty, else a new UUID and now. Keys that are
   * not plain column names are left out; undefined values are stored as NULL.
   */
  async insertRow<T = Row>(table: TableName, fields: Record<string, unknown>): Promise<DbResult<T | null>> {
    if (!isTableName(table)) return { data: null, error: unknownTable(table) };
    const id = isGiven(fields.id) ? fields.id : newId();
    const createdAt = isGiven(fields.created_at) ? fields.created_at : nowIso();
    const record: Record<string, unknown> = { ...fields, id, created_at: createdAt };
    const columns = Object.keys(record).filter(isSafeColumnName);
    const placeholders = columns.map(() => "?").join(", ");
    const written = await this.executeStatement(
      `INSERT INTO ${table} (${columns.join(", ")}) VALUES (${placeholders})`,
      columns.map((c) => record[c]),
    );
    if (written.error) return { data: null, error: written.error };
    return this.selectOne<T>(`SELECT * FROM ${table} WHERE id = ?`, [id]);
  }

  /**
   * Sets exactly the patch's columns (except `id`) on the row with that id,
   * and, when a tenant is given, of that tenant; answers the row read back by
   * id. A patch without a usable column writes nothing.
   */
  async updateRow<T = Row>(
    table: TableName,
    id: string,
    patch: Record<string, unknown>,
    tenant?: string,
  ): Promise<DbResult<T | null>> {
    if (!isTableName(table)) return { data: null, error: unknownTable(table) };
    const columns = Object.keys(patch).filter((key) => key !== "id" && isSafeColumnName(key));
    const readBack = () => this.selectOne<T>(`SELECT * FROM ${table} WHERE id = ?`, [id]);
    if (columns.length === 0) return readBack();
    let sql = `UPDATE ${table} SET ${columns.map((c) => `${c} = ?`).join(", ")} WHERE id = ?`;
    const values: unknown[] = [...columns.map((c) => patch[c]), id];
    if (tenant !== undefined) {
      sql += " AND tenant_id = ?";
      values.push(tenant);
    }
    const written = await this.executeStatement(sql, values);
    if (written.error) return { data: null, error: written.error };
    return readBack();
  }

  // -------------------------------------------------------------------------
  // Settings in `_meta`.

  /** The stored text of a setting, or null when absent. */
  async getAppSetting(key: string): Promise<DbResult<string | null>> {
    const res = await this.selectOne<{ value: unknown }>("SELECT value FROM _meta WHERE key = ?", [
      settingStorageKey(this.tenantId, key),
    ]);
    const value = res.data?.value;
    return { data: value === undefined || value === null ? null : String(value), error: res.error };
  }

  async setAppSetting(key: string, value: string | null): Promise<DbResult<null>> {
    return this.executeStatement("INSERT OR REPLACE INTO _meta (key, value) VALUES (?, ?)", [
      settingStorageKey(this.tenantId, key),
      value,
    ]);
  }

  // -------------------------------------------------------------------------
  // Auxiliary functions.

  getFileUrl(bucket: string, path: string): string {
    return getFileUrl(bucket, path);
  }

  decodeBulletin<T extends Record<string, unknown>>(row: T) {
    return decodeBulletin(row);
  }

  /**
   * Appends one row to the member history. Its id and time come from the
   * table's defaults. Never fails towards the caller: a failure is logged.
   */
  async logMemberAudit(
    action: MemberAuditAction,
    personId: string | null,
    personName: string,
    changedFields: string | null = null,
  ): Promise<void> {
    const res = await this.executeStatement(
      "INSERT INTO member_audit_logs (tenant_id, person_id, person_name, action, changed_fields, performed_by) VALUES (?, ?, ?, ?, ?, ?)",
      [this.tenantId, personId, personName, action, changedFields, auditPerformer()],
    );
    if (res.error) console.error("member_audit_logs 기록 실패:", res.error);
  }
}

/**
 * Adds operations to LocalDb. Each file under ./ops defines its methods on a
 * plain object (with `this: LocalDb` and explicit return types), passes it
 * here, and declares them on the class:
 *
 *   const memberOps = {
 *     async getMembers(this: LocalDb): Promise<DbResult<Row[]>> {
 *       return this.selectRows("SELECT * FROM people WHERE tenant_id = ? ORDER BY created_at DESC", [this.tenantId]);
 *     },
 *   };
 *   addOperations(memberOps);
 *   type MemberOps = typeof memberOps;
 *   declare module "../local-db" {
 *     interface LocalDb extends MemberOps {}
 *   }
 *
 * and ./ops/index.ts imports the file. A name defined twice is a programming
 * error and throws when the module loads.
 */
export function addOperations(ops: Record<string, (this: LocalDb, ...args: never[]) => unknown>): void {
  for (const [name, fn] of Object.entries(ops)) {
    if (name in LocalDb.prototype) throw new Error(`LocalDb.${name} is defined twice`);
    Object.defineProperty(LocalDb.prototype, name, { value: fn, writable: true, configurable: true });
  }
}
