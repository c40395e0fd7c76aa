// Pastoral care tasks: reading them, adding one for a member of this tenant
// (the name is copied from the member inside the statement) and completing
// an open one once.
import { normalizeIsoDate } from "../dates";
import type { LocalDb } from "../data/local-db";
import type { CareTaskRow } from "../data/rows";
import type { DbResult } from "../data/types";
import { newId, nowIso } from "../data/values";
import { ok } from "../data/helpers";

export const CARE_MESSAGES = {
  careTaskInput: "담당자와 예정일을 확인해 주세요",
  careTaskPerson: "대상 교인을 확인해 주세요",
  careTaskReadback: "저장은 완료됐지만 재조회에 실패했습니다. 다시 추가하지 말고 목록을 새로 확인해 주세요.",
  careNoteTooLong: "결과 메모는 500자까지 입력해 주세요",
  careTaskNotOpen: "이미 완료됐거나 대상 기록이 없습니다",
} as const;

export const CARE_SCHEMA_REQUIRED = "CARE_SCHEMA_REQUIRED";

/**
 * Care tasks of the tenant (of one member when personId is given): open ones
 * first, each group by due date, equal dates newest created first.
 */
export async function getCareTasks(db: LocalDb, personId?: string | null): Promise<DbResult<CareTaskRow[]>> {
  const table = await db.selectOne(
    "SELECT name FROM sqlite_master WHERE type='table' AND name='pastoral_care_tasks'",
  );
  if (table.error) return { data: [], error: table.error };
  if (!table.data) return { data: [], error: CARE_SCHEMA_REQUIRED };
  const byPerson = typeof personId === "string" && personId !== "";
  return db.selectRows<CareTaskRow>(
    `SELECT * FROM pastoral_care_tasks WHERE tenant_id = ?${byPerson ? " AND person_id = ?" : ""} ORDER BY completed_at IS NOT NULL, due_date, created_at DESC`,
    byPerson ? [db.tenantId, personId] : [db.tenantId],
  );
}

export interface CareTaskInput {
  personId: string;
  assignee: string;
  dueDate: string;
}

const CARE_NOTE_LIMIT = 500;

const INSERT_CARE_TASK =
  "INSERT INTO pastoral_care_tasks (id, tenant_id, person_id, person_name, assignee, due_date, result_note, created_at) SELECT ?, ?, id, name, ?, ?, '', ? FROM people WHERE id = ? AND tenant_id = ?";
const COMPLETE_CARE_TASK =
  "UPDATE pastoral_care_tasks SET completed_at = ?, result_note = ? WHERE id = ? AND tenant_id = ? AND completed_at IS NULL";

/**
 * Adds a care task for a member of this tenant (the name is copied from the
 * member inside the statement) and answers the stored row.
 */
export async function createCareTask(db: LocalDb, input: CareTaskInput): Promise<DbResult<CareTaskRow | null>> {
  const assignee = typeof input.assignee === "string" ? input.assignee.trim() : "";
  const dueDate = normalizeIsoDate(input.dueDate);
  if (!assignee || dueDate === null) return { data: null, error: CARE_MESSAGES.careTaskInput };
  const id = newId();
  const written = await db.runWriteTransaction([
    { sql: INSERT_CARE_TASK, values: [id, db.tenantId, assignee, dueDate, nowIso(), input.personId, db.tenantId] },
  ]);
  if (written.error) return { data: null, error: written.error };
  if (written.data?.[0]?.rowsAffected !== 1) return { data: null, error: CARE_MESSAGES.careTaskPerson };
  const stored = await db.selectOne<CareTaskRow>("SELECT * FROM pastoral_care_tasks WHERE id = ? AND tenant_id = ?", [id, db.tenantId]);
  if (stored.error) return { data: null, error: CARE_MESSAGES.careTaskReadback };
  return stored;
}

/** Completes an open task once; a second completion changes nothing. */
export async function completeCareTask(db: LocalDb, id: string, note: string): Promise<DbResult<null>> {
  const text = typeof note === "string" ? note : "";
  if (text.length > CARE_NOTE_LIMIT) return { data: null, error: CARE_MESSAGES.careNoteTooLong };
  const written = await db.runWriteTransaction([
    { sql: COMPLETE_CARE_TASK, values: [nowIso(), text.trim(), id, db.tenantId] },
  ]);
  if (written.error) return { data: null, error: written.error };
  return written.data?.[0]?.rowsAffected === 1 ? ok() : { data: null, error: CARE_MESSAGES.careTaskNotOpen };
}
