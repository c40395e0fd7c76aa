// The home page's narrow reads. The page counts newcomers among members
// registered lately; reading every column of every member for that would
// take most of the page's time budget with a large register, so only the
// columns the "recent" rule looks at are read, and only for rows whose
// registration date is on or after the given day (stored dates are
// "YYYY-MM-DD" texts, so the text comparison is the date comparison; rows
// in any other form could never pass the rule anyway).
import type { LocalDb } from "../data/local-db";
import type { MemberRow } from "../data/rows";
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
