// What a person editor's save writes: every column of the member but the
// bookkeeping ones (id, tenant, created and updated times), which the data
// service sets itself. Shared by the register and the calendar, which both
// host the editor.
import type { MemberRow } from "../data/rows";

export function writableMemberFields(form: Partial<MemberRow>): Partial<MemberRow> {
  const { id: _id, tenant_id: _t, created_at: _c, updated_at: _u, ...rest } = form;
  return rest;
}
