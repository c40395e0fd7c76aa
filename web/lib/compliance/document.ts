// The frame every generated compliance document shares: its number, the
// style block, the header and the signature footer, and the two text rules
// every template follows:
// - every value from the profile, the members, finance rows or the catalogue
//   enters the HTML through `text()` (escaped); only template markup is markup,
//   so a member named `<img src=x onerror=alert(1)>` prints as those characters;
// - a date cell is formatted from the stored text's own year, month and day
//   ("2024. 3. 15."), never through a Date object, so there is no day shift
//   west of UTC and no "Invalid Date" for odd texts (those print as stored).
import type { ChurchProfile } from "../church-profile";
import { escapeHtml } from "../finance/reports";
import { bodyNamesFor, DENOMINATION_LABELS, type DenominationKey } from "./catalogue";

/** Escaped text of any value (null and undefined give ""). */
export function text(value: unknown): string {
  return value === null || value === undefined ? "" : escapeHtml(String(value));
}

/** "2024. 3. 15." from a text beginning with Y-M-D; other texts as stored; "" for empty. */
export function formatDocumentDate(value: string | null | undefined): string {
  const raw = (value ?? "").trim();
  const m = /^(\d{4})-(\d{1,2})-(\d{1,2})(?:$|[T\s])/.exec(raw);
  if (!m) return raw;
  return `${Number(m[1])}. ${Number(m[2])}. ${Number(m[3])}.`;
}

const KEY_PREFIXES: readonly [string, string][] = [
  ["register_", "R-"],
  ["minutes_", "M-"],
  ["stats_", "S-"],
  ["finance_", "F-"],
];

/** "{first two characters of the name}-{year}-{key code}-{last four digits of the time}". */
export function documentNumber(churchName: string, itemKey: string, now: Date = new Date()): string {
  const head = Array.from(churchName ?? "").slice(0, 2).join("");
  let code = itemKey;
  for (const [prefix, short] of KEY_PREFIXES) code = code.replace(prefix, short);
  const tail = String(now.getTime()).slice(-4).padStart(4, "0");
  return `${head}-${now.getFullYear()}-${code.toUpperCase()}-${tail}`;
}

export const DOCUMENT_FONT = "'Noto Sans KR', 'Malgun Gothic', sans-serif";
/** The editable body's look (the screen's paper and ink) in a printed copy, which carries no utility classes. */
export const PRINT_BODY_STYLE = `box-sizing: border-box; font-family: ${DOCUMENT_FONT.replace(/'/g, "&#39;")}; line-height: 1.6; padding: 32px; background: #fff; color: #111`;

export const DOCUMENT_STYLE = [
  "@media print { body * { visibility: hidden; } #print-area, #print-area * { visibility: visible; } #print-area { position: absolute; left: 0; top: 0; width: 100%; box-sizing: border-box; } }",
  "@page { size: A4; margin: 15mm; }",
  ".doc-table { width: 100%; border-collapse: collapse; font-size: 12px; }",
  ".doc-table th, .doc-table td { border: 1px solid #333; padding: 6px 8px; text-align: left; }",
  ".doc-table th { background: #f5f5f5; font-weight: 600; text-align: center; font-size: 11px; }",
  ".doc-table.doc-fixed { table-layout: fixed; }",
  ".doc-table.doc-fixed td { overflow-wrap: anywhere; }",
  ".blank-area { border: 1px solid #ddd; min-height: 60px; margin: 4px 0 8px 0; border-radius: 4px; padding: 8px; font-size: 13px; line-height: 1.8; outline: none; }",
  ".blank-area:focus { border-color: #6366f1; box-shadow: 0 0 0 2px rgba(99,102,241,0.15); }",
  "[contenteditable]:focus { outline: none; background: #fafaff; }",
  // Only the placeholders: a rule with :empty on the editable body itself
  // made the engine restyle every row of it whenever a child was added.
  "[contenteditable][data-placeholder]:empty:before { content: attr(data-placeholder); color: #bbb; font-style: italic; }",
  "#print-area h2, #print-area h3 { margin: 0; }",
].join("\n");

function denominationLabel(profile: ChurchProfile): string {
  const d = String(profile.denomination ?? "");
  return Object.prototype.hasOwnProperty.call(DENOMINATION_LABELS, d) ? DENOMINATION_LABELS[d as DenominationKey] : "";
}

export function documentHeader(
  profile: ChurchProfile,
  title: string,
  legalBasis: string,
  docNumber: string,
  now: Date = new Date(),
): string {
  const date = `${now.getFullYear()}년 ${now.getMonth() + 1}월 ${now.getDate()}일`;
  return `<div style="border-bottom:2px solid #111;padding-bottom:12px;margin-bottom:16px">
<div style="display:flex;justify-content:space-between;align-items:flex-start">
<div><h2 style="font-size:20px;font-weight:800">${text(profile.church_name)}</h2><div style="font-size:11px;color:#666">${text(denominationLabel(profile))}</div></div>
<div style="font-size:11px;text-align:right"><div>문서번호: <b>${text(docNumber)}</b></div><div>작성일: ${date}</div></div>
</div>
<div style="text-align:center;margin-top:12px"><h3 style="font-size:18px;font-weight:700">${text(title)}</h3><div style="font-size:11px;color:#666">법적 근거: ${text(legalBasis)}</div></div>
</div>`;
}

const LINE = "_______________";
const SEAL = `<span style="display:inline-block;border:1px solid #333;padding:0 6px;margin-left:6px;font-size:11px">인</span>`;

export function signatureFooter(
  profile: ChurchProfile,
  sessionMinutes: boolean,
  personCount: number | null,
  now: Date = new Date(),
): string {
  const denomination = String(profile.denomination ?? "");
  const organized = profile.organization_type === "organized";
  const body = organized ? "당회" : denomination === "kehc" ? "직원회" : "제직회";
  const signer = denomination === "foursquare" ? "담임목사" : sessionMinutes ? "당회장" : `${body}장`;
  const label = denominationLabel(profile);
  const notice =
    denomination === "kehc" || denomination === "foursquare"
      ? `본 문서는 ${label} 행정 관례에 따라 작성된 문서입니다.`
      : `본 문서는 ${label} 헌법에 의거, ${body} 결의를 거쳐 전자문서 형태로 작성·보관이 허용된 법정 문서입니다. `;
  const signers = sessionMinutes ? "당회장과 서기" : "사회자와 서기";
  const sealers = denomination === "foursquare" ? "담임목사와" : "당회장과";
  const presbytery = bodyNamesFor(denomination).presbytery;
  const count = personCount === null ? "" : `<p style="font-size:12px">총 ${personCount}명 기재</p>`;
  return `<div style="border-top:1px solid #ccc;margin-top:24px;padding-top:12px">${count}
<div style="text-align:right;line-height:2">
<div>${now.getFullYear()}년 ____월 ____일</div>
<div>${text(profile.church_name)}</div>
<div>${signer} ${LINE}${SEAL}</div>
<div>${sessionMinutes ? "당회 서기" : "서 기"} ${LINE}${SEAL}</div>
</div>
<div style="border:1px solid #ccc;background:#f9f9f9;border-radius:4px;padding:10px;margin-top:16px;font-size:11px;color:#555">
<b>전자문서 법적 효력 안내</b>
<p>${text(notice)}<br>인쇄 후 ${signers}의 자필 서명 또는 날인, 그리고 장(페이지)과 장 사이에 간인(間印)을 완료하여야 ${text(presbytery)} 검사 시 법적 효력이 인정됩니다.</p>
<p>※ 간인(間印): 위·변조 방지를 위해 각 페이지 경계면에 ${sealers} 서기의 직인을 걸쳐 날인하세요.</p>
</div>
</div>`;
}
