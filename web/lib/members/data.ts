// Members, their change history and their life events.
import { diffChangedFields, type MemberAuditAction } from "../data/audit";
import { auditPerformer } from "../church-profile";
import type { LocalDb } from "../data/local-db";
import type { MemberAuditLogRow, MemberRow, PersonEventRow, RowInput } from "../data/rows";
import type { DbResult, SqliteWriteStatement } from "../data/types";
import { newId, nowIso } from "../data/values";
import { planFamilyLink } from "./family";
import { batchInsert, deleteOwnRow } from "../data/helpers";

/** Words of `people.status` that mean the member no longer receives birthday greetings. */
const BIRTHDAY_EXCLUDED_STATUS = ["별세", "이명", "전출", "제적"];

const MEMBER_HISTORY_LIMIT = 200;

export interface BirthdayMember {
  id: string;
  name: string;
  birth_date: string;
  birth_date_is_lunar: number | null;
  role: string | null;
  is_deceased: number | null;
  status: string | null;
}

/**
 * Appends one row to the member history. Its id and time come from the
 * table's defaults. Never fails towards the caller: a failure is logged.
 */
export async function logMemberAudit(
  db: LocalDb,
  action: MemberAuditAction,
  personId: string | null,
  personName: string,
  changedFields: string | null = null,
): Promise<void> {
  const { sql, values } = memberAuditStatement(db, action, personId, personName, changedFields);
  const res = await db.executeStatement(sql, values);
  if (res.error) console.error("member_audit_logs 기록 실패:", res.error);
}

/** The statement that appends one row to the member history. */
export function memberAuditStatement(
  db: LocalDb,
  action: MemberAuditAction,
  personId: string | null,
  personName: string,
  changedFields: string | null = null,
): { sql: string; values: unknown[] } {
  return {
    sql: "INSERT INTO member_audit_logs (tenant_id, person_id, person_name, action, changed_fields, performed_by) VALUES (?, ?, ?, ?, ?, ?)",
    values: [db.tenantId, personId, personName, action, changedFields, auditPerformer()],
  };
}

function isSet(flag: unknown): boolean {
  return flag !== null && flag !== undefined && flag !== "" && Number(flag) !== 0;
}

/**
 * The tenant's members, newest first (ties in the order they were stored,
 * latest first, so a first page is the head of the whole list). With `limit`
 * only that many: the register shows them while the rest is read.
 */
export async function getMembers(db: LocalDb, limit?: number): Promise<DbResult<MemberRow[]>> {
  const order = "SELECT * FROM people WHERE tenant_id = ? ORDER BY created_at DESC, rowid DESC";
  return limit === undefined
    ? db.selectRows<MemberRow>(order, [db.tenantId])
    : db.selectRows<MemberRow>(`${order} LIMIT ?`, [db.tenantId, limit]);
}

/** How many members the tenant has (one count, not the rows: the start guide asks on every focus). */
export async function getMemberCount(db: LocalDb): Promise<DbResult<number>> {
  const res = await db.selectOne<{ n: unknown }>("SELECT COUNT(*) AS n FROM people WHERE tenant_id = ?", [db.tenantId]);
  return { data: res.error ? 0 : Number(res.data?.n ?? 0), error: res.error };
}

export async function getMember(db: LocalDb, id: string): Promise<DbResult<MemberRow | null>> {
  return db.selectOne<MemberRow>("SELECT * FROM people WHERE id = ? AND tenant_id = ?", [id, db.tenantId]);
}

/** People whose name contains the text; "%" and "_" in it act as wildcards. */
export async function searchMembers(db: LocalDb, text: string): Promise<DbResult<MemberRow[]>> {
  return db.selectRows<MemberRow>("SELECT * FROM people WHERE tenant_id = ? AND name LIKE ? ORDER BY created_at DESC", [
    db.tenantId,
    `%${text}%`,
  ]);
}

export async function getMembersByFamilyId(db: LocalDb, familyId: string): Promise<DbResult<MemberRow[]>> {
  return db.selectRows<MemberRow>("SELECT * FROM people WHERE tenant_id = ? AND family_id = ? ORDER BY created_at DESC", [
    db.tenantId,
    familyId,
  ]);
}

/** Living members with a birth date whose status does not say they left. */
export async function getMembersWithBirthdays(db: LocalDb): Promise<DbResult<BirthdayMember[]>> {
  const res = await db.selectRows<BirthdayMember>(
    "SELECT id, name, birth_date, birth_date_is_lunar, role, is_deceased, status FROM people WHERE tenant_id = ? AND birth_date IS NOT NULL",
    [db.tenantId],
  );
  if (res.error) return { data: [], error: res.error };
  const kept = res.data.filter((p) => {
    if (isSet(p.is_deceased)) return false;
    const status = String(p.status ?? "");
    return !BIRTHDAY_EXCLUDED_STATUS.some((word) => status.includes(word));
  });
  return { data: kept, error: null };
}

export async function createMember(db: LocalDb, fields: RowInput<MemberRow>): Promise<DbResult<MemberRow | null>> {
  const res = await db.insertRow("people", db.withTenant(fields));
  if (!res.error && res.data) await logMemberAudit(db, "create", String(res.data.id), String(res.data.name ?? ""));
  return res;
}

/** Updates the member and records the changed fields in the history when anything changed. */
export async function updateMember(
  db: LocalDb,
  id: string,
  patch: RowInput<MemberRow>,
): Promise<DbResult<MemberRow | null>> {
  const before = await db.selectOne("SELECT * FROM people WHERE id = ? AND tenant_id = ?", [id, db.tenantId]);
  const res = await db.updateRow("people", id, patch, db.tenantId);
  // Without a row before, the update matched no member of this tenant and
  // changed nothing, whatever the read-back by id finds.
  if (!res.error && res.data && before.data) {
    const changed = diffChangedFields(before.data, res.data);
    if (changed !== null) await logMemberAudit(db, "update", id, String(res.data.name ?? ""), changed);
  }
  return res;
}

/** Deletes the member (events go with it) and records the deletion in the history. */
export async function deleteMember(db: LocalDb, id: string): Promise<DbResult<null>> {
  const found = await db.selectOne<{ name: unknown }>("SELECT name FROM people WHERE id = ? AND tenant_id = ?", [
    id,
    db.tenantId,
  ]);
  const res = await deleteOwnRow(db, "people", id);
  if (!res.error) {
    const name = found.data?.name;
    await logMemberAudit(db, "delete", id, name === null || name === undefined ? "(이름 미상)" : String(name));
  }
  return res;
}

/** Inserts the members and one history row in one native write transaction: all or none. */
export async function batchCreateMembers(db: LocalDb, items: readonly RowInput<MemberRow>[]): Promise<DbResult<null>> {
  return batchInsert(db, "people", items, [memberAuditStatement(db, "batch_create", null, `${items.length}명 일괄 등록`)]);
}

export async function getMemberAuditLogs(db: LocalDb, personId: string): Promise<DbResult<MemberAuditLogRow[]>> {
  return db.selectRows<MemberAuditLogRow>(
    "SELECT * FROM member_audit_logs WHERE tenant_id = ? AND person_id = ? ORDER BY created_at DESC LIMIT ?",
    [db.tenantId, personId, MEMBER_HISTORY_LIMIT],
  );
}

export async function getRecentMemberAuditLogs(db: LocalDb, limit: number): Promise<DbResult<MemberAuditLogRow[]>> {
  const count = Number.isFinite(limit) ? Math.max(0, Math.floor(limit)) : 0;
  return db.selectRows<MemberAuditLogRow>("SELECT * FROM member_audit_logs WHERE tenant_id = ? ORDER BY created_at DESC LIMIT ?", [
    db.tenantId,
    count,
  ]);
}

export async function getPersonEvents(db: LocalDb, personId: string): Promise<DbResult<PersonEventRow[]>> {
  return db.selectRows<PersonEventRow>("SELECT * FROM person_events WHERE tenant_id = ? AND person_id = ? ORDER BY created_at DESC", [
    db.tenantId,
    personId,
  ]);
}

/** A life event with its member's name under "people.name" (null when the member is gone). */
export type PersonEventWithName = PersonEventRow & { "people.name": string | null };

/** Every event with its member's name. */
export async function getAllPersonEvents(db: LocalDb): Promise<DbResult<PersonEventWithName[]>> {
  return db.selectRows<PersonEventWithName>(
    'SELECT e.*, p.name AS "people.name" FROM person_events e LEFT JOIN people p ON p.id = e.person_id WHERE e.tenant_id = ? ORDER BY e.created_at DESC',
    [db.tenantId],
  );
}

export async function createPersonEvent(
  db: LocalDb,
  fields: RowInput<PersonEventRow>,
): Promise<DbResult<PersonEventRow | null>> {
  return db.insertRow("person_events", db.withTenant(fields));
}

export async function updatePersonEvent(
  db: LocalDb,
  id: string,
  patch: RowInput<PersonEventRow>,
): Promise<DbResult<PersonEventRow | null>> {
  return db.updateRow("person_events", id, patch, db.tenantId);
}

export async function deletePersonEvent(db: LocalDb, id: string): Promise<DbResult<null>> {
  return deleteOwnRow(db, "person_events", id);
}

const SET_FAMILY =
  "UPDATE people SET family_id = ?, family_role = ?, updated_at = ? WHERE id = ? AND tenant_id = ?";
const SET_FAMILY_ID = "UPDATE people SET family_id = ?, updated_at = ? WHERE id = ? AND tenant_id = ?";

export const FAMILY_MESSAGES = {
  memberMissing: "가족으로 연결할 교인을 찾을 수 없습니다. 목록을 새로 확인해 주세요.",
  sameMember: "같은 교인을 가족으로 연결할 수 없습니다.",
} as const;

/**
 * Links `relativeId` into the household of `currentId` with the relation
 * `relation`, in one native write transaction with its history rows: the
 * current member takes the family id when it has none, and the relative
 * moves to it. Either every row changes or none does. Answers the family id.
 */
export async function linkFamilyMember(
  db: LocalDb,
  currentId: string,
  relativeId: string,
  relation: string,
): Promise<DbResult<{ familyId: string } | null>> {
  if (currentId === relativeId) return { data: null, error: FAMILY_MESSAGES.sameMember };
  const read = await db.selectRows<MemberRow>("SELECT * FROM people WHERE tenant_id = ? AND id IN (?, ?)", [
    db.tenantId,
    currentId,
    relativeId,
  ]);
  if (read.error) return { data: null, error: read.error };
  const current = read.data.find((p) => p.id === currentId);
  const relative = read.data.find((p) => p.id === relativeId);
  if (!current || !relative) return { data: null, error: FAMILY_MESSAGES.memberMissing };
  const plan = planFamilyLink(current, relative, relation, newId);
  const now = nowIso();
  // The row changes first, then their history rows.
  const statements: SqliteWriteStatement[] = [];
  const history: SqliteWriteStatement[] = [];
  if (plan.currentFamilyId !== null) {
    statements.push({ sql: SET_FAMILY_ID, values: [plan.currentFamilyId, now, currentId, db.tenantId] });
    history.push(historyOf(db, current, { family_id: plan.currentFamilyId }));
  }
  statements.push({ sql: SET_FAMILY, values: [plan.familyId, relation || null, now, relativeId, db.tenantId] });
  history.push(historyOf(db, relative, { family_id: plan.familyId, family_role: relation || null }));
  const written = await db.runWriteTransaction([...statements, ...history].filter((s) => s.sql !== ""));
  if (written.error) return { data: null, error: written.error };
  return { data: { familyId: plan.familyId }, error: null };
}

/** The history row of a planned change, or an empty statement (dropped) when nothing changes. */
function historyOf(db: LocalDb, before: MemberRow, patch: Partial<MemberRow>): SqliteWriteStatement {
  const changed = diffChangedFields(before, { ...before, ...patch });
  if (changed === null) return { sql: "", values: [] };
  return memberAuditStatement(db, "update", before.id, String(before.name ?? ""), changed);
}
