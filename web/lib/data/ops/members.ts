// Members, their change history and their life events.
import { diffChangedFields } from "../audit";
import { addOperations, type LocalDb } from "../local-db";
import type { DbResult, Row } from "../types";
import { batchInsert, deleteOwnRow } from "./common";

/** Words of `people.status` that mean the member no longer receives birthday greetings. */
const BIRTHDAY_EXCLUDED_STATUS = ["별세", "이명", "전출", "제적"];

const MEMBER_HISTORY_LIMIT = 200;

export interface BirthdayPerson {
  id: string;
  name: string;
  birth_date: string;
  birth_date_is_lunar: number | null;
  role: string | null;
  is_deceased: number | null;
  status: string | null;
}

function isSet(flag: unknown): boolean {
  return flag !== null && flag !== undefined && flag !== "" && Number(flag) !== 0;
}

const memberOps = {
  async getMembers(this: LocalDb): Promise<DbResult<Row[]>> {
    return this.selectRows("SELECT * FROM people WHERE tenant_id = ? ORDER BY created_at DESC", [this.tenantId]);
  },

  async getMember(this: LocalDb, id: string): Promise<DbResult<Row | null>> {
    return this.selectOne("SELECT * FROM people WHERE id = ? AND tenant_id = ?", [id, this.tenantId]);
  },

  /** People whose name contains the text; "%" and "_" in it act as wildcards. */
  async searchMembers(this: LocalDb, text: string): Promise<DbResult<Row[]>> {
    return this.selectRows("SELECT * FROM people WHERE tenant_id = ? AND name LIKE ? ORDER BY created_at DESC", [
      this.tenantId,
      `%${text}%`,
    ]);
  },

  async getMembersByFamilyId(this: LocalDb, familyId: string): Promise<DbResult<Row[]>> {
    return this.selectRows("SELECT * FROM people WHERE tenant_id = ? AND family_id = ? ORDER BY created_at DESC", [
      this.tenantId,
      familyId,
    ]);
  },

  /** Living members with a birth date whose status does not say they left. */
  async getMembersWithBirthdays(this: LocalDb): Promise<DbResult<BirthdayPerson[]>> {
    const res = await this.selectRows<BirthdayPerson>(
      "SELECT id, name, birth_date, birth_date_is_lunar, role, is_deceased, status FROM people WHERE tenant_id = ? AND birth_date IS NOT NULL",
      [this.tenantId],
    );
    if (res.error) return { data: [], error: res.error };
    const kept = res.data.filter((p) => {
      if (isSet(p.is_deceased)) return false;
      const status = String(p.status ?? "");
      return !BIRTHDAY_EXCLUDED_STATUS.some((word) => status.includes(word));
    });
    return { data: kept, error: null };
  },

  async createMember(this: LocalDb, fields: Record<string, unknown>): Promise<DbResult<Row | null>> {
    const res = await this.insertRow("people", this.withTenant(fields));
    if (!res.error && res.data) await this.logMemberAudit("create", String(res.data.id), String(res.data.name ?? ""));
    return res;
  },

  /** Updates the member and records the changed fields in the history when anything changed. */
  async updateMember(this: LocalDb, id: string, patch: Record<string, unknown>): Promise<DbResult<Row | null>> {
    const before = await this.selectOne("SELECT * FROM people WHERE id = ? AND tenant_id = ?", [id, this.tenantId]);
    const res = await this.updateRow("people", id, patch, this.tenantId);
    // Without a row before, the update matched no member of this tenant and
    // changed nothing, whatever the read-back by id finds.
    if (!res.error && res.data && before.data) {
      const changed = diffChangedFields(before.data, res.data);
      if (changed !== null) await this.logMemberAudit("update", id, String(res.data.name ?? ""), changed);
    }
    return res;
  },

  /** Deletes the member (events go with it) and records the deletion in the history. */
  async deleteMember(this: LocalDb, id: string): Promise<DbResult<null>> {
    const found = await this.selectOne<{ name: unknown }>("SELECT name FROM people WHERE id = ? AND tenant_id = ?", [
      id,
      this.tenantId,
    ]);
    const res = await deleteOwnRow(this, "people", id);
    if (!res.error) {
      const name = found.data?.name;
      await this.logMemberAudit("delete", id, name === null || name === undefined ? "(이름 미상)" : String(name));
    }
    return res;
  },

  /** Inserts the members one by one; rows written before a failure stay. */
  async batchCreateMembers(this: LocalDb, items: readonly Record<string, unknown>[]): Promise<DbResult<null>> {
    return batchInsert(this, "people", items);
  },

  async getMemberAuditLogs(this: LocalDb, personId: string): Promise<DbResult<Row[]>> {
    return this.selectRows(
      "SELECT * FROM member_audit_logs WHERE tenant_id = ? AND person_id = ? ORDER BY created_at DESC LIMIT ?",
      [this.tenantId, personId, MEMBER_HISTORY_LIMIT],
    );
  },

  async getRecentMemberAuditLogs(this: LocalDb, limit: number): Promise<DbResult<Row[]>> {
    const count = Number.isFinite(limit) ? Math.max(0, Math.floor(limit)) : 0;
    return this.selectRows("SELECT * FROM member_audit_logs WHERE tenant_id = ? ORDER BY created_at DESC LIMIT ?", [
      this.tenantId,
      count,
    ]);
  },

  async getPersonEvents(this: LocalDb, personId: string): Promise<DbResult<Row[]>> {
    return this.selectRows("SELECT * FROM person_events WHERE tenant_id = ? AND person_id = ? ORDER BY created_at DESC", [
      this.tenantId,
      personId,
    ]);
  },

  /** Every event with its member's name under "people.name" (null when the member is gone). */
  async getAllPersonEvents(this: LocalDb): Promise<DbResult<Row[]>> {
    return this.selectRows(
      'SELECT e.*, p.name AS "people.name" FROM person_events e LEFT JOIN people p ON p.id = e.person_id WHERE e.tenant_id = ? ORDER BY e.created_at DESC',
      [this.tenantId],
    );
  },

  async createPersonEvent(this: LocalDb, fields: Record<string, unknown>): Promise<DbResult<Row | null>> {
    return this.insertRow("person_events", this.withTenant(fields));
  },

  async updatePersonEvent(this: LocalDb, id: string, patch: Record<string, unknown>): Promise<DbResult<Row | null>> {
    return this.updateRow("person_events", id, patch, this.tenantId);
  },

  async deletePersonEvent(this: LocalDb, id: string): Promise<DbResult<null>> {
    return deleteOwnRow(this, "person_events", id);
  },
};

addOperations(memberOps);

type MemberOps = typeof memberOps;
declare module "../local-db" {
  interface LocalDb extends MemberOps {}
}
