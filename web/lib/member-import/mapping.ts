// Member import, column mapping: each distinct header of the kept sheets is
// linked to a member field by a table of aliases, then reviewed by the user.
//
// Contract:
// - A header's key is its text lower-cased without white space; an alias
//   matches when its own key is contained in the header's key.
// - Of the matching aliases the longest wins, and among equally long ones
//   the field earlier in the table. The longest match lets the specific
//   "자택전화번호" (home phone) or "세대주이름" (the head of household's
//   name) win over the general "전화번호" and "이름" they contain; by table
//   order alone they would fill the member's own mobile number and name.
// - At most one header of a sheet is linked automatically to the member's
//   name and to the mobile number: when two headers of one sheet would both
//   fill it, the one equal to an alias is kept (else the first), and the
//   other is left unlinked for the user to decide. Another person's name or
//   number in the same row never silently overwrites the member's own.
// - One mapping serves every sheet that has the header.
import type { ParsedSheet } from "./sheets";

export type MappingConfidence = "high" | "none";

export interface ColumnMapping {
  excelHeader: string;
  mappedField: string | null;
  confidence: MappingConfidence;
}

/** Member field → aliases, in table order (earlier wins a tie). */
export const MEMBER_IMPORT_ALIASES: ReadonlyArray<readonly [field: string, aliases: readonly string[]]> = [
  ["name", ["이름", "성명", "성도명", "name", "이 름", "교인명"]],
  ["phone", ["핸드폰", "휴대전화", "휴대폰", "연락처", "h.p", "hp", "phone", "전화번호", "모바일", "핸드폰번호"]],
  ["home_phone", ["자택", "자택전화", "집전화", "유선전화", "home", "자택전화번호", "집전화번호", "유선전화번호", "homephone"]],
  ["church_title", ["신급", "신급(직분)"]],
  ["role", ["직분", "직위", "호칭", "role"]],
  ["gender", ["성별", "남녀", "gender", "sex"]],
  ["birth_date", ["생년월일", "생일", "생년", "birth", "dob", "출생일"]],
  ["birth_date_is_lunar", ["음력", "음력여부", "음양", "음/양", "양음", "lunar"]],
  ["address", ["주소", "거주지", "address", "집주소"]],
  ["small_group", ["구역", "목장", "셀", "소그룹", "small_group"]],
  ["department", ["소속", "교구", "부서", "department"]],
  ["group_name", ["기관", "단체", "기관명"]],
  ["occupation", ["직업", "근무처", "직업(근무처)", "직장", "occupation", "근무지"]],
  ["vehicle_info", ["차량", "차번호", "차량번호", "vehicle"]],
  ["faith_head_name", ["신앙세대주", "세대주명", "세대주이름", "세대주성명"]],
  ["faith_head_relation", ["세대주와관계", "세대주관계"]],
  ["baptism_date", ["세례일자", "세례일", "수세일", "baptism"]],
  ["ordination_date", ["임직일자", "임직일", "안수일"]],
  ["family_role", ["세대주와의관계", "가족역할", "가족관계"]],
  ["registration_date", ["등록일", "등록일자", "입교일"]],
  ["status", ["상태", "활동상태"]],
  ["notes", ["비고", "특이사항", "메모", "note"]],
];

/** Fields of which a sheet may have only one automatically linked column. */
const SINGLE_COLUMN_FIELDS = new Set(["name", "phone"]);

export function headerKey(text: string): string {
  return text.toLowerCase().replace(/\s+/g, "");
}

const ALIAS_KEYS: ReadonlyArray<readonly [field: string, keys: readonly string[]]> = MEMBER_IMPORT_ALIASES.map(
  ([field, aliases]) => [field, aliases.map(headerKey)] as const,
);

export interface AliasMatch {
  field: string;
  /** True when the header equals one of the field's aliases. */
  exact: boolean;
}

/** The field the alias table gives a header, or null. */
export function matchHeader(header: string): AliasMatch | null {
  const key = headerKey(header);
  if (key === "") return null;
  let best: { field: string; length: number; exact: boolean } | null = null;
  for (const [field, keys] of ALIAS_KEYS) {
    for (const alias of keys) {
      if (!key.includes(alias)) continue;
      if (best === null || alias.length > best.length) best = { field, length: alias.length, exact: alias === key };
    }
  }
  return best ? { field: best.field, exact: best.exact } : null;
}

/** The distinct headers of all sheets in order of first appearance. */
export function distinctHeaders(sheets: readonly ParsedSheet[]): string[] {
  const out: string[] = [];
  const seen = new Set<string>();
  for (const sheet of sheets) {
    for (const header of sheet.headers) {
      if (!seen.has(header)) out.push(header);
      seen.add(header);
    }
  }
  return out;
}

/** The automatic mapping of every distinct header. */
export function autoMapHeaders(sheets: readonly ParsedSheet[]): ColumnMapping[] {
  const matches = new Map<string, AliasMatch | null>();
  for (const header of distinctHeaders(sheets)) matches.set(header, matchHeader(header));

  // Headers that lose a single-column field to another header of the same sheet.
  const dropped = new Set<string>();
  for (const sheet of sheets) {
    for (const field of SINGLE_COLUMN_FIELDS) {
      const rivals = sheet.headers.filter((h) => matches.get(h)?.field === field);
      if (rivals.length < 2) continue;
      const keep = rivals.find((h) => matches.get(h)?.exact) ?? rivals[0];
      for (const h of rivals) if (h !== keep) dropped.add(h);
    }
  }

  return [...matches].map(([header, match]) =>
    match && !dropped.has(header)
      ? { excelHeader: header, mappedField: match.field, confidence: "high" }
      : { excelHeader: header, mappedField: null, confidence: "none" },
  );
}

/** The mappings after the user chose `field` (null: ignore) for `header`. */
export function chooseField(mappings: readonly ColumnMapping[], header: string, field: string | null): ColumnMapping[] {
  return mappings.map((m) => (m.excelHeader === header ? { excelHeader: header, mappedField: field, confidence: "none" } : m));
}

/** "자동 매칭", "수동 변경" or "-". */
export function mappingState(mapping: ColumnMapping): string {
  if (mapping.mappedField === null) return "-";
  return mapping.confidence === "high" ? "자동 매칭" : "수동 변경";
}
