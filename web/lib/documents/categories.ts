// The document store's vocabulary: the default category folders, the map
// from requirement categories to document categories, the retention table
// and the folder-name rule for categories the user names.

/** The six category folders that always exist below the documents root. */
export const DOCUMENT_CATEGORIES = ["교적 명부", "회의록", "재정 서류", "자산 대장", "통계 보고서", "소천보고서"] as const;

/** Requirement category → the document category its documents are stored in. */
export const COMPLIANCE_CATEGORY_FOLDER: Readonly<Record<string, string>> = {
  legal_register: "교적 명부",
  meeting_minutes: "회의록",
  finance: "재정 서류",
  statistics: "통계 보고서",
  asset_ledger: "자산 대장",
};

/** The entry of the folder list that stands for every document. */
export const ALL_FOLDER = "전체";

/** A retention period: "영구", "{n}년", "기타" or "탈퇴/파기 시". */
export interface RetentionType {
  type: string;
  retention: string;
  /** Present only for a retention counted in years. */
  years?: number;
}

export interface RetentionCategory {
  name: string;
  description: string;
  /** The first type is the category's default. */
  types: RetentionType[];
}

const OTHER = "기타";
const PERMANENT = "영구";

const years = (type: string, n: number): RetentionType => ({ type, retention: `${n}년`, years: n });
const permanent = (type: string): RetentionType => ({ type, retention: PERMANENT });
const other = (type: string): RetentionType => ({ type, retention: OTHER });

function category(name: string, description: string, types: RetentionType[]): [string, RetentionCategory] {
  return [name, { name, description, types }];
}

/** Document category → its description and document types with their retention. */
export const RETENTION_TABLE: Readonly<Record<string, RetentionCategory>> = Object.fromEntries([
  category("회의록", "교회의 법적 지위를 증명하고 주요 분쟁을 방어하기 위한 핵심 서류입니다.", [
    permanent("교회 정관 (또는 규약)"),
    permanent("고유번호증 (사업자등록증)"),
    permanent("소속 증명서 및 임명장"),
    permanent("당회록"),
    permanent("제직회/공동의회 회의록"),
    other("기타 조직 서류"),
  ]),
  category("인사 · 급여", "교역자, 간사 등 근로 및 사역과 관련된 노동법 적용 서류입니다.", [
    years("근로계약서 / 사역협약서", 3),
    years("급여대장 및 원천징수부", 5),
    years("범죄전력조회 회보서", 3),
    other("기타 인사 서류"),
  ]),
  category("교적 명부", "성도의 개인정보 및 교적 이력 관리를 위한 서류입니다.", [
    { type: "개인정보 수집·이용 동의서", retention: "탈퇴/파기 시" },
    permanent("교인 명부 (교적부)"),
    permanent("세례자 명부"),
    permanent("유아세례자 명부"),
    permanent("교회학교졸업자 명부"),
    permanent("장례 명부"),
    other("기타 교적 서류"),
  ]),
  category("재정 서류", "예산·결산, 재정 장부, 기부금 영수증 발급 기록입니다.", [
    permanent("예산 및 결산서"),
    years("금전출납부", 5),
    years("기부금 영수증 발급 대장", 5),
    other("기타 재정 서류"),
  ]),
  category("자산 대장", "부동산 등기, 비품, 각종 시설 유지보수 및 계약 서류입니다.", [
    years("부동산/임대차 관련 서류", 5),
    permanent("비품 대장"),
    years("유지보수 및 렌탈 계약서", 5),
    other("기타 재산/계약 서류"),
  ]),
  category("통계 보고서", "노회·총회에 제출하는 교세 통계 등 보고 서류입니다.", [
    permanent("교세 통계 보고서"),
    other("기타 보고 서류"),
  ]),
  category("소천보고서", "소천하신 성도의 장례 보고 서류입니다.", [permanent("소천보고서")]),
]);

const FALLBACK_TYPES: readonly RetentionType[] = [other(OTHER)];

/** The retention entry of a category, or null for a folder the table does not hold. */
export function retentionCategory(name: string): RetentionCategory | null {
  return Object.prototype.hasOwnProperty.call(RETENTION_TABLE, name) ? RETENTION_TABLE[name] : null;
}

/** The document types offered for a category; the single type "기타" when the table has none. */
export function documentTypesFor(categoryName: string): readonly RetentionType[] {
  return retentionCategory(categoryName)?.types ?? FALLBACK_TYPES;
}

/** The default document type of a category. */
export function defaultDocumentType(categoryName: string): string {
  return documentTypesFor(categoryName)[0].type;
}

/** The retention of one type of a category; "기타" when the category or the type is unknown. */
export function retentionFor(categoryName: string, type: string): RetentionType {
  return retentionCategory(categoryName)?.types.find((t) => t.type === type) ?? { type, retention: OTHER };
}

/** The characters a folder name must not hold. */
export const FORBIDDEN_FOLDER_CHARS = ["\\", "/", ":", "*", "?", '"', "<", ">", "|"] as const;

/** The notice shown for a folder name that breaks the rule. */
export const FOLDER_NAME_RULE_NOTICE = `폴더 이름에는 ${FORBIDDEN_FOLDER_CHARS.map((c) => `${c} `).join("")}문자와 "." ".."를 쓸 수 없습니다.`;

/** The failure of a move into a category whose name breaks the rule. */
export const INVALID_FOLDER_NAME_MESSAGE = "폴더 이름에 쓸 수 없는 문자가 있습니다.";

/**
 * True when the name, exactly as written, can name a category folder: none
 * of \ / : * ? " < > | and no control character, and not made of dots and
 * spaces alone ("", ".", "..", "...", " "). The native side applies the same
 * rule (tests/fixtures/category-names.json holds the cases both are tested
 * against). Callers trim what the user typed first.
 */
export function isValidFolderName(name: string): boolean {
  if (/^[. ]*$/.test(name)) return false;
  // eslint-disable-next-line no-control-regex
  if (/[\u0000-\u001f\u007f]/.test(name)) return false;
  return !FORBIDDEN_FOLDER_CHARS.some((c) => name.includes(c));
}

/** Orders texts by code point (for Hangul names, dictionary order). */
export function compareCodePoints(a: string, b: string): number {
  const x = Array.from(a);
  const y = Array.from(b);
  for (let i = 0; i < Math.min(x.length, y.length); i++) {
    const d = x[i].codePointAt(0)! - y[i].codePointAt(0)!;
    if (d !== 0) return d;
  }
  return x.length - y.length;
}

/**
 * The records page's folder list: "전체" first, then every category of the
 * sources in code-point order, each once. A folder that happens to be
 * named "전체" is not listed a second time.
 */
export function buildFolderList(...sources: Iterable<string>[]): string[] {
  const names = new Set<string>(DOCUMENT_CATEGORIES);
  for (const source of sources) {
    for (const name of source) if (name && name !== ALL_FOLDER) names.add(name);
  }
  return [ALL_FOLDER, ...Array.from(names).sort(compareCodePoints)];
}

/** The folder list without "전체": the categories a document can be stored in. */
export function categoryChoices(folderList: readonly string[]): string[] {
  return folderList.filter((name) => name !== ALL_FOLDER);
}

/** The editor's category choices: the defaults, then the folder list, then the document's own, each once. */
export function editorCategoryChoices(folderList: readonly string[], own: string | null | undefined): string[] {
  const out = new Set<string>([...DOCUMENT_CATEGORIES, ...categoryChoices(folderList)]);
  if (own) out.add(own);
  return Array.from(out);
}
