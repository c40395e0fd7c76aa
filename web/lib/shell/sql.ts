// The SQL bridge (plugin "sql"): load, execute, select, close.
// Page-side command names and argument keys:
//   "plugin:sql|load"    {db}                  -> the connection text
//   "plugin:sql|execute" {db, query, values}   -> {rowsAffected, lastInsertId}
//   "plugin:sql|select"  {db, query, values}   -> rows keyed by column name
//   "plugin:sql|close"   {db}                  -> true / null
//   "plugin:sql|apply_schema" {db, steps, reads?} -> {from, to, applied, repaired, reads?}
//     (reads: selects run once the file is at the schema, answered in order)
//   "execute_sqlite_write_transaction" {statements: [{sql, values}]}
//                                              -> [{rowsAffected, lastInsertId}]
//     (a statement whose text repeats an earlier one's sends, as its sql,
//     that earlier statement's position instead of the text)
// Values bind by JSON kind (null, text, number as REAL, anything else as its
// JSON text), so callers pass booleans as 1 and 0.
import { invoke } from "./transport";

export type SqlValue = string | number | boolean | null | unknown[] | Record<string, unknown>;

export interface QueryResult {
  rowsAffected: number;
  lastInsertId: number;
}

function normaliseExecute(raw: unknown): QueryResult {
  // Accept {rowsAffected, lastInsertId} and the [rowsAffected, lastInsertId]
  // pair some bridges answer.
  if (Array.isArray(raw)) {
    return { rowsAffected: Number(raw[0] ?? 0), lastInsertId: Number(raw[1] ?? 0) };
  }
  const o = (raw ?? {}) as Partial<QueryResult>;
  return { rowsAffected: Number(o.rowsAffected ?? 0), lastInsertId: Number(o.lastInsertId ?? 0) };
}

/**
 * One entry of a schema step: a statement, a statement with bound values, or
 * [table, column, declaration] of a column to add when the table lacks it.
 */
export type SchemaEntry =
  | string
  | { sql: string; values?: SqlValue[] }
  | { addColumn: readonly [table: string, column: string, declaration: string] };

export interface SchemaStepRequest {
  version: number;
  /** Tables, indexes and triggers this step brings: a file at its version must hold them. */
  creates?: string[];
  statements: SchemaEntry[];
}

/** The stored version before and after, the versions applied, and whether missing objects were made again. */
export interface SchemaOutcome {
  from: number;
  to: number;
  applied: number[];
  repaired: boolean;
  /** The answers to the call's reads, in order (none for a file of a newer version). */
  reads?: ReadAnswer[];
}

/** A select sent with the schema call. */
export interface SchemaRead {
  query: string;
  values?: SqlValue[];
}

export type ReadAnswer = { rows: Record<string, unknown>[] } | { error: string };

/** A handle on one database of the SQL bridge, e.g. "sqlite:rasu.db". */
export class Database {
  constructor(readonly path: string) {}

  /** Opens (or reuses) the pool of `path` and returns a handle bound to it. */
  static async load(path: string): Promise<Database> {
    const name = await invoke<string>("plugin:sql|load", { db: path });
    return new Database(typeof name === "string" && name ? name : path);
  }

  /** Runs one statement; rejects with the store's error text. */
  async execute(query: string, values: SqlValue[] = []): Promise<QueryResult> {
    const raw = await invoke<unknown>("plugin:sql|execute", { db: this.path, query, values });
    return normaliseExecute(raw);
  }

  /** Runs one query and answers its rows. */
  async select<T = Record<string, unknown>>(query: string, values: SqlValue[] = []): Promise<T[]> {
    const rows = await invoke<T[]>("plugin:sql|select", { db: this.path, query, values });
    return Array.isArray(rows) ? rows : [];
  }

  /**
   * Brings the file to the steps' schema in one native transaction: the steps
   * above its stored version, or every step when an object a step up to that
   * version creates is missing. A file of a newer version is left as it is
   * (from above the last step). `reads` are selects run once the file is
   * at the schema, in the same call (the start's first read in one round
   * trip).
   */
  async applySchema(steps: readonly SchemaStepRequest[], reads?: readonly SchemaRead[]): Promise<SchemaOutcome> {
    return invoke<SchemaOutcome>("plugin:sql|apply_schema", reads?.length ? { db: this.path, steps, reads } : { db: this.path, steps });
  }

  /** Closes the pool of this database and removes it from the bridge's map. */
  async close(): Promise<boolean> {
    const r = await invoke<unknown>("plugin:sql|close", { db: this.path });
    return r !== false;
  }
}

export const load = Database.load;

/** One statement of a native write transaction, its values already bound. */
export interface WriteStatementRequest {
  sql: string;
  values: SqlValue[];
}

/** The write command's answer for one statement, in statement order. */
export interface WriteStatementResult {
  rowsAffected: number;
  lastInsertId: number;
}

/**
 * Runs the statements as one native transaction on the app's database: all
 * take effect or none. Rejects with the command's error text.
 */
export function executeWriteTransaction(statements: readonly WriteStatementRequest[]): Promise<WriteStatementResult[]> {
  return invoke<WriteStatementResult[]>("execute_sqlite_write_transaction", { statements: sharedTexts(statements) });
}

/** One statement as sent: its text, or the position of the earlier statement whose text it repeats. */
export interface WriteStatementRecord {
  sql: string | number;
  values: SqlValue[];
}

/**
 * The statements as sent: each text once, at its first position, and every
 * repetition as that position. An import of 100,000 members is 100,000
 * insertions of a few forms; written out, their texts were more than half of
 * the 40 MB message, which the page serialises (twice its size again in
 * UTF-16) and the shell reads. The shell resolves the positions back to the
 * texts before anything is checked or run.
 */
export function sharedTexts(statements: readonly WriteStatementRequest[]): WriteStatementRecord[] {
  const first = new Map<string, number>();
  return statements.map((s, i) => {
    const at = first.get(s.sql);
    if (at !== undefined) return { sql: at, values: s.values };
    first.set(s.sql, i);
    return s;
  });
}
