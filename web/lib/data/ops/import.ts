// The atomic import of a member list or of offerings and expenses: one native
// write transaction stores every row or none. An import key derived from the
// request's content is stored with the rows, so the same request is stored at
// most once; guard statements refuse rows that duplicate stored records by
// inserting that key a second time, which fails the whole transaction.
import { normalizeIsoDate } from "../../dates";
import { auditPerformer } from "../audit";
import type { LocalDb } from "../local-db";
import type { DbResult, SqliteWriteStatement } from "../types";
import { newId, nowIso, sha256Hex } from "../values";
import { getAppSetting } from "./settings";

type ImportRecord = Record<string, unknown>;

export interface MemberUpdate {
  id: string;
  data: ImportRecord;
}

export type ImportRequest =
  | { kind: "members"; members: ImportRecord[]; updates: MemberUpdate[] }
  | { kind: "finance"; donations: ImportRecord[]; expenses: ImportRecord[] };

export interface ImportResult {
  created: number;
  updated: number;
  alreadyImported: boolean;
}

export const IMPORT_MESSAGES = {
  missingName: "교인 이름 또는 대상 식별자가 없습니다",
  badAmount: "0원 초과의 유효한 금액만 가져올 수 있습니다",
  badDate: "날짜를 확인해 주세요",
} as const;

/** Columns an import writes, per table; other members of a record are not written. */
export const IMPORT_COLUMNS = {
  people: [
    "name",
    "phone",
    "role",
    "gender",
    "birth_date",
    "birth_date_is_lunar",
    "address",
    "department",
    "small_group",
    "family_id",
    "family_role",
    "registration_date",
    "notes",
    "is_deceased",
    "church_title",
    "group_name",
    "status",
    "baptism_date",
    "baptism_type",
    "occupation",
    "ordination_date",
    "home_phone",
    "vehicle_info",
    "faith_head_name",
    "faith_head_relation",
  ],
  giving_transactions: ["person_id", "amount", "purpose", "transaction_date", "payment_method", "currency", "status"],
  expenses: ["category", "sub_category", "description", "amount", "vendor", "payment_method", "payment_date", "status"],
} as const;

type ImportTable = keyof typeof IMPORT_COLUMNS;
type Bound = string | number | boolean | null;

const INSERT_KEY = "INSERT INTO _meta (key, value) VALUES (?, ?)";
const GUARD_DUPLICATE_MEMBER =
  "INSERT INTO _meta (key, value) SELECT ?, ? WHERE EXISTS (SELECT 1 FROM people WHERE tenant_id = ? AND TRIM(name) = ? AND REPLACE(REPLACE(REPLACE(REPLACE(COALESCE(phone, ''), '-', ''), ' ', ''), char(9), ''), char(10), '') = ?)";
const GUARD_ONE_CHANGE = "INSERT INTO _meta (key, value) SELECT ?, ? WHERE changes() <> 1";
// The donation guard in two forms with the same meaning as
// COALESCE(person_id, '') = ?: a member's line looks among that member's
// gifts (the person index), an unlinked line among the unlinked gifts of
// the day (the date index). Either way only a few rows are read, not the
// whole ledger.
const GUARD_DUPLICATE_DONATION_TAIL =
  "AND amount = ? AND transaction_date >= ? AND transaction_date < ? AND substr(transaction_date, 1, 10) = ? AND COALESCE(purpose, '') = ?)";
const GUARD_DUPLICATE_DONATION =
  "INSERT INTO _meta (key, value) SELECT ?, ? WHERE EXISTS (SELECT 1 FROM giving_transactions WHERE tenant_id = ? AND person_id = ? " +
  GUARD_DUPLICATE_DONATION_TAIL;
const GUARD_DUPLICATE_UNLINKED_DONATION =
  "INSERT INTO _meta (key, value) SELECT ?, ? WHERE EXISTS (SELECT 1 FROM giving_transactions WHERE tenant_id = ? AND COALESCE(person_id, '') = ? " +
  GUARD_DUPLICATE_DONATION_TAIL;
const GUARD_DUPLICATE_EXPENSE =
  "INSERT INTO _meta (key, value) SELECT ?, ? WHERE EXISTS (SELECT 1 FROM expenses WHERE tenant_id = ? AND amount = ? AND payment_date >= ? AND payment_date < ? AND substr(payment_date, 1, 10) = ? AND category = ? AND COALESCE(description, '') = ?)";
const INSERT_HISTORY =
  "INSERT INTO member_audit_logs (id, tenant_id, person_name, action, performed_by, created_at) VALUES (?, ?, ?, ?, ?, ?)";

// The sorted order of each set of keys met. The records of one request
// nearly always share their keys, and sorting them with localeCompare for
// every one of thousands of records was most of the key's cost.
const sortedKeyOrders = new Map<string, string[]>();

function sortedKeys(record: ImportRecord): string[] {
  const keys = Object.keys(record);
  const signature = keys.join("\u0000");
  let order = sortedKeyOrders.get(signature);
  if (!order) {
    order = [...keys].sort((a, b) => a.localeCompare(b));
    if (sortedKeyOrders.size > 256) sortedKeyOrders.clear();
    sortedKeyOrders.set(signature, order);
  }
  return order;
}

/** JSON text of one record: members with a value, keys in ascending order. */
function canonicalRecordJson(record: ImportRecord | undefined): string | undefined {
  if (record === null || typeof record !== "object") return JSON.stringify(record);
  const parts: string[] = [];
  for (const key of sortedKeys(record)) {
    const value = JSON.stringify(record[key]);
    if (value !== undefined) parts.push(`${JSON.stringify(key)}:${value}`);
  }
  return `{${parts.join(",")}}`;
}

/** JSON text of an object from members given as already-made JSON texts, in the given order. */
function objectJson(members: Array<[string, string | undefined]>): string {
  return `{${members
    .filter(([, text]) => text !== undefined)
    .map(([key, text]) => `${JSON.stringify(key)}:${text}`)
    .join(",")}}`;
}

function recordsJson(records: readonly ImportRecord[]): string {
  return `[${records.map((r) => canonicalRecordJson(r) ?? "null").join(",")}]`;
}

/** The text whose digest identifies a request: compact JSON with every record's keys sorted. */
export function canonicalImportJson(request: ImportRequest): string {
  if (request.kind === "members") {
    const updates = `[${request.updates
      .map((u) => objectJson([["id", JSON.stringify(u.id)], ["data", canonicalRecordJson(u.data)]]))
      .join(",")}]`;
    return objectJson([
      ["kind", JSON.stringify(request.kind)],
      ["members", recordsJson(request.members)],
      ["updates", updates],
    ]);
  }
  return objectJson([
    ["kind", JSON.stringify(request.kind)],
    ["donations", recordsJson(request.donations)],
    ["expenses", recordsJson(request.expenses)],
  ]);
}

/** "import:v1:{tenant}:{SHA-256 of the canonical JSON}". */
export async function importKey(tenant: string, request: ImportRequest): Promise<string> {
  return `import:v1:${tenant}:${await sha256Hex(canonicalImportJson(request))}`;
}

function importCounts(request: ImportRequest): { created: number; updated: number } {
  if (request.kind === "members") return { created: request.members.length, updated: request.updates.length };
  return { created: request.donations.length + request.expenses.length, updated: 0 };
}

function isBlank(value: unknown): boolean {
  return value === undefined || value === null || String(value).trim() === "";
}

function isPositiveAmount(value: unknown): boolean {
  return typeof value === "number" && Number.isFinite(value) && value > 0;
}

function requestProblem(request: ImportRequest): string | null {
  if (request.kind === "members") {
    if (request.members.some((m) => isBlank(m?.name))) return IMPORT_MESSAGES.missingName;
    if (request.updates.some((u) => isBlank(u?.id) || isBlank(u?.data?.name))) return IMPORT_MESSAGES.missingName;
    return null;
  }
  if (![...request.donations, ...request.expenses].every((r) => isPositiveAmount(r?.amount))) return IMPORT_MESSAGES.badAmount;
  if (request.donations.some((d) => normalizeIsoDate(d.transaction_date as string) === null)) return IMPORT_MESSAGES.badDate;
  if (request.expenses.some((e) => normalizeIsoDate(e.payment_date as string) === null)) return IMPORT_MESSAGES.badDate;
  return null;
}

/** The record's writable columns that have a value, in the record's own order. */
function takenColumns(table: ImportTable, record: ImportRecord): string[] {
  const allowed: readonly string[] = IMPORT_COLUMNS[table];
  return Object.keys(record).filter((key) => allowed.includes(key) && record[key] !== undefined);
}

function rowInsertion(db: LocalDb, table: ImportTable, record: ImportRecord): SqliteWriteStatement {
  const taken = takenColumns(table, record);
  const columns = [...taken, "id", "tenant_id", "created_at"];
  const values = [...taken.map((c) => record[c] as Bound), newId(), db.tenantId, nowIso()];
  return {
    sql: `INSERT INTO ${table} (${columns.join(",")}) VALUES (${columns.map(() => "?").join(",")})`,
    values,
  };
}

function textOrEmpty(value: unknown): string {
  return value === undefined || value === null ? "" : String(value);
}

function memberStatements(
  db: LocalDb,
  key: string,
  request: Extract<ImportRequest, { kind: "members" }>,
  counts: { created: number; updated: number },
): SqliteWriteStatement[] {
  const tenant = db.tenantId;
  const out: SqliteWriteStatement[] = [];
  for (const member of request.members) {
    const name = String(member.name).trim();
    const phone = textOrEmpty(member.phone).replace(/[-\s]/g, "");
    out.push({ sql: GUARD_DUPLICATE_MEMBER, values: [key, "duplicate-member", tenant, name, phone] });
    out.push(rowInsertion(db, "people", member));
  }
  for (const update of request.updates) {
    const columns = takenColumns("people", update.data);
    out.push({
      sql: `UPDATE people SET ${columns.map((c) => `${c} = ?`).join(",")}, updated_at = ? WHERE id = ? AND tenant_id = ?`,
      values: [...columns.map((c) => update.data[c] as Bound), nowIso(), update.id, tenant],
    });
    out.push({ sql: GUARD_ONE_CHANGE, values: [key, "invalid-target"] });
  }
  out.push({
    sql: INSERT_HISTORY,
    values: [newId(), tenant, `${counts.created}명 등록 / ${counts.updated}명 수정`, "batch_create", auditPerformer(), nowIso()],
  });
  return out;
}

/**
 * The values a duplicate guard binds for one day: the range of stored
 * texts that begin with the day, then the day itself. The range lets the
 * date index find the few rows of that day; the exact comparison of the
 * first ten characters stays the rule (a stored time part still matches).
 * Without the range every guard read the whole table, so a file of
 * thousands of lines over a ledger of a year took seconds.
 */
function dayBounds(day: string): [string, string, string] {
  const next = day.slice(0, -1) + String.fromCharCode(day.charCodeAt(day.length - 1) + 1);
  return [day, next, day];
}

function financeStatements(db: LocalDb, key: string, request: Extract<ImportRequest, { kind: "finance" }>): SqliteWriteStatement[] {
  const tenant = db.tenantId;
  const out: SqliteWriteStatement[] = [];
  for (const d of request.donations) {
    out.push({
      sql: textOrEmpty(d.person_id) === "" ? GUARD_DUPLICATE_UNLINKED_DONATION : GUARD_DUPLICATE_DONATION,
      values: [
        key,
        "duplicate-donation",
        tenant,
        textOrEmpty(d.person_id),
        d.amount as number,
        ...dayBounds(normalizeIsoDate(d.transaction_date as string) as string),
        textOrEmpty(d.purpose),
      ],
    });
    out.push(rowInsertion(db, "giving_transactions", d));
  }
  for (const e of request.expenses) {
    out.push({
      sql: GUARD_DUPLICATE_EXPENSE,
      values: [
        key,
        "duplicate-expense",
        tenant,
        e.amount as number,
        ...dayBounds(normalizeIsoDate(e.payment_date as string) as string),
        textOrEmpty(e.category),
        textOrEmpty(e.description),
      ],
    });
    out.push(rowInsertion(db, "expenses", e));
  }
  return out;
}

/**
 * Stores a whole import in one transaction, once. A request already stored
 * (now or by a concurrent call) answers alreadyImported without writing.
 */
export async function importLocalData(db: LocalDb, request: ImportRequest): Promise<DbResult<ImportResult | null>> {
  const key = await importKey(db.tenantId, request);
  const counts = importCounts(request);
  const already: DbResult<ImportResult> = { data: { ...counts, alreadyImported: true }, error: null };

  const stored = await getAppSetting(db, key);
  if (stored.error) return { data: null, error: stored.error };
  if (stored.data !== null) return already;

  const problem = requestProblem(request);
  if (problem !== null) return { data: null, error: problem };

  const statements: SqliteWriteStatement[] = [
    { sql: INSERT_KEY, values: [key, JSON.stringify(counts)] },
    ...(request.kind === "members"
      ? memberStatements(db, key, request, counts)
      : financeStatements(db, key, request)),
  ];
  const written = await db.runWriteTransaction(statements);
  if (!written.error) return { data: { ...counts, alreadyImported: false }, error: null };

  const after = await getAppSetting(db, key);
  if (!after.error && after.data !== null) return already;
  return { data: null, error: written.error };
}
