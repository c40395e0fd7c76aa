// The funeral report (소천보고서): its seven detail fields, the texts of its
// dialogs and the style of its A4 sheet. The sheet is drawn by React (so
// every typed or stored text is escaped) and stored as the sheet's own HTML
// with this style inside it, so the stored report looks the same when it is
// opened from the document store.

export interface FuneralDetailField {
  key: FuneralDetailKey;
  label: string;
  placeholder: string;
  row: string;
}

export type FuneralDetailKey =
  | "funeral_date"
  | "wake_location"
  | "coffin_worship"
  | "funeral_worship"
  | "burial_site"
  | "chief_mourner"
  | "additional_requests";

export type FuneralDetails = Record<FuneralDetailKey, string>;

export const FUNERAL_DETAIL_FIELDS: readonly FuneralDetailField[] = [
  { key: "funeral_date", label: "소천일시", placeholder: "YYYY년 MM월 DD일 HH시", row: "소천일시" },
  { key: "wake_location", label: "빈소", placeholder: "장례식장 명", row: "빈소" },
  { key: "coffin_worship", label: "입관예배", placeholder: "예: 5월 10일 14시", row: "입관예배" },
  { key: "funeral_worship", label: "발인예배", placeholder: "예: 5월 12일 09시", row: "발인예배" },
  { key: "burial_site", label: "장지", placeholder: "장지 명", row: "장지" },
  { key: "chief_mourner", label: "주상(상주) 및 연락처", placeholder: "이름 (연락처)", row: "주상 및 연락처" },
  { key: "additional_requests", label: "기타 지원 요청", placeholder: "필요한 지원 사항을 적어주세요", row: "기타 지원 요청" },
];

export function emptyFuneralDetails(): FuneralDetails {
  return Object.fromEntries(FUNERAL_DETAIL_FIELDS.map((f) => [f.key, ""])) as FuneralDetails;
}

export const FUNERAL_SHEET_ID = "funeral-report-print";

/** Search results shown at most, and the shortest text that searches. */
export const FUNERAL_SEARCH_LIMIT = 5;
export const FUNERAL_SEARCH_MIN = 2;

export const FUNERAL_MESSAGES = {
  confirmTitle: "교적 반영",
  saved: "문서함의 '소천보고서' 폴더에 저장했습니다.",
  failed: (error: string) => `문서함에 저장하지 못했습니다: ${error}`,
} as const;

/** The question asked before filing, while the member is not yet marked deceased. */
export function deceasedQuestion(name: string): string {
  return `소천보고서를 문서함에 저장합니다.\n교적에서 ${name} 성도님을 '별세'로 표시할까요?\n(생일 알림·교세 통계에서 제외됩니다)`;
}

/** "2026. 12. 17.": the Korean short date of a local day. */
export function koreanShortDate(date: Date): string {
  return `${date.getFullYear()}. ${date.getMonth() + 1}. ${date.getDate()}.`;
}

/** The sheet's content; its look hangs on this class, which the printed copy keeps. */
export const FUNERAL_CONTENT_CLASS = "funeral-sheet";

/**
 * The sheet's own style, stored with it; printed colours, the same in either
 * theme. The print holds what is inside the sheet element (not the element
 * itself), so the content's rules name its class: rules on the sheet's id
 * would leave the printed copy unstyled, its words at the paper's edge.
 */
export const FUNERAL_SHEET_STYLE = [
  // A whole A4 page on screen only: printed within a margin, a sheet as tall as the paper would push a blank sheet out.
  `#${FUNERAL_SHEET_ID} { background: #fff; width: 100%; max-width: 210mm; box-sizing: border-box; }`,
  `@media screen { #${FUNERAL_SHEET_ID} { min-height: 297mm; } }`,
  `.${FUNERAL_CONTENT_CLASS} { background: #fff; color: #111; box-sizing: border-box; padding: 20mm 18mm; font-family: 'Malgun Gothic', 'Apple SD Gothic Neo', sans-serif; }`,
  `.${FUNERAL_CONTENT_CLASS} h1 { text-align: center; font-size: 26px; font-weight: 800; letter-spacing: 4px; margin: 0 0 28px; }`,
  `.${FUNERAL_CONTENT_CLASS} table { width: 100%; border-collapse: collapse; font-size: 14px; }`,
  `.${FUNERAL_CONTENT_CLASS} th, .${FUNERAL_CONTENT_CLASS} td { border: 1px solid #333; padding: 10px 12px; text-align: left; vertical-align: top; white-space: pre-wrap; word-break: keep-all; }`,
  `.${FUNERAL_CONTENT_CLASS} th { width: 150px; background: #f5f5f5; font-weight: 600; }`,
  `.${FUNERAL_CONTENT_CLASS} .foot { text-align: right; margin-top: 40px; font-size: 13px; line-height: 1.8; }`,
].join("\n");
