// Shapes shared by every operation of the data service.

/**
 * What every data operation resolves to; operations never throw.
 * On failure `error` holds one display text and `data` is [] for list reads
 * and null for everything else.
 */
export interface DbResult<T> {
  data: T;
  error: string | null;
}

/** A row as the SQL bridge answers it: column name → text, number or null. */
export type Row = Record<string, unknown>;

/** One statement of a native write transaction. */
export interface SqliteWriteStatement {
  sql: string;
  /** Bound in order; booleans as 1/0, objects as JSON text, undefined as NULL. */
  values?: readonly unknown[];
}

/** The native write command's answer for one statement, in statement order. */
export interface SqliteWriteResult {
  rowsAffected: number;
  lastInsertId: number;
}

/** Data of a guarded write that committed and was then read back. */
export interface CommittedWrite<T> {
  committed: true;
  value: T;
  readbackVerified: boolean;
  readbackError: string | null;
}
