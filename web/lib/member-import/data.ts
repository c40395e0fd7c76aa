// The atomic import of a member list or of offerings and expenses: one native
// write transaction stores every row or none. An import key derived from the
// request's content is stored with the rows, so the same request is stored at
// most once; guard statements refuse rows that duplicate stored records by
// inserting that key a second time, which fails the whole transaction.
//
// Members are the same person when their names, trimmed of white space, and
// their phone keys (without hyphens, spaces, tabs and line feeds) are equal;
// the page's checks use the two functions of lib/members/identity, which
// MEMBER_IDENTITY below mirrors, so they agree with the guard. New members
// are checked against the stored ones by ONE guard statement (a single pass over the
// members, the request's identities looked up in a set), not one scan per
// new member, so a list of 10,000 is checked in one pass instead of
// 50 million row comparisons. Two new members of the same identity in one
// request are refused before anything is written.
//
// Offerings and expenses are checked the same way: the gifts linked to a
// member by one guard (each line looked up by the person index), the
// unlinked gifts by another and the expenses by a third (each line by the
// date index among the rows stored before the import). All three run before
// the first row is inserted, so the cost stays linear in the lines: a guard
// per line after each insertion re-read a day that grew with every line of
// it (40,000 unlinked lines of one Sunday took more than a minute). Two
// lines of one request that the guard would call the same are refused
// before anything is written.
//
// The native side names only the failing statement's position; a guard
// that fails is reported with the member it concerns, or, for offerings and
// expenses, as duplicateLineError naming the first line found (looked up
// after the rollback), so the user learns which row duplicates whom instead
// of a statement number.
import { normalizeIsoDate } from "../dates";
import { auditPerformer } from "../church-profile";
import type { LocalDb } from "../data/local-db";
import type { DbResult, SqliteWriteStatement } from "../data/types";
import { newId, nowIso, sha256Hex } from "../data/values";
import { getAppSetting } from "../data/settings";
import { memberNameKey, phoneKey } from "../members/identity";
import { nextTask, runInSlices, SLICE_ROWS, type Stepwise } from "../slices";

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
  duplicateInRequest: (name: string, phone: string) =>
    `같은 이름·연락처의 교인이 가져올 목록에 두 번 있습니다: ${name}${phone ? ` (${phone})` : " (연락처 없음)"}. 아무것도 저장하지 않았습니다.`,
  duplicateMember: (name: string, phone: string) =>
    `이미 등록된 교인과 이름·연락처가 같습니다: ${name}${phone ? ` (${phone})` : " (연락처 없음)"}. 가져오기를 모두 취소했고 아무것도 저장하지 않았습니다.`,
  duplicateMemberUnnamed:
    "이미 등록된 교인과 이름·연락처가 같은 교인이 있습니다. 가져오기를 모두 취소했고 아무것도 저장하지 않았습니다.",
  missingTarget: (name: string) =>
    `덮어쓸 교인을 찾지 못했습니다: ${name}. 그사이 삭제되었을 수 있습니다. 가져오기를 모두 취소했고 아무것도 저장하지 않았습니다.`,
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
// The white space JavaScript's trim() removes, for SQLite's TRIM(X, Y).
const TRIMMED_CHARS = "char(9,10,11,12,13,32,160,5760,8192,8193,8194,8195,8196,8197,8198,8199,8200,8201,8202,8232,8233,8239,8287,12288,65279)";
const MEMBER_IDENTITY = `TRIM(name, ${TRIMMED_CHARS}) || char(31) || REPLACE(REPLACE(REPLACE(REPLACE(COALESCE(phone, ''), '-', ''), ' ', ''), char(9), ''), char(10), '')`;
const GUARD_DUPLICATE_MEMBERS = `INSERT INTO _meta (key, value) SELECT ?, ? WHERE EXISTS (SELECT 1 FROM people WHERE tenant_id = ? AND ${MEMBER_IDENTITY} IN (SELECT value FROM json_each(?)))`;
const FIND_DUPLICATE_MEMBER = `SELECT name, phone FROM people WHERE tenant_id = ? AND ${MEMBER_IDENTITY} IN (SELECT value FROM json_each(?)) LIMIT 1`;
const GUARD_ONE_CHANGE = "INSERT INTO _meta (key, value) SELECT ?, ? WHERE changes() <> 1";
// The finance guards over a JSON array of the request's lines. Each line is
// [line index, person id or "", amount, day, the day's successor, purpose]
// for gifts and [line index, amount, day, successor, category, description]
// for expenses; a gift matches on COALESCE(person_id, '') (a member's line
// through the person index, an unlinked one through the date index) and
// both compare the first ten characters of the stored date (a stored time
// part still matches), the range letting the date index find that day.
const DONATION_MATCH = (person: string) =>
  `SELECT 1 FROM giving_transactions g WHERE g.tenant_id = ? AND ${person} AND g.amount = j.value ->> '$[2]' AND g.transaction_date >= j.value ->> '$[3]' AND g.transaction_date < j.value ->> '$[4]' AND substr(g.transaction_date, 1, 10) = j.value ->> '$[3]' AND COALESCE(g.purpose, '') = j.value ->> '$[5]'`;
const LINKED_MATCH = DONATION_MATCH("g.person_id = j.value ->> '$[1]'");
const UNLINKED_MATCH = DONATION_MATCH("COALESCE(g.person_id, '') = ''");
const EXPENSE_MATCH =
  "SELECT 1 FROM expenses e WHERE e.tenant_id = ? AND e.amount = j.value ->> '$[1]' AND e.payment_date >= j.value ->> '$[2]' AND e.payment_date < j.value ->> '$[3]' AND substr(e.payment_date, 1, 10) = j.value ->> '$[2]' AND e.category = j.value ->> '$[4]' AND COALESCE(e.description, '') = j.value ->> '$[5]'";
const lineGuard = (match: string) => `INSERT INTO _meta (key, value) SELECT ?, ? WHERE EXISTS (SELECT 1 FROM json_each(?) j WHERE EXISTS (${match}))`;
const firstLine = (match: string) => `SELECT j.value ->> '$[0]' AS line FROM json_each(?) j WHERE EXISTS (${match}) ORDER BY j.key LIMIT 1`;

// The history's time is the engine's own UTC text ("YYYY-MM-DD HH:MM:SS"), as
// for every other history row, so the batch row sorts among them.
const INSERT_HISTORY = "INSERT INTO member_audit_logs (id, tenant_id, person_name, action, performed_by) VALUES (?, ?, ?, ?, ?)";

function memberIdentity(member: ImportRecord): string {
  return `${memberNameKey(member.name)}\u001f${phoneKey(member.phone)}`;
}

// Records of one import share a few key lists; each distinct list is sorted
// once (the collation order is costly for thousands of records). A list
// without array-index keys ("0", "12") or "toJSON" keeps the order its
// object is built in, so such a record's text is one JSON.stringify of an object built in
// sorted key order: the same text as joining the members one by one.
interface KeyOrder {
  sorted: string[];
  plain: boolean;
}

const keyOrders = new Map<string, KeyOrder>();
const ARRAY_INDEX = /^(?:0|[1-9]\d*)$/;

function keyOrder(record: ImportRecord): KeyOrder {
  const keys = Object.keys(record);
  const shape = keys.join("\u0000");
  let order = keyOrders.get(shape);
  if (!order) {
    const plain = !keys.some((k) => ARRAY_INDEX.test(k) || k === "toJSON");
    order = { sorted: [...keys].sort((a, b) => a.localeCompare(b)), plain };
    if (keyOrders.size > 1000) keyOrders.clear();
    keyOrders.set(shape, order);
  }
  return order;
}

/** JSON text of one record: members with a value, keys in ascending order. */
function canonicalRecordJson(record: ImportRecord | undefined): string | undefined {
  if (record === null || typeof record !== "object") return JSON.stringify(record);
  const { sorted, plain } = keyOrder(record);
  if (plain) {
    // Without a prototype, "__proto__" is a key like any other.
    const copy = Object.create(null) as ImportRecord;
    for (const key of sorted) copy[key] = record[key];
    return JSON.stringify(copy);
  }
  const parts: string[] = [];
  for (const key of sorted) {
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

/** The pieces of a JSON array of the given items' texts, one piece per item. */
function* arrayPieces<T>(items: readonly T[], text: (item: T) => string): Generator<string, void, void> {
  if (items.length === 0) {
    yield "[]";
    return;
  }
  for (let i = 0; i < items.length; i++) yield `${i === 0 ? "[" : ","}${text(items[i])}`;
  yield "]";
}

const recordText = (r: ImportRecord) => canonicalRecordJson(r) ?? "null";

/**
 * The text whose digest identifies a request (compact JSON with every
 * record's keys sorted), in pieces of about one record each, so a file of
 * 100,000 members is digested without its 26 million characters ever being
 * one string (held in UTF-16 beside the pieces, then encoded in one piece).
 */
function* canonicalImportPieces(request: ImportRequest): Generator<string, void, void> {
  yield `{"kind":${JSON.stringify(request.kind)},`;
  if (request.kind === "members") {
    yield '"members":';
    yield* arrayPieces(request.members, recordText);
    yield ',"updates":';
    yield* arrayPieces(request.updates, (u) => objectJson([["id", JSON.stringify(u.id)], ["data", canonicalRecordJson(u.data)]]));
  } else {
    yield '"donations":';
    yield* arrayPieces(request.donations, recordText);
    yield ',"expenses":';
    yield* arrayPieces(request.expenses, recordText);
  }
  yield "}";
}

/** The whole canonical text (the key is its digest, see importKey). */
export function canonicalImportJson(request: ImportRequest): string {
  return [...canonicalImportPieces(request)].join("");
}

/** Characters of canonical text encoded at a time. */
const ENCODE_CHUNK_CHARS = 1 << 16;

/**
 * The canonical text as UTF-8 bytes, encoded a chunk at a time into one
 * growing buffer; yields after every slice of records. The platform's
 * digest then reads the bytes off the page's thread.
 */
function* canonicalBytesStepwise(request: ImportRequest): Stepwise<Uint8Array> {
  const encoder = new TextEncoder();
  let bytes = new Uint8Array(1 << 20);
  let used = 0;
  let chunk: string[] = [];
  let size = 0;
  const flush = () => {
    const text = chunk.join("");
    // At most three bytes for each UTF-16 unit.
    if (used + text.length * 3 > bytes.length) {
      const grown = new Uint8Array(Math.max(bytes.length * 2, used + text.length * 3));
      grown.set(bytes.subarray(0, used));
      bytes = grown;
    }
    used += encoder.encodeInto(text, bytes.subarray(used)).written;
    chunk = [];
    size = 0;
  };
  let pieces = 0;
  // Pieces are whole JSON tokens, so no chunk ends inside a surrogate pair.
  for (const piece of canonicalImportPieces(request)) {
    chunk.push(piece);
    size += piece.length;
    if (size >= ENCODE_CHUNK_CHARS) flush();
    if (++pieces % SLICE_ROWS === 0) yield;
  }
  flush();
  return bytes.subarray(0, used);
}

/** "import:v1:{tenant}:{SHA-256 of the canonical JSON}", the page getting its turn while a large request is digested. */
export async function importKey(tenant: string, request: ImportRequest): Promise<string> {
  return `import:v1:${tenant}:${await sha256Hex(await runInSlices(canonicalBytesStepwise(request)))}`;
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

/** What refuses a member import before anything is written, or null; yields after each slice of members. */
function* membersProblemStepwise(request: Extract<ImportRequest, { kind: "members" }>): Stepwise<string | null> {
  if (request.members.some((m) => isBlank(m?.name))) return IMPORT_MESSAGES.missingName;
  if (request.updates.some((u) => isBlank(u?.id) || isBlank(u?.data?.name))) return IMPORT_MESSAGES.missingName;
  const seen = new Set<string>();
  for (let i = 0; i < request.members.length; i++) {
    const member = request.members[i];
    const identity = memberIdentity(member);
    if (seen.has(identity)) return IMPORT_MESSAGES.duplicateInRequest(memberNameKey(member.name), textOrEmpty(member.phone).trim());
    seen.add(identity);
    if ((i + 1) % SLICE_ROWS === 0) yield;
  }
  return null;
}

function financeProblem(request: Extract<ImportRequest, { kind: "finance" }>): string | null {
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

/**
 * Statement texts of one import by their columns: the records of a file
 * have a few column sets between them, and each set's text is made once and
 * shared by its statements (so it is sent once, see executeWriteTransaction).
 */
type StatementTexts = Map<string, string>;

function sharedText(texts: StatementTexts, shape: string, make: () => string): string {
  let text = texts.get(shape);
  if (text === undefined) {
    text = make();
    texts.set(shape, text);
  }
  return text;
}

function rowInsertion(db: LocalDb, table: ImportTable, record: ImportRecord, texts: StatementTexts): SqliteWriteStatement {
  const taken = takenColumns(table, record);
  const values: Bound[] = new Array(taken.length + 3);
  for (let i = 0; i < taken.length; i++) values[i] = record[taken[i]] as Bound;
  values[taken.length] = newId();
  values[taken.length + 1] = db.tenantId;
  values[taken.length + 2] = nowIso();
  const sql = sharedText(texts, `${table}:${taken.join(",")}`, () => {
    const columns = [...taken, "id", "tenant_id", "created_at"];
    return `INSERT INTO ${table} (${columns.join(",")}) VALUES (${columns.map(() => "?").join(",")})`;
  });
  return { sql, values };
}

function textOrEmpty(value: unknown): string {
  return value === undefined || value === null ? "" : String(value);
}

/** What a failed guard statement means to the user, by the statement's position in the transaction. */
type GuardMessages = Map<number, string>;

/** A finance guard at a statement position: the lines it checked, to find the offending one after a failure. */
type LineGuards = Map<number, { kind: "donation" | "expense"; find: string; lines: string }>;

const LINE_ERROR = /^duplicate-(donation|expense)-line (\d+)$/;

/**
 * The error of a finance import refused because a line (0-based, among the
 * request's donations or expenses) duplicates a stored record or an
 * earlier line of the request. readDuplicateLine reads it back.
 */
export function duplicateLineError(kind: "donation" | "expense", index: number): string {
  return `duplicate-${kind}-line ${index}`;
}

export function readDuplicateLine(error: string): { kind: "donation" | "expense"; index: number } | null {
  const m = LINE_ERROR.exec(error);
  return m ? { kind: m[1] as "donation" | "expense", index: Number(m[2]) } : null;
}

/** Marks the guard of new members: its message names the stored member, found after the failure. */
const DUPLICATE_MEMBER_GUARD = "duplicate-member";

/**
 * Appends a member import's statements to `out` (which holds the statements
 * before them, so a guard's position is its index there), yielding after
 * every slice of members: 100,000 insertions held the page 1.4 s in one piece.
 */
function* memberStatementsStepwise(
  db: LocalDb,
  key: string,
  request: Extract<ImportRequest, { kind: "members" }>,
  counts: { created: number; updated: number },
  guards: GuardMessages,
  out: SqliteWriteStatement[],
): Stepwise<void> {
  const tenant = db.tenantId;
  const texts: StatementTexts = new Map();
  if (request.members.length > 0) {
    const identities: string[] = new Array(request.members.length);
    for (let i = 0; i < identities.length; i++) {
      identities[i] = memberIdentity(request.members[i]);
      if ((i + 1) % SLICE_ROWS === 0) yield;
    }
    guards.set(out.length, DUPLICATE_MEMBER_GUARD);
    out.push({ sql: GUARD_DUPLICATE_MEMBERS, values: [key, "duplicate-member", tenant, JSON.stringify(identities)] });
    yield;
  }
  for (let i = 0; i < request.members.length; i++) {
    out.push(rowInsertion(db, "people", request.members[i], texts));
    if ((i + 1) % SLICE_ROWS === 0) yield;
  }
  for (let i = 0; i < request.updates.length; i++) {
    const update = request.updates[i];
    const columns = takenColumns("people", update.data);
    out.push({
      sql: sharedText(texts, `update:${columns.join(",")}`, () => `UPDATE people SET ${columns.map((c) => `${c} = ?`).join(",")}, updated_at = ? WHERE id = ? AND tenant_id = ?`),
      values: [...columns.map((c) => update.data[c] as Bound), nowIso(), update.id, tenant],
    });
    guards.set(out.length, IMPORT_MESSAGES.missingTarget(String(update.data.name).trim()));
    out.push({ sql: GUARD_ONE_CHANGE, values: [key, "invalid-target"] });
    if ((i + 1) % SLICE_ROWS === 0) yield;
  }
  out.push({
    sql: INSERT_HISTORY,
    values: [newId(), tenant, `${counts.created}명 등록 / ${counts.updated}명 수정`, "batch_create", auditPerformer()],
  });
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

/** The day of a line as the guard compares it, and the guard's key of a gift or an expense. */
function dayOf(date: unknown): string {
  return normalizeIsoDate(date as string) as string;
}

function donationLine(d: ImportRecord, index: number): [number, string, number, string, string, string] {
  return [index, textOrEmpty(d.person_id), d.amount as number, ...dayBounds(dayOf(d.transaction_date)).slice(0, 2), textOrEmpty(d.purpose)] as [
    number,
    string,
    number,
    string,
    string,
    string,
  ];
}

function expenseLine(e: ImportRecord, index: number): [number, number, string, string, string, string] {
  return [index, e.amount as number, ...dayBounds(dayOf(e.payment_date)).slice(0, 2), textOrEmpty(e.category), textOrEmpty(e.description)] as [
    number,
    number,
    string,
    string,
    string,
    string,
  ];
}

/** The first line of the request that repeats an earlier one as the guards compare them, as its error; else null. */
function repeatedLine(request: Extract<ImportRequest, { kind: "finance" }>): string | null {
  const seen = new Set<string>();
  for (const [i, d] of request.donations.entries()) {
    const key = JSON.stringify(donationLine(d, 0).slice(1));
    if (seen.has(key)) return duplicateLineError("donation", i);
    seen.add(key);
  }
  seen.clear();
  for (const [i, e] of request.expenses.entries()) {
    const key = JSON.stringify(expenseLine(e, 0).slice(1));
    if (seen.has(key)) return duplicateLineError("expense", i);
    seen.add(key);
  }
  return null;
}

function financeStatements(
  db: LocalDb,
  key: string,
  request: Extract<ImportRequest, { kind: "finance" }>,
  guards: LineGuards,
  offset: number,
): SqliteWriteStatement[] {
  const tenant = db.tenantId;
  const out: SqliteWriteStatement[] = [];
  const linked = request.donations.map(donationLine).filter((l) => l[1] !== "");
  const unlinked = request.donations.map(donationLine).filter((l) => l[1] === "");
  const expenses = request.expenses.map(expenseLine);
  for (const [kind, match, lines] of [
    ["donation", LINKED_MATCH, linked],
    ["donation", UNLINKED_MATCH, unlinked],
    ["expense", EXPENSE_MATCH, expenses],
  ] as const) {
    if (lines.length === 0) continue;
    const json = JSON.stringify(lines);
    guards.set(offset + out.length, { kind, find: firstLine(match), lines: json });
    out.push({ sql: lineGuard(match), values: [key, `duplicate-${kind}`, json, tenant] });
  }
  const texts: StatementTexts = new Map();
  for (const d of request.donations) out.push(rowInsertion(db, "giving_transactions", d, texts));
  for (const e of request.expenses) out.push(rowInsertion(db, "expenses", e, texts));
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

  const problem =
    request.kind === "members" ? await runInSlices(membersProblemStepwise(request)) : (financeProblem(request) ?? repeatedLine(request));
  if (problem !== null) return { data: null, error: problem };

  const guards: GuardMessages = new Map();
  const lineGuards: LineGuards = new Map();
  const statements: SqliteWriteStatement[] = [{ sql: INSERT_KEY, values: [key, JSON.stringify(counts)] }];
  if (request.kind === "members") await runInSlices(memberStatementsStepwise(db, key, request, counts, guards, statements));
  else for (const statement of financeStatements(db, key, request, lineGuards, 1)) statements.push(statement);
  // Building the statements and handing them to the shell are each long for a large file; the page gets its turn between them.
  await nextTask();
  const written = await db.runWriteTransaction(statements);
  if (!written.error) return { data: { ...counts, alreadyImported: false }, error: null };

  const after = await getAppSetting(db, key);
  if (!after.error && after.data !== null) return already;
  return { data: null, error: (await guardMessage(db, request, written.error, guards, lineGuards)) ?? written.error };
}

/** The user's message for a failed guard statement, or null for any other failure. */
async function guardMessage(
  db: LocalDb,
  request: ImportRequest,
  error: string,
  guards: GuardMessages,
  lineGuards: LineGuards,
): Promise<string | null> {
  const m = /^SQLite write statement (\d+) failed$/.exec(error);
  const lineGuard = m ? lineGuards.get(Number(m[1])) : undefined;
  if (lineGuard) {
    // The transaction was rolled back: the stored rows are those the guard saw.
    const found = await db.selectOne<{ line: number }>(lineGuard.find, [lineGuard.lines, db.tenantId]);
    return found.data ? duplicateLineError(lineGuard.kind, Number(found.data.line)) : null;
  }
  const meaning = m ? guards.get(Number(m[1])) : undefined;
  if (meaning !== DUPLICATE_MEMBER_GUARD || request.kind !== "members") return meaning ?? null;
  const found = await db.selectOne<{ name: string | null; phone: string | null }>(FIND_DUPLICATE_MEMBER, [
    db.tenantId,
    JSON.stringify(request.members.map(memberIdentity)),
  ]);
  if (found.error || !found.data) return IMPORT_MESSAGES.duplicateMemberUnnamed;
  return IMPORT_MESSAGES.duplicateMember(memberNameKey(found.data.name), textOrEmpty(found.data.phone).trim());
}
