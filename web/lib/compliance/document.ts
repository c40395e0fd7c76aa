// What every generated compliance document shares, as plain data: its
// number, its style block, the texts of its header and of its signature
// footer (which depend on the denomination and the church's organisation),
// and the two text rules every document follows:
// - values from the profile, the members, finance rows or the catalogue are
//   handed to the documents' components (components/compliance/documents/)
//   as text, never as markup: React escapes them, so a member named
//   `<img src=x onerror=alert(1)>` prints as those characters;
// - a date cell is formatted from the stored text's own year, month and day
//   ("2024. 3. 15."), never through a Date object, so there is no day shift
//   west of UTC and no "Invalid Date" for odd texts (those print as stored).
import type { ChurchProfile } from "../church-profile";
import { bodyNamesFor, DENOMINATION_LABELS, type DenominationKey } from "./catalogue";

/** The text of any stored value (null and undefined give ""): what a document prints for it. */
export function plainText(value: unknown): string {
  return value === null || value === undefined ? "" : String(value);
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

export interface HeaderTexts {
  churchName: string;
  denomination: string;
  /** "2026년 3월 15일": the day the document is written. */
  written: string;
}

export function headerTexts(profile: ChurchProfile, now: Date = new Date()): HeaderTexts {
  return {
    churchName: plainText(profile.church_name),
    denomination: denominationLabel(profile),
    written: `${now.getFullYear()}년 ${now.getMonth() + 1}월 ${now.getDate()}일`,
  };
}

export interface FooterTexts {
  year: number;
  churchName: string;
  /** Who signs first: 당회장, 담임목사, or the head of the board that resolved the document. */
  signer: string;
  clerk: string;
  /** The notice on the electronic document's legal force. */
  notice: string;
  /** Who signs the printed copy, and who seals it between the pages. */
  signers: string;
  sealers: string;
  presbytery: string;
}

/**
 * The footer's texts. The board is the 당회 of an organised church, the
 * 직원회 of an unorganised kehc church, else the 제직회; minutes of the
 * 당회 are signed by its chair and clerk, foursquare documents by the pastor.
 */
export function footerTexts(profile: ChurchProfile, sessionMinutes: boolean, now: Date = new Date()): FooterTexts {
  const denomination = String(profile.denomination ?? "");
  const organized = profile.organization_type === "organized";
  const body = organized ? "당회" : denomination === "kehc" ? "직원회" : "제직회";
  const label = denominationLabel(profile);
  return {
    year: now.getFullYear(),
    churchName: plainText(profile.church_name),
    signer: denomination === "foursquare" ? "담임목사" : sessionMinutes ? "당회장" : `${body}장`,
    clerk: sessionMinutes ? "당회 서기" : "서 기",
    notice:
      denomination === "kehc" || denomination === "foursquare"
        ? `본 문서는 ${label} 행정 관례에 따라 작성된 문서입니다.`
        : `본 문서는 ${label} 헌법에 의거, ${body} 결의를 거쳐 전자문서 형태로 작성·보관이 허용된 법정 문서입니다. `,
    signers: sessionMinutes ? "당회장과 서기" : "사회자와 서기",
    sealers: denomination === "foursquare" ? "담임목사와" : "당회장과",
    presbytery: bodyNamesFor(denomination).presbytery,
  };
}
