// Offering import: which layout a workbook is in, its donation and expense
// lines, the match of each line against the members, and the records that
// go to the atomic import. Pure functions over the rows the spreadsheet
// reader answers (lib/spreadsheet), so each layout is tested on a small
// workbook built in the test.
//
// The layouts are tried in a fixed order: the church's income resolution
// form (a sheet named …수입결의서, with its seasonal sheet …절기헌금), the
// expense resolution form (…지출결의서, read alongside), the standard
// template (first row 일자 · 성명 · 금액), a sheet that merely names
// offering kinds (read as an income form), and otherwise the manual column
// mapper.
import { normalizeIsoDate } from "../dates";
import { groupKo } from "../format";
import { readDuplicateLine } from "../member-import/data";
import { phoneKey } from "../members/identity";
import { readSheetDate } from "../spreadsheet/dates";
import { commaNumber, findKoreanDate, stripBrackets } from "./sheet-text";
import { COMPLETED_STATUS, DEFAULT_PAYMENT_METHOD } from "./vocabulary";

export type ImportStatus = "pending" | "valid" | "missing" | "ambiguous" | "error";

export interface ImportRow {
  id: string;
  originalRow: number;
  date: string;
  name: string;
  phone: string;
  purpose: string;
  amount: number;
  status: ImportStatus;
  errorMessage: string;
  matchedPersonId?: string;
  possibleMatches?: ImportMember[];
}

export interface ImportExpenseRow {
  id: string;
  date: string;
  category: string;
  sub_category: string;
  description: string;
  amount: number;
}

export interface ImportMember {
  id: string;
  name: string;
  phone?: string | null;
  department?: string | null;
}

export type SheetGrid = readonly (readonly string[])[];

/** Header words of the income form and the kinds they stand for. */
export const INCOME_FORM_KINDS: Readonly<Record<string, string>> = Object.freeze({
  십일조헌금: "십일조",
  십일조: "십일조",
  감사헌금: "감사헌금",
  건축헌금: "건축헌금",
  선교헌금: "선교헌금",
  주일헌금: "주일헌금",
  주정헌금: "주일헌금",
  기타헌금: "기타헌금",
  구역헌금: "구역헌금",
  부흥회헌금: "부흥회헌금",
  구제헌금: "구제헌금",
  목적헌금: "목적헌금",
  생일감사헌금: "생일감사헌금",
  생일헌금: "생일감사헌금",
  신년감사헌금: "신년감사헌금",
});

export const IMPORT_MESSAGES = {
  noData: "데이터가 없습니다.",
  nothingParsed: "파싱된 데이터가 없습니다.",
  parseFailed: "엑셀 파일 파싱 중 오류가 발생했습니다.",
  badAmount: "금액 형식이 올바르지 않습니다.",
  noDate: "일자가 없습니다.",
  badDate: "일자 형식이 올바르지 않습니다 (YYYY-MM-DD 권장).",
  missing: "미등록 성도입니다.",
  ambiguous: "이름이 같은 교인 후보입니다. 연락처를 확인하고 직접 선택해주세요.",
  anonymized: "익명 헌금으로 처리됨",
  duplicate: "파일 안에 내용이 같은 거래가 있습니다. 중복 여부를 확인하고 원본을 수정해 주세요.",
  invalidBeforeSave: "날짜가 없거나 잘못된 날짜·금액이 있습니다. 원본 파일에서 수정 후 다시 불러와 주세요.",
  ready: "모든 검증이 완료되었습니다. 등록 가능합니다.",
  notReady: "충돌 또는 오류 항목을 모두 해결해야 등록할 수 있습니다.",
  alreadyImported: "동일한 가져오기가 이미 완료되어 중복 저장하지 않았습니다.",
} as const;

function cell(row: readonly string[] | undefined, col: number): string {
  const v = row?.[col];
  return typeof v === "string" ? v : v === undefined || v === null ? "" : String(v);
}

function noSpace(text: string): string {
  return text.replace(/\s+/g, "");
}

/** The kind of an income-form header word (a leading "*" allowed), or null. */
export function headerKind(text: string): string | null {
  const t = text.trim().replace(/^\*/, "");
  return Object.hasOwn(INCOME_FORM_KINDS, t) ? INCOME_FORM_KINDS[t] : null;
}

/**
 * The form's date from its first five rows: "YYYY년 M월 D일" anywhere in a
 * cell, or (income form only) a whole cell a date reader takes, from the
 * year 2000 on. Empty when none is found.
 */
export function findFormDate(rows: SheetGrid, acceptWrittenDates: boolean): string {
  for (const row of rows.slice(0, 5)) {
    for (const c of row ?? []) {
      const text = cell([c], 0).trim();
      const korean = findKoreanDate(text);
      if (korean) return korean;
      if (acceptWrittenDates) {
        const written = readSheetDate(text, "displayed");
        if (written && written >= "2000-01-01") return written;
      }
    }
  }
  return "";
}

function isTotalName(name: string): boolean {
  const n = noSpace(name);
  return n.includes("소계") || n === "합계";
}

/** Donation lines of an income resolution form; ids "ir-{n}" from `firstN`. */
export function parseIncomeForm(rows: SheetGrid, firstN = 1): ImportRow[] {
  const date = findFormDate(rows, true);
  const headerIndex = rows
    .slice(0, 10)
    .findIndex((row) => (row ?? []).some((c) => Object.hasOwn(INCOME_FORM_KINDS, cell([c], 0).trim())));
  if (headerIndex < 0) return [];
  const pairs: Array<{ col: number; kind: string }> = [];
  (rows[headerIndex] ?? []).forEach((c, col) => {
    const kind = headerKind(cell([c], 0));
    if (kind) pairs.push({ col, kind });
  });
  const out: ImportRow[] = [];
  let n = firstN;
  for (let r = headerIndex + 1; r < rows.length; r += 1) {
    const row = rows[r] ?? [];
    if (isTotalName(cell(row, 0))) break;
    for (const pair of pairs) {
      const name = cell(row, pair.col).trim();
      const amountText = cell(row, pair.col + 1);
      if (name === "" || amountText.trim() === "") continue;
      if (isTotalName(name)) continue;
      if (headerKind(name)) continue; // a sub-heading inside the column
      let kind = pair.kind;
      if (kind === "기타헌금") {
        for (let up = r - 1; up > headerIndex; up -= 1) {
          const heading = headerKind(cell(rows[up], pair.col));
          if (heading) {
            kind = heading;
            break;
          }
        }
      }
      out.push({
        id: `ir-${n}`,
        originalRow: r + 1,
        date,
        name: stripBrackets(name),
        phone: "",
        purpose: kind,
        amount: commaNumber(amountText),
        status: "pending",
        errorMessage: "",
      });
      n += 1;
    }
  }
  return out;
}

/** The seasonal kind named in cell A1. */
export function seasonalKind(a1: string): string {
  if (a1.includes("성탄")) return "성탄절헌금";
  if (a1.includes("부활")) return "부활절헌금";
  if (a1.includes("맥추")) return "맥추절헌금";
  if (a1.includes("추수")) return "추수절헌금";
  if (a1.includes("신년")) return "신년감사헌금";
  return "절기헌금";
}

/** Lines of the seasonal sheet (no date); ids "seasonal-{n}" from `firstN`. */
export function parseSeasonalSheet(rows: SheetGrid, firstN: number): ImportRow[] {
  if (rows.length < 3) return [];
  const kind = seasonalKind(cell(rows[0], 0));
  let start = -1;
  for (let r = 2; r < rows.length; r += 1) {
    if (cell(rows[r], 0).trim() !== "" && cell(rows[r], 1).trim() !== "") {
      start = r;
      break;
    }
  }
  if (start < 0) return [];
  const out: ImportRow[] = [];
  let n = firstN;
  for (let r = start; r < rows.length; r += 1) {
    const row = rows[r] ?? [];
    for (let c = 0; c < row.length; c += 2) {
      const name = cell(row, c).trim();
      const amountText = cell(row, c + 1).trim();
      if (name === "" || amountText === "" || name.includes("합계") || name === "이름") continue;
      out.push({
        id: `seasonal-${n}`,
        originalRow: r + 1,
        date: "",
        name: stripBrackets(name),
        phone: "",
        purpose: kind,
        amount: commaNumber(amountText),
        status: "pending",
        errorMessage: "",
      });
      n += 1;
    }
  }
  return out;
}

/** Expense lines of an expense resolution form; ids "exp-{n}". */
export function parseExpenseForm(rows: SheetGrid): ImportExpenseRow[] {
  const date = findFormDate(rows, false);
  let headerIndex = -1;
  let deptCol = -1;
  for (let r = 0; r < Math.min(10, rows.length) && headerIndex < 0; r += 1) {
    const col = (rows[r] ?? []).findIndex((c) => noSpace(cell([c], 0)) === "부서");
    if (col >= 0) {
      headerIndex = r;
      deptCol = col;
    }
  }
  if (headerIndex < 0) return [];
  const header = rows[headerIndex] ?? [];
  const find = (words: string[]) => {
    for (let c = deptCol + 1; c < header.length; c += 1) if (words.includes(noSpace(cell(header, c)))) return c;
    return -1;
  };
  const amountCol = find(["금액"]);
  if (amountCol < 0) return [];
  let itemCol = find(["항목"]);
  let descCol = find(["내용", "적요"]);
  if (itemCol < 0) itemCol = deptCol + 1;
  if (descCol < 0) descCol = itemCol + 2;
  const out: ImportExpenseRow[] = [];
  let n = 1;
  for (let r = headerIndex + 1; r < rows.length; r += 1) {
    const row = rows[r] ?? [];
    const department = cell(row, deptCol).trim();
    const amountText = cell(row, amountCol);
    if (department === "" || amountText.trim() === "") continue;
    if (department.includes("합계") || department.includes("소계")) break;
    out.push({
      id: `exp-${n}`,
      date,
      category: department,
      sub_category: cell(row, itemCol).trim(),
      description: cell(row, descCol).trim(),
      amount: commaNumber(amountText),
    });
    n += 1;
  }
  return out;
}

export const TEMPLATE_HEADERS = ["일자", "성명", "연락처", "헌금종류", "금액"] as const;

/** True when a first row names the template's required columns exactly. */
export function isTemplateHeader(row: readonly string[] | undefined): boolean {
  const cells = (row ?? []).map((c) => cell([c], 0));
  return ["일자", "성명", "금액"].every((h) => cells.includes(h));
}

/** Lines of the standard template; ids "row-{i}" with i the sheet row from 0. */
export function parseTemplateSheet(rows: SheetGrid): ImportRow[] {
  const header = (rows[0] ?? []).map((c) => cell([c], 0));
  const col = (name: string) => header.indexOf(name);
  const [dateCol, nameCol, phoneCol, kindCol, amountCol] = TEMPLATE_HEADERS.map(col);
  const at = (row: readonly string[], c: number) => (c < 0 ? "" : cell(row, c).trim());
  const out: ImportRow[] = [];
  for (let i = 1; i < rows.length; i += 1) {
    const row = rows[i] ?? [];
    const name = at(row, nameCol);
    const amountText = at(row, amountCol);
    if (name === "" && amountText === "") continue;
    let status: ImportStatus = "pending";
    let errorMessage = "";
    const amount = commaNumber(amountText);
    if (!Number.isFinite(amount)) {
      status = "error";
      errorMessage = IMPORT_MESSAGES.badAmount;
    }
    const dateText = at(row, dateCol);
    let date = dateText;
    if (dateText === "") {
      status = "error";
      errorMessage = IMPORT_MESSAGES.noDate;
    } else {
      const iso = normalizeIsoDate(dateText);
      if (!iso) {
        status = "error";
        errorMessage = IMPORT_MESSAGES.badDate;
      } else date = iso;
    }
    out.push({
      id: `row-${i}`,
      originalRow: i + 1,
      date,
      name: name || "익명",
      phone: at(row, phoneCol).replace(/-/g, ""),
      purpose: at(row, kindCol) || "주일헌금",
      amount,
      status,
      errorMessage,
    });
  }
  return out;
}

const KIND_WORDS = ["십일조", "감사헌금", "건축헌금", "선교헌금", "주일헌금", "주정헌금"];

export interface WorkbookInput {
  sheetNames: readonly string[];
  sheets: ReadonlyArray<{ name: string; rows: SheetGrid }>;
}

export type Recognition =
  | { kind: "lines"; form: "income" | "template" | "kind-named" | "expense-only"; donations: ImportRow[]; expenses: ImportExpenseRow[] }
  | { kind: "mapper"; expenses: ImportExpenseRow[] }
  | { kind: "alert"; message: string };

/**
 * Recognises a workbook's layout and reads its lines (see the file's head
 * for the order). The mapper answer keeps any expense lines found.
 */
export function recognizeOfferingWorkbook(book: WorkbookInput): Recognition {
  const rowsOf = (name: string | undefined): SheetGrid => (name === undefined ? [] : (book.sheets.find((s) => s.name === name)?.rows ?? []));
  const names = book.sheetNames;
  const income = names.find((n) => n.includes("수입결의서"));
  const seasonal = names.find((n) => n.includes("절기헌금"));
  const expenseSheet = names.find((n) => n.includes("지출결의서"));
  const expenses = expenseSheet !== undefined ? parseExpenseForm(rowsOf(expenseSheet)) : [];

  let donations: ImportRow[] = [];
  let form: "income" | "template" | "kind-named" | "expense-only" = "income";
  if (income !== undefined) {
    donations = parseIncomeForm(rowsOf(income));
    if (seasonal !== undefined) donations = [...donations, ...parseSeasonalSheet(rowsOf(seasonal), donations.length + 1)];
  } else {
    const first = rowsOf(names[0]);
    if (first.length <= 1) return { kind: "alert", message: IMPORT_MESSAGES.noData };
    if (isTemplateHeader(first[0])) {
      form = "template";
      donations = parseTemplateSheet(first);
    } else {
      const text = first
        .slice(0, 10)
        .map((row) => (row ?? []).map((c) => cell([c], 0)).filter((c) => c !== "").join(" "))
        .join(" ");
      if (KIND_WORDS.some((w) => text.includes(w))) {
        form = "kind-named";
        donations = parseIncomeForm(first);
      } else return { kind: "mapper", expenses };
    }
  }
  if (donations.length === 0 && expenses.length === 0) return { kind: "alert", message: IMPORT_MESSAGES.nothingParsed };
  if (donations.length === 0) form = "expense-only";
  return { kind: "lines", form, donations, expenses };
}

/** Mapper lines as import lines: "manual-{i}", row i + 1, pending. */
export function linesFromMapper(lines: ReadonlyArray<{ date: string; name: string; phone: string; purpose: string; amount: number }>): ImportRow[] {
  return lines.map((l, i) => ({ ...l, id: `manual-${i}`, originalRow: i + 1, status: "pending", errorMessage: "" }));
}

// --- Matching and review ------------------------------------------------------------

/**
 * Each line against the members: error lines stay; no member of that exact
 * name is "missing"; exactly one same-name member with the same full phone
 * is "valid"; anything else with same-name members is "ambiguous" (a phone
 * of four digits never confirms a match).
 */
export function matchImportRows(rows: readonly ImportRow[], members: readonly ImportMember[]): ImportRow[] {
  const byName = new Map<string, ImportMember[]>();
  for (const m of members) {
    const list = byName.get(m.name);
    if (list) list.push(m);
    else byName.set(m.name, [m]);
  }
  return rows.map((row) => {
    if (row.status === "error") return row;
    const { matchedPersonId: _m, possibleMatches: _p, ...rest } = row;
    const same = byName.get(row.name) ?? [];
    if (same.length === 0) return { ...rest, status: "missing", errorMessage: IMPORT_MESSAGES.missing };
    const phone = phoneKey(row.phone);
    const byPhone = phone === "" ? [] : same.filter((m) => phoneKey(m.phone) === phone);
    if (byPhone.length === 1) return { ...rest, status: "valid", errorMessage: "", matchedPersonId: byPhone[0].id };
    return { ...rest, status: "ambiguous", errorMessage: IMPORT_MESSAGES.ambiguous, possibleMatches: same };
  });
}

/** "미등록 전체 익명 처리": every missing and error line valid, unlinked. */
export function anonymizeUnmatched(rows: readonly ImportRow[]): ImportRow[] {
  return rows.map((r) => (r.status === "missing" || r.status === "error" ? anonymize(r) : r));
}

export function anonymize(row: ImportRow): ImportRow {
  const { matchedPersonId: _m, possibleMatches: _p, ...rest } = row;
  return { ...rest, status: "valid", errorMessage: IMPORT_MESSAGES.anonymized };
}

/** Choosing one of an ambiguous line's candidates. */
export function chooseMatch(row: ImportRow, personId: string): ImportRow {
  const { possibleMatches: _p, ...rest } = row;
  return { ...rest, status: "valid", errorMessage: "", matchedPersonId: personId };
}

export function candidateLabel(m: ImportMember): string {
  return `${m.name} (${m.phone || "연락처없음"}, ${m.department || "소속없음"})`;
}

export function reviewCounts(rows: readonly ImportRow[]): { valid: number; ambiguous: number; unmatched: number } {
  let valid = 0;
  let ambiguous = 0;
  let unmatched = 0;
  for (const r of rows) {
    if (r.status === "valid") valid += 1;
    else if (r.status === "ambiguous") ambiguous += 1;
    else if (r.status === "missing" || r.status === "error") unmatched += 1;
  }
  return { valid, ambiguous, unmatched };
}

export function statusLabel(status: ImportStatus): string {
  return status === "valid" ? "정상" : status === "ambiguous" ? "충돌" : status === "missing" ? "미등록" : status === "error" ? "서식오류" : "확인 중";
}

// --- Saving -----------------------------------------------------------------------------

function lineDate(date: string, fallback: string): string | null {
  return normalizeIsoDate(date || fallback);
}

function validAmount(amount: number): boolean {
  return Number.isFinite(amount) && amount > 0;
}

/** Lines whose date (or the fallback for an empty one) or amount cannot be saved. */
export function invalidLineCount(donations: readonly ImportRow[], expenses: readonly ImportExpenseRow[], fallback: string): number {
  let n = 0;
  for (const d of donations) if (!lineDate(d.date, fallback) || !validAmount(d.amount)) n += 1;
  for (const e of expenses) if (!lineDate(e.date, fallback) || !validAmount(e.amount)) n += 1;
  return n;
}

/** True while some line has no date of its own (the fallback date field shows). */
export function needsFallbackDate(donations: readonly ImportRow[], expenses: readonly ImportExpenseRow[]): boolean {
  return donations.some((d) => d.date === "") || expenses.some((e) => e.date === "");
}

export function invalidLinesMessage(n: number): string {
  return `${n}건의 날짜 또는 금액을 원본 파일에서 수정해 주세요. 누락 날짜는 기준일을 직접 지정할 수 있습니다.`;
}

/** Lines exist, and every donation line (if any) is valid. */
export function readyToImport(donations: readonly ImportRow[], expenses: readonly ImportExpenseRow[]): boolean {
  if (donations.length === 0 && expenses.length === 0) return false;
  return donations.every((d) => d.status === "valid");
}

export interface ImportRecords {
  donations: Array<Record<string, unknown>>;
  expenses: Array<Record<string, unknown>>;
}

/**
 * The records for the atomic import, keys in a fixed order, or the refusal
 * when a line is invalid or two records are identical.
 */
export function buildImportRecords(
  donations: readonly ImportRow[],
  expenses: readonly ImportExpenseRow[],
  fallback: string,
): { data: ImportRecords; error: null } | { data: null; error: string } {
  if (invalidLineCount(donations, expenses, fallback) > 0) return { data: null, error: IMPORT_MESSAGES.invalidBeforeSave };
  const donationRecords = donations.map((d) => ({
    amount: d.amount,
    purpose: d.purpose || "주일헌금",
    transaction_date: lineDate(d.date, fallback) as string,
    payment_method: DEFAULT_PAYMENT_METHOD,
    currency: "KRW",
    status: COMPLETED_STATUS,
    ...(d.matchedPersonId ? { person_id: d.matchedPersonId } : {}),
  }));
  const expenseRecords = expenses.map((e) => ({
    category: e.category,
    sub_category: e.sub_category,
    description: e.description,
    amount: e.amount,
    vendor: "",
    payment_method: DEFAULT_PAYMENT_METHOD,
    payment_date: lineDate(e.date, fallback) as string,
    status: COMPLETED_STATUS,
  }));
  const seen = new Set<string>();
  for (const record of [...donationRecords, ...expenseRecords]) {
    const key = JSON.stringify(record);
    if (seen.has(key)) return { data: null, error: IMPORT_MESSAGES.duplicate };
    seen.add(key);
  }
  return { data: { donations: donationRecords, expenses: expenseRecords }, error: null };
}

export function importDoneMessage(result: { created?: number; alreadyImported?: boolean }, donations: number, expenses: number): string {
  return result.alreadyImported ? IMPORT_MESSAGES.alreadyImported : `헌금 ${donations}건 · 지출 ${expenses}건을 함께 저장했습니다.`;
}

/** The alert of a save that the import refused or could not write. */
export function saveFailedMessage(error: string | null): string {
  return `전체 가져오기를 저장하지 못했습니다: ${error || "저장 결과 없음"}`;
}

export const SAVE_UNCONFIRMED = "가져오기 결과를 확인하지 못했습니다. 같은 자료로 다시 시도하면 완료 기록을 확인합니다.";

/**
 * The import's failure in the user's words. The import refuses a file whose
 * line matches a stored record (or an earlier line of the same file that
 * the in-file check could not see, such as two expenses differing only in
 * item or vendor) and names that line by its place among the donations or
 * the expenses (duplicateLineError); any other failure is passed on as it is.
 */
export function importFailureText(
  error: string,
  donations: readonly ImportRow[],
  expenses: readonly ImportExpenseRow[],
  fallback: string,
): string {
  const line = readDuplicateLine(error);
  if (!line) return error;
  const index = line.index;
  const donation = line.kind === "donation" ? donations[index] : undefined;
  if (donation) {
    const date = lineDate(donation.date, fallback) ?? donation.date;
    return `${donation.originalRow}행 ${donation.name}님의 ${date} ${donation.purpose || "주일헌금"} ${formatWon(donation.amount)}이 이미 저장된 헌금과 같습니다. 아무것도 저장하지 않았습니다.`;
  }
  const expense = line.kind === "expense" ? expenses[index] : undefined;
  if (expense) {
    const date = lineDate(expense.date, fallback) ?? expense.date;
    return `지출 ${expense.category} ${date} ${formatWon(expense.amount)}(${expense.description || "내용 없음"})이 이미 저장된 지출과 같습니다. 아무것도 저장하지 않았습니다.`;
  }
  return error;
}

function formatWon(amount: number): string {
  return `${groupKo(amount)}원`;
}

/** The status line while a workbook is read, matched or saved. */
export function progressText(stage: "matching" | "saving", donations: number, expenses: number): string {
  if (stage === "matching") return `교인 명단과 ${groupKo(donations)}건을 대조하는 중…`;
  return `헌금 ${groupKo(donations)}건 · 지출 ${groupKo(expenses)}건을 저장하는 중…`;
}
