// Church titles: the detailed title a church uses (church_title, free text)
// and the standard role the `people.role` CHECK list admits. Every screen
// that sets a title passes it through roleForTitle; every screen that shows
// one uses displayTitle, so the two columns never drift apart.

/** Detailed titles by the standard role they belong to, in picker order. */
export const TITLE_GROUPS: ReadonlyArray<readonly [role: string, titles: readonly string[]]> = [
  ["목사", ["원로목사", "은퇴목사", "담임목사", "부목사", "교육목사", "전도목사", "기관목사"]],
  ["전도사", ["전임전도사", "준전임전도사", "교육전도사"]],
  ["기타", ["간사"]],
  ["장로", ["원로장로", "은퇴장로", "시무장로", "협동장로", "협동은퇴장로"]],
  ["안수집사", ["안수집사", "은퇴집사", "협동집사", "명예집사", "은퇴협동집사"]],
  ["권사", ["은퇴권사", "시무권사", "명예권사", "협동은퇴권사"]],
  ["서리집사", ["서리집사"]],
  ["청년", ["청년"]],
  ["학생", ["학생"]],
];

const PLAIN_TITLES = ["성도", "어린이", "목사", "전도사", "강도사", "장로", "권사", "기타"];

/** The option list of every title picker: 36 titles without repeats. */
export const CHURCH_TITLES: readonly string[] = [
  ...new Set([...TITLE_GROUPS.flatMap(([, titles]) => titles), ...PLAIN_TITLES]),
];

const ROLE_OF_TITLE = new Map<string, string>(TITLE_GROUPS.flatMap(([role, titles]) => titles.map((t) => [t, role] as const)));
const TITLE_SET = new Set(CHURCH_TITLES);

export interface TitleFields {
  role: string;
  church_title: string;
}

/** The role and title columns for a chosen title; unknown titles get role "기타". */
export function roleForTitle(title: string | null | undefined): TitleFields {
  const t = typeof title === "string" ? title : "";
  if (!t) return { role: "기타", church_title: "" };
  const grouped = ROLE_OF_TITLE.get(t);
  if (grouped) return { role: grouped, church_title: t };
  return { role: TITLE_SET.has(t) ? t : "기타", church_title: t };
}

/** The title to show: the detailed title, else the role, else "". */
export function displayTitle(person: { role?: string | null; church_title?: string | null }): string {
  const title = person.church_title ?? "";
  if (title !== "") return title;
  return person.role ?? "";
}
