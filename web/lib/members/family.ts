// Households: members that share one `people.family_id`, each with its
// relation (`family_role`) as seen from the household. planFamilyLink decides
// which family id a new link uses and which rows change; the data service
// writes those changes in one transaction, so a failure leaves no half-made
// household.
import type { MemberRow } from "../data/rows";

export const FAMILY_ROLES = ["본인", "배우자", "자녀", "부모", "형제/자매", "기타"] as const;

export const FAMILY_ROLE_ORDER: Record<string, number> = { 본인: 0, 배우자: 1, 부모: 2, "형제/자매": 3, 자녀: 4, 기타: 5 };

/** Picker options: value and label, in picker order. */
export const FAMILY_ROLE_OPTIONS: ReadonlyArray<readonly [value: string, label: string]> = [
  ["", "미지정"],
  ["본인", "본인(세대주)"],
  ["배우자", "배우자"],
  ["자녀", "자녀"],
  ["부모", "부모"],
  ["형제/자매", "형제/자매"],
  ["기타", "기타"],
];

/** The relations offered by the family tab's add buttons. */
export const ADD_RELATIONS = ["배우자", "자녀", "부모", "형제/자매", "기타"] as const;

type Linkable = Pick<MemberRow, "id" | "family_id">;

export interface FamilyLinkPlan {
  familyId: string;
  /** The current member's new family id, or null when it keeps its own. */
  currentFamilyId: string | null;
  relative: { family_id: string; family_role: string };
}

/**
 * The family id of a new link and the rows it changes: the current member's
 * household when it has one; else the relative's, which the current member
 * joins; else a new one for both. The relative always moves to that id (its
 * former relatives stay where they were).
 */
export function planFamilyLink(current: Linkable, relative: Linkable, relation: string, newFamilyId: () => string): FamilyLinkPlan {
  const own = current.family_id || null;
  const theirs = relative.family_id || null;
  const familyId = own ?? theirs ?? newFamilyId();
  return {
    familyId,
    currentFamilyId: own ? null : familyId,
    relative: { family_id: familyId, family_role: relation },
  };
}

/** "세대주" for the head, the relation itself, or "미지정". */
export function familyRoleLabel(role: string | null | undefined): string {
  if (role === "본인") return "세대주";
  return role ? role : "미지정";
}

function birthKey(p: Pick<MemberRow, "birth_date">): string {
  return p.birth_date ? p.birth_date : "\uffff";
}

/** Birth date ascending, undated last. */
export function byBirth<P extends Pick<MemberRow, "birth_date">>(a: P, b: P): number {
  const ka = birthKey(a);
  const kb = birthKey(b);
  return ka < kb ? -1 : ka > kb ? 1 : 0;
}

/** The household list: the current member first, then by relation order, then by birth date. */
export function sortHousehold<P extends Pick<MemberRow, "id" | "family_role" | "birth_date">>(selfId: string, members: readonly P[]): P[] {
  const order = (p: P) => FAMILY_ROLE_ORDER[p.family_role ?? ""] ?? 9;
  return [...members].sort((a, b) => {
    if (a.id === selfId) return -1;
    if (b.id === selfId) return 1;
    return order(a) - order(b) || byBirth(a, b);
  });
}

/** Age in whole years from a "YYYY-MM-DD…" birth date at `today` (local), or null. */
export function ageOn(birthDate: string | null | undefined, today: Date): number | null {
  const m = /^(\d{4})-(\d{2})-(\d{2})/.exec(birthDate ?? "");
  if (!m) return null;
  const md = `${String(today.getMonth() + 1).padStart(2, "0")}-${String(today.getDate()).padStart(2, "0")}`;
  return today.getFullYear() - Number(m[1]) - (md < `${m[2]}-${m[3]}` ? 1 : 0);
}

export interface TreeGroups<P> {
  parents: P[];
  spouse: P | null;
  siblings: P[];
  children: P[];
  others: P[];
}

/** The family tree's groups of the household (without the current member). */
export function treeGroups<P extends Pick<MemberRow, "family_role" | "birth_date">>(relatives: readonly P[]): TreeGroups<P> {
  const parents = relatives.filter((p) => p.family_role === "부모");
  const spouse = relatives.find((p) => p.family_role === "배우자") ?? null;
  const siblings = relatives.filter((p) => p.family_role === "형제/자매").sort(byBirth);
  const children = relatives.filter((p) => p.family_role === "자녀").sort(byBirth);
  const others = relatives.filter((p) => !["부모", "형제/자매", "자녀"].includes(p.family_role ?? "") && p !== spouse);
  return { parents, spouse, siblings, children, others };
}

/** Search hits for the add box: without members already shown, without ids, the first `limit`. */
export function familyCandidates<P extends Pick<MemberRow, "id">>(hits: readonly P[], shownIds: ReadonlySet<string>, limit: number): P[] {
  return hits.filter((p) => p.id && !shownIds.has(p.id)).slice(0, limit);
}
