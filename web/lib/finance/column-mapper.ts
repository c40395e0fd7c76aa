// The manual column mapper of the offering import: for a workbook in no
// known layout it guesses each column's role from the header text and the
// values below it, lets the user correct every guess, and turns the sheet's
// rows into donation lines.
//
// Guessing looks at the header words first and then at the share of the
// column's values that look like amounts, names, dates or mobile numbers.
// A mobile number written without hyphens ("01012345678") is all digits;
// counted as an amount it would make a phone column the amount column and
// import phone numbers as gifts of ten billion won. So cells that read as a
// mobile number never count toward the amount share, and such a column is
// guessed as `phone`.
import { DONATION_KINDS } from "./vocabulary";
import { readSheetDate } from "../spreadsheet/dates";
import { isMobileNumber, leadingInteger, stripBrackets } from "./sheet-text";

export type ColumnRole = "name" | "amount" | "date" | "purpose" | "phone" | "payment_method" | "ignore";

export const COLUMN_ROLES: ReadonlyArray<{ role: ColumnRole; label: string; color: string }> = [
  { role: "name", label: "이름", color: "blue" },
  { role: "amount", label: "금액", color: "emerald" },
  { role: "date", label: "날짜", color: "amber" },
  { role: "purpose", label: "헌금종류", color: "purple" },
  { role: "phone", label: "연락처", color: "grey" },
  { role: "payment_method", label: "결제수단", color: "grey" },
  { role: "ignore", label: "무시", color: "light-grey" },
];

export const DEFAULT_MAPPER_KIND = DONATION_KINDS[0];

export interface DetectedColumn {
  colIndex: number;
  role: ColumnRole | null;
  confidence: "rule" | null;
}

/** Column index → role. */
export type ColumnMapping = Readonly<Record<number, ColumnRole>>;

/** "A" for the first column, … "Z", "AA", "AB", …. */
export function columnLetter(index: number): string {
  let n = index + 1;
  let out = "";
  while (n > 0) {
    const r = (n - 1) % 26;
    out = String.fromCharCode(65 + r) + out;
    n = Math.floor((n - 1) / 26);
  }
  return out;
}

function cellText(row: readonly string[] | undefined, col: number): string {
  const v = row?.[col];
  return typeof v === "string" ? v : v === undefined || v === null ? "" : String(v);
}

function hasCell(row: readonly string[]): boolean {
  return row.some((c) => cellText([c], 0).trim() !== "");
}

const NAME_PATTERN = /^[가-힣]{2,4}[A-Z]?$/;
const DATE_PATTERN = /\d{4}[-./]\d{1,2}[-./]\d{1,2}|\d{4}\s*년/;

function isAmountCell(text: string): boolean {
  const t = text.replace(/,/g, "").trim();
  return /^\d+$/.test(t) && Number(t) > 0 && !isMobileNumber(t);
}

export interface ColumnShares {
  amount: number;
  name: number;
  date: number;
  phone: number;
}

/** The shares of a sample of non-blank cells that look like each kind of value. */
export function columnShares(sample: readonly string[]): ColumnShares {
  const n = sample.length;
  if (n === 0) return { amount: 0, name: 0, date: 0, phone: 0 };
  const share = (test: (s: string) => boolean) => sample.filter(test).length / n;
  return {
    amount: share(isAmountCell),
    name: share((s) => NAME_PATTERN.test(stripBrackets(s))),
    date: share((s) => DATE_PATTERN.test(s.trim())),
    phone: share(isMobileNumber),
  };
}

const RULES: ReadonlyArray<{ role: ColumnRole; share: keyof ColumnShares | null; threshold: number; words: string[] }> = [
  { role: "amount", share: "amount", threshold: 0.8, words: ["금액", "헌금액", "합계", "amount"] },
  { role: "name", share: "name", threshold: 0.6, words: ["이름", "성명", "교인명", "성함", "헌금자"] },
  { role: "date", share: "date", threshold: 0.5, words: ["일자", "날짜", "일시", "date"] },
  { role: "phone", share: "phone", threshold: 0.5, words: ["연락처", "전화", "휴대폰", "phone"] },
  { role: "purpose", share: null, threshold: 0, words: ["헌금종류", "종류", "구분", "항목", "용도"] },
];

/**
 * The role of one column from its header text and its sample, or null: the
 * first rule whose header words the header contains, else the first rule
 * whose share of values reaches its threshold.
 */
export function guessColumnRole(header: string, sample: readonly string[]): ColumnRole | null {
  if (sample.length === 0) return null;
  const h = header.trim().toLowerCase();
  const shares = columnShares(sample);
  // Header words first, for every rule in order; then the value shares. A
  // column headed "헌금종류" over kinds such as 십일조 (three Hangul
  // syllables, like a name) is thus the kind column, not a second name.
  for (const rule of RULES) if (rule.words.some((w) => h.includes(w))) return rule.role;
  for (const rule of RULES) if (rule.share && shares[rule.share] >= rule.threshold) return rule.role;
  return null;
}

/**
 * Guesses every column's role. The data rows are the rows after the header
 * row holding a cell; the column count is that of the longest of the
 * sheet's first 20 rows; each column's sample is its non-blank cells in the
 * first 30 data rows. A role already guessed for an earlier column is not
 * given again.
 */
export function detectColumnRoles(rows: readonly (readonly string[])[], headerRow: number): DetectedColumn[] {
  const data = rows.slice(headerRow + 1).filter(hasCell);
  if (data.length === 0) return [];
  const width = rows.slice(0, 20).reduce((w, r) => Math.max(w, r.length), 0);
  const sampleRows = data.slice(0, 30);
  const taken = new Set<ColumnRole>();
  const out: DetectedColumn[] = [];
  for (let col = 0; col < width; col += 1) {
    const sample = sampleRows.map((r) => cellText(r, col)).filter((s) => s.trim() !== "");
    let role = guessColumnRole(cellText(rows[headerRow], col), sample);
    if (role && taken.has(role)) role = null;
    if (role) taken.add(role);
    out.push({ colIndex: col, role, confidence: role ? "rule" : null });
  }
  return out;
}

/** The mapping and the auto marks ("규칙") of the guessed columns. */
export function mappingFromDetection(detected: readonly DetectedColumn[]): {
  mapping: Record<number, ColumnRole>;
  auto: Record<number, "규칙">;
} {
  const mapping: Record<number, ColumnRole> = {};
  const auto: Record<number, "규칙"> = {};
  for (const d of detected) {
    if (!d.role) continue;
    mapping[d.colIndex] = d.role;
    auto[d.colIndex] = "규칙";
  }
  return { mapping, auto };
}

/**
 * A hand-made choice for one column: the empty entry means `ignore`, and a
 * role other than `ignore` is taken away from any other column. (The caller
 * clears the auto marks.)
 */
export function setColumnRole(mapping: ColumnMapping, col: number, role: ColumnRole | ""): Record<number, ColumnRole> {
  const next: Record<number, ColumnRole> = {};
  const chosen: ColumnRole = role === "" ? "ignore" : role;
  for (const [key, value] of Object.entries(mapping)) {
    const index = Number(key);
    if (index === col) continue;
    next[index] = chosen !== "ignore" && value === chosen ? "ignore" : value;
  }
  next[col] = chosen;
  return next;
}

/** The column mapped to a role, or null. */
export function columnOf(mapping: ColumnMapping, role: ColumnRole): number | null {
  for (const [key, value] of Object.entries(mapping)) if (value === role) return Number(key);
  return null;
}

export interface MapperIndicators {
  name: string;
  amount: string;
  date: string;
  canApply: boolean;
}

export function mapperIndicators(mapping: ColumnMapping): MapperIndicators {
  const name = columnOf(mapping, "name") !== null;
  const amount = columnOf(mapping, "amount") !== null;
  const date = columnOf(mapping, "date") !== null;
  return {
    name: name ? "✓ 이름 열" : "✗ 이름 열",
    amount: amount ? "✓ 금액 열" : "✗ 금액 열",
    date: date ? "✓ 날짜 열" : "날짜 열 없음 → 기본 날짜 사용",
    canApply: name && amount,
  };
}

/** The preview shows the sheet's first rows only; applying reads every row. */
export const PREVIEW_ROWS = 20;
export const PREVIEW_NOTE = "미리보기: 최대 20행 표시 · 실제 파싱은 전체 데이터 대상";

export interface PreviewRow {
  /** The row's number in the sheet, counted from 1. */
  number: number;
  cells: readonly string[];
  header: boolean;
}

/**
 * The preview table: the header row, then the rows after it, all within
 * the sheet's first PREVIEW_ROWS rows; `width` is the widest of those rows.
 */
export function mapperPreview(rows: readonly (readonly string[])[], headerRow: number): { width: number; rows: PreviewRow[] } {
  const first = rows.slice(0, PREVIEW_ROWS);
  return {
    width: first.reduce((w, r) => Math.max(w, r.length), 0),
    rows: first.slice(headerRow).map((cells, i) => ({ number: headerRow + i + 1, cells, header: i === 0 })),
  };
}

export function applyButtonLabel(rows: readonly unknown[], headerRow: number): string {
  return `매핑 적용 (${Math.max(0, rows.length - headerRow - 1)}행 파싱)`;
}

export interface MappedLine {
  date: string;
  name: string;
  phone: string;
  purpose: string;
  amount: number;
}

/**
 * The donation lines of every row after the header row. Rows without a
 * name or amount, total rows (합계, 소계) and rows whose amount is not a
 * whole number above 0 are skipped. The date and kind fall back to the
 * defaults when their column is not mapped or the cell is empty.
 */
export function applyColumnMapping(
  rows: readonly (readonly string[])[],
  headerRow: number,
  mapping: ColumnMapping,
  defaults: { date: string; kind: string },
): MappedLine[] {
  const nameCol = columnOf(mapping, "name");
  const amountCol = columnOf(mapping, "amount");
  if (nameCol === null || amountCol === null) return [];
  const dateCol = columnOf(mapping, "date");
  const purposeCol = columnOf(mapping, "purpose");
  const phoneCol = columnOf(mapping, "phone");
  const out: MappedLine[] = [];
  for (const row of rows.slice(headerRow + 1)) {
    const name = cellText(row, nameCol).trim();
    const amountCell = cellText(row, amountCol);
    if (name === "" || amountCell.trim() === "") continue;
    if (/합계|소계|소 계/.test(name)) continue;
    const amount = leadingInteger(amountCell);
    if (!Number.isSafeInteger(amount) || amount <= 0) continue;
    let date = defaults.date;
    if (dateCol !== null) {
      const parsed = readSheetDate(cellText(row, dateCol), "displayed");
      if (parsed) date = parsed;
    }
    const kindText = purposeCol !== null ? cellText(row, purposeCol).trim() : "";
    out.push({
      date,
      name: stripBrackets(name),
      phone: phoneCol !== null ? cellText(row, phoneCol).replace(/-/g, "").trim() : "",
      purpose: kindText || defaults.kind,
      amount,
    });
  }
  return out;
}
