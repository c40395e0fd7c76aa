// Rules of the weekly entry grid, where one Sunday's offerings are typed
// line by line or pasted from a spreadsheet. Each line is one donation of
// the grid's date and saves itself when the cursor leaves it and it passes
// its check; the grid always ends with one blank line.
//
// Everything here is pure: the lines go in, new lines (or a decision) come
// out. The grid component holds the state, the focus and the set of keys
// in flight, and calls the data service with the requests built here.
//
// Changing the date while lines are unsaved asks first (`dateChangeDecision`)
// instead of dropping the typed lines without a word.
import { addDaysIso, todayIso, weekdayOfIso } from "../dates";
import { groupKo } from "../format";
import { type LedgerDonationFields, memberTitle } from "./ledger";
import {
  COMPLETED_STATUS,
  DEFAULT_PAYMENT_METHOD,
  DONATION_KINDS,
  PAYMENT_METHODS,
  isDonationKind,
  isPaymentMethod,
} from "./vocabulary";

export type GridColumn = "name" | "purpose" | "method" | "amount";

export const GRID_COLUMNS: ReadonlyArray<{ key: GridColumn; header: string }> = [
  { key: "name", header: "이름" },
  { key: "purpose", header: "분류" },
  { key: "method", header: "수단" },
  { key: "amount", header: "금액" },
];

export const ANONYMOUS_NAME = "무기명";

export const GRID_MESSAGES = {
  loading: "불러오는 중…",
  loadFailed: "이 날짜의 헌금 기록을 불러오지 못했습니다.",
  pasteHint: "엑셀에서 여러 줄을 복사해 아무 칸에나 붙여넣을 수 있어요 (이름 · 분류 · 수단 · 금액 순)",
  keyHint: "Enter 아래 줄(금액에서는 다음 줄 이름) · Tab 다음 칸 · ↑↓ 이름 고르기",
  deleteTitle: "헌금 기록 삭제",
  dateChangeTitle: "헌금 날짜 변경",
} as const;

export interface GridRow {
  key: string;
  id: string | null;
  personId: string | null;
  name: string;
  purpose: string;
  method: string;
  /** Digits only. */
  amount: string;
  dirty: boolean;
  saving: boolean;
  error: string | null;
}

/** A member as the grid reads it. */
export interface GridMember {
  id: string;
  name: string;
  phone?: string | null;
  small_group?: string | null;
  church_title?: string | null;
  role?: string | null;
}

/** Exact member name → the members bearing it. */
export type MemberIndex = ReadonlyMap<string, readonly GridMember[]>;

export function buildMemberIndex(members: readonly GridMember[]): MemberIndex {
  const index = new Map<string, GridMember[]>();
  for (const m of members) {
    const list = index.get(m.name);
    if (list) list.push(m);
    else index.set(m.name, [m]);
  }
  return index;
}

// New lines are keyed "new-1", "new-2", … for the life of the page, shared
// by every grid, so a key never names two lines.
let newRowCounter = 0;

export function nextNewRowKey(): string {
  newRowCounter += 1;
  return `new-${newRowCounter}`;
}

export function blankRow(key: string): GridRow {
  return { key, id: null, personId: null, name: "", purpose: "", method: "", amount: "", dirty: false, saving: false, error: null };
}

/** No id and nothing typed in any of the four cells. */
export function isBlankRow(row: GridRow): boolean {
  return row.id === null && row.name === "" && row.purpose === "" && row.method === "" && row.amount === "";
}

/** The lines with one blank line at the end (an empty list becomes one blank line). */
export function withTrailingBlank(rows: readonly GridRow[], makeKey: () => string = nextNewRowKey): GridRow[] {
  if (rows.length > 0 && isBlankRow(rows[rows.length - 1])) return [...rows];
  return [...rows, blankRow(makeKey())];
}

/**
 * Prefix acceptance: the trimmed text when empty, else the entry equal to
 * it, else the first entry in list order starting with it, else null.
 */
export function acceptByPrefix(text: string, list: readonly string[]): string | null {
  const t = text.trim();
  if (t === "") return "";
  if (list.includes(t)) return t;
  return list.find((entry) => entry.startsWith(t)) ?? null;
}

/** The accepted purpose (or the text unchanged when none is accepted). */
export function acceptPurpose(text: string): string {
  return acceptByPrefix(text, DONATION_KINDS) ?? text;
}

export function acceptMethod(text: string): string {
  return acceptByPrefix(text, PAYMENT_METHODS) ?? text;
}

/** The cell text after leaving the cell: replaced only by a different accepted entry. */
export function acceptCell(row: GridRow, column: GridColumn): GridRow {
  if (column === "purpose") {
    const purpose = acceptPurpose(row.purpose);
    return purpose === row.purpose ? row : { ...row, purpose };
  }
  if (column === "method") {
    const method = acceptMethod(row.method);
    return method === row.method ? row : { ...row, method };
  }
  return row;
}

/** The digits as whole won, or NaN when there are none or too many to hold exactly. */
export function gridAmount(amount: string): number {
  if (!/^\d+$/.test(amount)) return Number.NaN;
  const n = Number(amount);
  return Number.isSafeInteger(n) ? n : Number.NaN;
}

/**
 * The first failing column of a line, or null. A blank line passes. The
 * amount must be above 0 and small enough to be held exactly.
 */
export function checkGridRow(row: GridRow): GridColumn | null {
  if (isBlankRow(row)) return null;
  if (!row.personId && row.name !== ANONYMOUS_NAME) return "name";
  if (!isDonationKind(row.purpose)) return "purpose";
  if (row.method !== "" && !isPaymentMethod(row.method)) return "method";
  if (!(gridAmount(row.amount) > 0)) return "amount";
  return null;
}

/** The lines of a loaded date (every status), with the trailing blank line. */
export function rowsFromDonations(rows: readonly LedgerDonationFields[], makeKey: () => string = nextNewRowKey): GridRow[] {
  const lines = rows.map<GridRow>((r) => ({
    key: r.id,
    id: r.id,
    personId: r.person_id,
    name: r.person_id ? (r.person_name ?? "") : ANONYMOUS_NAME,
    purpose: r.purpose ?? "",
    method: r.payment_method ?? "",
    amount: r.amount === null || r.amount === undefined ? "" : String(r.amount),
    dirty: false,
    saving: false,
    error: null,
  }));
  return withTrailingBlank(lines, makeKey);
}

// --- Editing ---------------------------------------------------------------------

/** One typed edit: marks the line dirty; the amount keeps digits, a name edit unlinks. */
export function editCell(row: GridRow, column: GridColumn, text: string): GridRow {
  switch (column) {
    case "amount":
      return { ...row, amount: text.replace(/\D+/g, ""), dirty: true };
    case "name":
      return { ...row, name: text, personId: null, dirty: true };
    default:
      return { ...row, [column]: text, dirty: true };
  }
}

/** The amount as shown outside its focused cell: ko-KR digit grouping. */
export function amountDisplay(amount: string): string {
  const n = gridAmount(amount);
  return Number.isFinite(n) ? groupKo(n) : amount;
}

export function cellLabel(lineIndex: number, column: GridColumn): string {
  const header = GRID_COLUMNS.find((c) => c.key === column)?.header ?? column;
  return `${lineIndex + 1}번째 줄 ${header}`;
}

// --- Pasting -------------------------------------------------------------------------

/** A paste holding a tab or a line feed is taken over by the grid. */
export function isGridPaste(text: string): boolean {
  return text.includes("\t") || text.includes("\n");
}

/** Clipboard text as lines of cells: CRs removed, blank lines dropped. */
export function parseClipboard(text: string): string[][] {
  return text
    .replace(/\r/g, "")
    .split("\n")
    .filter((line) => line.trim() !== "")
    .map((line) => line.split("\t"));
}

/**
 * A pasted amount as digits. Grouping commas, blanks and a won sign go;
 * the whole-won part before a decimal point is kept, so "30,000.00" (a cell
 * shown with two decimals) is 30000, not 3000000. A negative amount, with a
 * minus sign or in brackets, gives no digits, so the line asks for its
 * amount instead of saving a refund as a gift.
 */
export function pastedAmountDigits(text: string): string {
  const t = text.trim();
  if (/^[-−(]/.test(t) || /\)$/.test(t)) return "";
  const whole = t.split(".")[0];
  return whole.replace(/\D+/g, "");
}

export interface GridFocus {
  row: number;
  column: GridColumn;
}

/**
 * Pastes clipboard text at the focused cell: line i of the clipboard goes
 * to grid line focus.row + i (new lines are made as needed), its cells fill
 * the columns from the focused one rightwards, and cells past the amount
 * are dropped. Each touched line is dirty with its error cleared.
 */
export function pasteIntoGrid(
  rows: readonly GridRow[],
  focus: GridFocus,
  text: string,
  members: MemberIndex,
  makeKey: () => string = nextNewRowKey,
): GridRow[] {
  const lines = parseClipboard(text);
  const out = [...rows];
  const firstColumn = GRID_COLUMNS.findIndex((c) => c.key === focus.column);
  lines.forEach((cells, i) => {
    const at = focus.row + i;
    while (out.length <= at) out.push(blankRow(makeKey()));
    let line: GridRow = { ...out[at], dirty: true, error: null };
    cells.forEach((raw, j) => {
      const column = GRID_COLUMNS[firstColumn + j]?.key;
      if (!column) return;
      const cell = raw.trim();
      if (column === "amount") line = { ...line, amount: pastedAmountDigits(cell) };
      else if (column === "name") {
        const bearers = members.get(cell) ?? [];
        const personId = cell === ANONYMOUS_NAME ? null : bearers.length === 1 ? bearers[0].id : null;
        line = { ...line, name: cell, personId };
      } else if (column === "purpose") line = { ...line, purpose: acceptPurpose(cell) };
      else line = { ...line, method: acceptMethod(cell) };
    });
    out[at] = line;
  });
  return withTrailingBlank(out, makeKey);
}

// --- Saving ---------------------------------------------------------------------------

/** The values a save was built from, to tell edits made while it ran. */
export interface SaveSnapshot {
  name: string;
  personId: string | null;
  amount: string;
  purpose: string;
  method: string;
}

export interface DonationRecord {
  person_id: string | null;
  amount: number;
  purpose: string;
  payment_method: string;
  transaction_date: string;
  currency?: "KRW";
  status?: string;
}

export type GridSaveRequest =
  | { kind: "create"; record: DonationRecord & { currency: "KRW"; status: string } }
  | { kind: "update"; id: string; patch: DonationRecord };

export interface GridSavePlan {
  snapshot: SaveSnapshot;
  /** The line to show while saving: accepted values, saving, no error. */
  savingRow: GridRow;
  request: GridSaveRequest;
}

/**
 * The save of one line, or null when there is nothing to save: a blank
 * line, a clean one, one already saving or in flight, or one failing its
 * check.
 */
export function planGridSave(row: GridRow, date: string, inFlight: ReadonlySet<string>): GridSavePlan | null {
  const accepted = { ...row, purpose: acceptPurpose(row.purpose), method: acceptMethod(row.method) };
  if (isBlankRow(accepted) || !accepted.dirty || accepted.saving || inFlight.has(accepted.key)) return null;
  if (checkGridRow(accepted) !== null) return null;
  const record: DonationRecord = {
    person_id: accepted.name === ANONYMOUS_NAME ? null : accepted.personId,
    amount: gridAmount(accepted.amount),
    purpose: accepted.purpose,
    payment_method: accepted.method || DEFAULT_PAYMENT_METHOD,
    transaction_date: date,
  };
  const request: GridSaveRequest = accepted.id
    ? { kind: "update", id: accepted.id, patch: record }
    : { kind: "create", record: { ...record, currency: "KRW", status: COMPLETED_STATUS } };
  return {
    snapshot: {
      name: accepted.name,
      personId: accepted.personId,
      amount: accepted.amount,
      purpose: accepted.purpose,
      method: accepted.method,
    },
    savingRow: { ...accepted, saving: true, error: null },
    request,
  };
}

/**
 * The line after its save answered. `current` is the line as it is now
 * (it may have been edited meanwhile): on success it keeps those edits and
 * stays dirty only if they differ from the snapshot; on failure it keeps
 * its values and shows the error.
 */
export function settleGridSave(
  current: GridRow,
  snapshot: SaveSnapshot,
  answer: { data: { id?: string | null } | null; error: string | null },
): GridRow {
  const id = answer.data?.id ?? current.id;
  if (answer.error || (!answer.data && !current.id)) {
    return { ...current, saving: false, error: `저장하지 못했습니다: ${answer.error ?? "저장 결과 없음"}` };
  }
  const changed =
    current.name !== snapshot.name ||
    current.personId !== snapshot.personId ||
    current.amount !== snapshot.amount ||
    current.purpose !== snapshot.purpose ||
    current.method !== snapshot.method;
  const method = !changed && current.method === "" ? DEFAULT_PAYMENT_METHOD : current.method;
  return { ...current, id, method, saving: false, error: null, dirty: changed };
}

/** Lines that "입력 중 {n}줄 저장" would save: non-blank, dirty, not saving. */
export function unsavedRows(rows: readonly GridRow[]): GridRow[] {
  return rows.filter((r) => !isBlankRow(r) && r.dirty && !r.saving);
}

// --- Deleting -------------------------------------------------------------------------

/** The question before deleting a saved line; an unsaved line asks nothing. */
export function deleteQuestion(row: GridRow): { message: string; title: string } | null {
  if (!row.id) return null;
  const who = row.name.trim() || "이 줄";
  return { message: `${who} ${amountDisplay(row.amount)}원 헌금 기록을 삭제할까요?`, title: GRID_MESSAGES.deleteTitle };
}

export function deleteError(error: string): string {
  return `삭제하지 못했습니다: ${error}`;
}

// --- Status and footer ----------------------------------------------------------------

export interface GridStatus {
  text: string;
  tone: "danger" | "muted";
  tooltip?: string;
}

/** The status cell of a line; `focused` when the line holds the focused cell. */
export function gridRowStatus(row: GridRow, focused: boolean, members: MemberIndex): GridStatus {
  if (row.saving) return { text: "저장 중…", tone: "muted" };
  if (row.error) return { text: "저장 실패", tone: "danger", tooltip: row.error };
  if (isBlankRow(row)) return { text: "", tone: "muted" };
  const failing = checkGridRow(row);
  if (failing && !focused) {
    if (failing === "name") {
      const namesake = !row.personId && (members.get(row.name)?.length ?? 0) > 1;
      return { text: namesake ? "동명이인 — 고르기" : "교인 고르기", tone: "danger" };
    }
    return { text: failing === "purpose" ? "분류 확인" : failing === "method" ? "수단 확인" : "금액 확인", tone: "danger" };
  }
  if (row.dirty) return { text: "입력 중", tone: "muted" };
  return { text: "저장됨", tone: "muted" };
}

export interface GridFooter {
  count: number;
  sum: number;
  /** Non-blank lines failing their check, the focused line not counted. */
  needsCheck: number;
  byKind: Array<{ kind: string; sum: number }>;
}

export function gridFooter(rows: readonly GridRow[], focusedRow: number | null): GridFooter {
  let count = 0;
  let sum = 0;
  let needsCheck = 0;
  const byKind = new Map<string, number>();
  rows.forEach((row, i) => {
    if (isBlankRow(row)) return;
    count += 1;
    const amount = gridAmount(row.amount);
    const won = Number.isFinite(amount) ? amount : 0;
    sum += won;
    byKind.set(row.purpose, (byKind.get(row.purpose) ?? 0) + won);
    if (i !== focusedRow && checkGridRow(row) !== null) needsCheck += 1;
  });
  return {
    count,
    sum,
    needsCheck,
    byKind: DONATION_KINDS.filter((k) => (byKind.get(k) ?? 0) > 0).map((kind) => ({ kind, sum: byKind.get(kind) as number })),
  };
}

export function footerText(footer: GridFooter): string {
  return `${footer.count}건 · 합계 ${groupKo(footer.sum)}원`;
}

// --- The date ----------------------------------------------------------------------------

/** This week's Sunday: today minus its weekday number (today on a Sunday). */
export function thisWeekSunday(now: Date): string {
  const today = todayIso(now);
  return addDaysIso(today, -weekdayOfIso(today));
}

export function shiftWeek(date: string, weeks: number): string {
  return addDaysIso(date, weeks * 7);
}

const WEEKDAYS = ["일", "월", "화", "수", "목", "금", "토"];

/** "{일|월|…}요일" of a date, and its colour token. */
export function weekdayLabel(date: string): { text: string; token: string } {
  const day = weekdayOfIso(date);
  return { text: `${WEEKDAYS[day]}요일`, token: day === 0 ? "--cal-sunday" : "--text-secondary" };
}

export type DateChangeDecision = { kind: "ignore" } | { kind: "load" } | { kind: "confirm"; message: string; title: string };

/**
 * What choosing a date does. The same or an empty date changes nothing; a
 * different one loads it, but while typed lines are still unsaved the user
 * is asked first, since loading the other date replaces them.
 */
export function dateChangeDecision(current: string, next: string, rows: readonly GridRow[]): DateChangeDecision {
  if (next === "" || next === current) return { kind: "ignore" };
  const unsaved = unsavedRows(rows).length;
  if (unsaved === 0) return { kind: "load" };
  return {
    kind: "confirm",
    title: GRID_MESSAGES.dateChangeTitle,
    message: `저장하지 않은 ${unsaved}줄이 있습니다. 날짜를 바꾸면 이 줄들은 저장되지 않고 사라집니다. 날짜를 바꿀까요?`,
  };
}

// --- Name suggestions and the keyboard ----------------------------------------------------

export interface NameSuggestion {
  personId: string | null;
  name: string;
  detail: string;
}

/**
 * Suggestions under a focused name cell: up to seven members whose name
 * contains the text, in the member list's order, then "무기명". None when
 * the text is empty, the line is linked or it already reads "무기명".
 */
export function nameSuggestions(members: readonly GridMember[], row: GridRow): NameSuggestion[] {
  const text = row.name.trim();
  if (text === "" || row.personId || text === ANONYMOUS_NAME) return [];
  const hits = members
    .filter((m) => m.name.includes(text))
    .slice(0, 7)
    .map((m) => ({
      personId: m.id,
      name: m.name,
      detail: [memberTitle(m), (m.small_group ?? "").trim(), (m.phone ?? "").trim()].filter((s) => s !== "").join(" · "),
    }));
  return [...hits, { personId: null, name: ANONYMOUS_NAME, detail: "이름 없이 입력" }];
}

/** The highlight after ArrowDown (+1) or ArrowUp (−1), wrapping around. */
export function moveHighlight(index: number, delta: number, length: number): number {
  if (length <= 0) return 0;
  return (((index + delta) % length) + length) % length;
}

/** Picking a suggestion: name and link set, the line dirty. */
export function pickSuggestion(row: GridRow, pick: NameSuggestion): GridRow {
  return { ...row, name: pick.name, personId: pick.personId, dirty: true };
}

export type GridKey = "Enter" | "ArrowDown" | "ArrowUp";

/**
 * Where the focus goes for Enter, Shift+Enter, ArrowDown and ArrowUp when
 * no suggestion list took the key. Down never leaves a blank line nor
 * passes the last line; Enter in the amount cell goes to the next line's
 * name cell.
 */
export function moveFocus(key: GridKey, shift: boolean, focus: GridFocus, rows: readonly GridRow[]): GridFocus {
  const last = Math.max(0, rows.length - 1);
  if (key === "ArrowUp" || (key === "Enter" && shift)) return { row: Math.max(0, focus.row - 1), column: focus.column };
  const line = rows[focus.row];
  if (!line || isBlankRow(line) || focus.row >= last) return focus;
  const column = key === "Enter" && focus.column === "amount" ? "name" : focus.column;
  return { row: focus.row + 1, column };
}

/** Grids up to this many lines draw every line; longer ones draw the lines in view. */
export const GRID_WINDOW_FROM = 60;
/** Lines drawn beyond each edge of a long grid's view. */
export const GRID_OVERSCAN = 10;

/**
 * The lines [first, last) a long grid draws, from the lines in its view
 * (`startIndex`…`endIndex`, both in view, as the windowed list reports
 * them): those plus `overscan` on each side, widened to take in the line
 * holding the focus so that line is never unmounted under the cursor (its
 * blur is what saves it). Every line's state lives in the grid's rows
 * whether drawn or not; short grids draw all.
 */
export function gridWindow(
  range: { startIndex: number; endIndex: number; overscan: number; count: number },
  focusedRow: number | null,
): { first: number; last: number } {
  const { count } = range;
  if (count <= GRID_WINDOW_FROM) return { first: 0, last: count };
  let first = Math.max(0, range.startIndex - range.overscan);
  const last = Math.min(count, range.endIndex + range.overscan + 1);
  if (focusedRow !== null && focusedRow >= 0 && focusedRow < count) {
    first = Math.min(first, focusedRow);
    return { first, last: Math.max(last, focusedRow + 1) };
  }
  return { first, last };
}
