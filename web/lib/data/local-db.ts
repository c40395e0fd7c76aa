// LocalDb: the core of the data service, the one way pages reach the local
// database. It holds the tenant and what every operation shares: the statement
// runners and the generic insert and update. The operations themselves are
// plain functions in each area's lib/<area>/data.ts that take a LocalDb first:
//
//   import { getMembers } from "@/lib/members/data";
//   const res = await getMembers(db);
//
// Safe forms used throughout: table names are the schema's own constants,
// column names pass SAFE_COLUMN_NAME, and every value is bound as a parameter.
import { executeWriteTransaction, type SqlValue } from "../shell/sql";
import { openDatabase, selectAfterOpening } from "./connection";
import type { TableRows } from "./rows";
import { isTableName, type TableName } from "./schema";
import type { DbResult, Row, SqliteWriteResult, SqliteWriteStatement } from "./types";
import { errorText, isGiven, isSafeColumnName, newId, nowIso, toSqlValue } from "./values";

export const DEFAULT_TENANT = "local";

function unknownTable(table: string): string {
  return `알 수 없는 테이블입니다: ${table}`;
}

function bind(values: readonly unknown[]): SqlValue[] {
  return values.map(toSqlValue) as SqlValue[];
}

/** `bind`, answering the list itself when no value changes (a large write's rows are not copied once more). */
function bindList(values: readonly unknown[]): SqlValue[] {
  for (const value of values) if (toSqlValue(value) !== value) return bind(values);
  return values as SqlValue[];
}

export class LocalDb {
  readonly tenantId: string;

  constructor(tenantId: string = DEFAULT_TENANT) {
    this.tenantId = tenantId;
  }

  // -------------------------------------------------------------------------
  // Statement runners, for the operations. Each opens the database first and
  // turns every failure into the result's error; none of them throws. A read
  // that opens the database is sent with the opening (one round trip).

  /** Rows of a query; on failure data []. */
  async selectRows<T = Row>(sql: string, values: readonly unknown[] = []): Promise<DbResult<T[]>> {
    try {
      return { data: await selectAfterOpening<T>(sql, bind(values)), error: null };
    } catch (err) {
      return { data: [], error: errorText(err) };
    }
  }

  /** The first row of a query, or null; on failure data null. */
  async selectOne<T = Row>(sql: string, values: readonly unknown[] = []): Promise<DbResult<T | null>> {
    try {
      const rows = await selectAfterOpening<T>(sql, bind(values));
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
      const payload = statements.map((s) => ({ sql: s.sql, values: bindList(s.values ?? []) }));
      const results: SqliteWriteResult[] = await executeWriteTransaction(payload);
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
  async insertRow<N extends TableName>(table: N, fields: Record<string, unknown>): Promise<DbResult<TableRows[N] | null>> {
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
    return this.selectOne<TableRows[N]>(`SELECT * FROM ${table} WHERE id = ?`, [id]);
  }

  /**
   * Sets exactly the patch's columns (except `id`) on the row with that id,
   * and, when a tenant is given, of that tenant; answers the row read back by
   * id. A patch without a usable column writes nothing.
   */
  async updateRow<N extends TableName>(
    table: N,
    id: string,
    patch: Record<string, unknown>,
    tenant?: string,
  ): Promise<DbResult<TableRows[N] | null>> {
    if (!isTableName(table)) return { data: null, error: unknownTable(table) };
    const columns = Object.keys(patch).filter((key) => key !== "id" && isSafeColumnName(key));
    const readBack = () => this.selectOne<TableRows[N]>(`SELECT * FROM ${table} WHERE id = ?`, [id]);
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
}
