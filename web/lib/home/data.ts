// The home page's narrow reads: the newcomer count and the work queue's
// sources.
//
// The page counts newcomers among members
// registered lately; reading every column of every member for that would
// take most of the page's time budget with a large register, so only the
// columns the "recent" rule looks at are read, and only for rows whose
// registration date is on or after the given day (stored dates are
// "YYYY-MM-DD" texts, so the text comparison is the date comparison; rows
// in any other form could never pass the rule anyway).
import type { LocalDb } from "../data/local-db";
import type { ExpenseRow, MemberRow } from "../data/rows";
import type { DbResult } from "../data/types";

export type NewcomerRow = Pick<
  MemberRow,
  "id" | "phone" | "home_phone" | "registration_date" | "birth_date" | "birth_date_is_lunar" | "is_deceased" | "status"
>;

export async function getMembersRegisteredSince(db: LocalDb, since: string): Promise<DbResult<NewcomerRow[]>> {
  return db.selectRows<NewcomerRow>(
    "SELECT id, phone, home_phone, registration_date, birth_date, birth_date_is_lunar, is_deceased, status FROM people WHERE tenant_id = ? AND registration_date >= ?",
    [db.tenantId, since],
  );
}

/** Whether the register holds at least one member (the start guide's second step); one row is read. */
export async function hasAnyMember(db: LocalDb): Promise<DbResult<boolean>> {
  const res = await db.selectRows<{ id: string }>("SELECT id FROM people WHERE tenant_id = ? LIMIT 1", [db.tenantId]);
  return res.error ? { data: false, error: res.error } : { data: res.data.length > 0, error: null };
}

// --- Work queue reads ---------------------------------------------------------

/** Care tasks not yet completed, for the work queue; a file without the care table answers none. */
export async function getOpenCareTasks(
  db: LocalDb,
): Promise<DbResult<{ id: string; person_id: string; person_name: string; assignee: string; due_date: string }[]>> {
  const table = await db.selectOne("SELECT name FROM sqlite_master WHERE type='table' AND name='pastoral_care_tasks'");
  if (table.error) return { data: [], error: table.error };
  if (!table.data) return { data: [], error: null };
  return db.selectRows(
    "SELECT id, person_id, person_name, assignee, due_date FROM pastoral_care_tasks WHERE tenant_id = ? AND completed_at IS NULL ORDER BY due_date",
    [db.tenantId],
  );
}

/** Pending expenses (same status rule as the donations), for the work queue. */
export async function getPendingExpenses(db: LocalDb): Promise<DbResult<ExpenseRow[]>> {
  return db.selectRows<ExpenseRow>(
    "SELECT * FROM expenses WHERE tenant_id = ? AND lower(trim(status)) IN ('pending', 'draft') ORDER BY payment_date DESC",
    [db.tenantId],
  );
}

/** Bulletins from a date on (the work queue looks only at the coming Sunday). */
export async function getBulletinDatesFrom(
  db: LocalDb,
  from: string,
): Promise<DbResult<{ date: string; sermon_title: string | null }[]>> {
  return db.selectRows("SELECT date, sermon_title FROM bulletins WHERE tenant_id = ? AND date >= ? ORDER BY date", [db.tenantId, from]);
}
