// The editor's form: one member record as edited.
import type { MemberRow } from "@/lib/data/rows";

export type EditorForm = Partial<MemberRow> & { name: string };

/** A new member: empty name, role 성도, gender 기타. */
export function newMemberForm(): EditorForm {
  return { name: "", role: "성도", gender: "기타", church_title: "", birth_date_is_lunar: 0 };
}
