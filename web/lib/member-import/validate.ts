// Member import, validation: each built row is classified against the other
// rows of the file and against the stored members, and the rows the user
// keeps become the atomic import's request.
//
// Rules, in this order (the first that applies decides the row):
// 1. a date field that is not a real "YYYY-MM-DD" date: error;
// 2. the same name and phone with different contents elsewhere in the file:
//    error (which of them is right only the file's owner can say);
// 3. a row identical to an earlier one: skipped;
// 4. one stored member with the same name and phone digits: duplicate, to
//    be skipped or overwritten by the user; a stored member of the same
//    name without that phone: error (never overwritten by name alone);
// 5. otherwise new.
// Names (trimmed) and phone keys are compared with the functions that mirror
// the data service's duplicate guard (lib/members/identity), so a stored " 김철수" is
// the same person as "김철수" here and the file's row is reported as a
// duplicate, not refused later by the guard.
import { memberNameKey, phoneKey } from "../members/identity";
import { IMPORT_COLUMNS, type MemberUpdate } from "./data";
import { SLICE_ROWS, runAtOnce, type Stepwise } from "../slices";
import { IMPORT_DATE_FIELDS, STANDARD_ROLES, isImportDate, type BuiltRow, type ImportRecord } from "./normalise";

export type RowStatus = "new" | "duplicate" | "update" | "skip" | "error";

/** A stored member as the classification needs it. */
export interface StoredMember {
  id: string;
  name: string | null;
  phone?: string | null;
}

export interface ValidatedRow {
  id: string;
  data: ImportRecord;
  status: RowStatus;
  sheetSource: string;
  errorMessage?: string;
  existingPerson?: StoredMember;
}

export const VALIDATION_MESSAGES = {
  badDate: "날짜가 올바르지 않습니다. 원본 파일에서 수정해 주세요.",
  conflictingRows: "파일 안에 같은 이름·연락처로 서로 다른 정보가 있습니다. 원본 파일을 확인해 주세요.",
  repeatedRow: "파일 안의 동일한 행 중복",
  sameName: "동명이인 후보가 있습니다. 이름만으로 덮어쓰지 않습니다. 연락처를 확인해 주세요.",
} as const;

export const STATUS_LABELS: Readonly<Record<RowStatus, string>> = {
  new: "신규",
  duplicate: "중복",
  update: "덮어쓰기",
  skip: "스킵",
  error: "오류",
};

/** The columns an imported record may carry, in order: those the import writes. */
export const IMPORTABLE_PERSON_COLUMNS = IMPORT_COLUMNS.people;

// Both keys below are texts built for equality alone, and are computed for
// every row of a file, so they are plain concatenations: each text is
// preceded by its length, which makes the pieces' borders unambiguous (two
// different records never give one key) without escaping anything.

/** Trimmed name and phone digits: who a row is. */
export function identityOf(record: ImportRecord): string {
  const name = memberNameKey(record.name);
  return `${name.length}:${name}${phoneKey(record.phone)}`;
}

/** The record's field-value pairs ordered by field name: equal records, equal signatures. */
export function contentSignature(record: ImportRecord): string {
  let signature = "";
  for (const key of Object.keys(record).sort()) {
    const value = record[key];
    signature += typeof value === "string" ? `${key.length}:${key}${value.length}:${value}` : `${key.length}:${key}${value ? "T" : "F"}`;
  }
  return signature;
}

function storedIndex(members: readonly StoredMember[]): Map<string, StoredMember[]> {
  const byName = new Map<string, StoredMember[]>();
  for (const member of members) {
    const name = memberNameKey(member.name);
    const list = byName.get(name);
    if (list) list.push(member);
    else byName.set(name, [member]);
  }
  return byName;
}

/** The classified rows, in the given order; yields after each slice of rows. */
export function* validateImportRowsStepwise(rows: readonly BuiltRow[], stored: readonly StoredMember[]): Stepwise<ValidatedRow[]> {
  // Per identity, its one content signature, or null once a second, different one is seen.
  const signatureOf = new Map<string, string | null>();
  const identities: string[] = new Array(rows.length);
  const signatures: string[] = new Array(rows.length);
  for (let i = 0; i < rows.length; i++) {
    const signature = contentSignature(rows[i].record);
    const identity = identityOf(rows[i].record);
    const known = signatureOf.get(identity);
    if (known === undefined) signatureOf.set(identity, signature);
    else if (known !== null && known !== signature) signatureOf.set(identity, null);
    identities[i] = identity;
    signatures[i] = signature;
    if ((i + 1) % SLICE_ROWS === 0) yield;
  }

  const byName = storedIndex(stored);
  const seen = new Set<string>();
  const out: ValidatedRow[] = new Array(rows.length);
  for (let index = 0; index < rows.length; index++) {
    out[index] = classify(rows[index], index, signatureOf.get(identities[index]) === null, signatures[index], seen, byName);
    if ((index + 1) % SLICE_ROWS === 0) yield;
  }
  return out;
}

function hasBadDate(record: ImportRecord): boolean {
  for (const field of IMPORT_DATE_FIELDS) {
    const value = record[field];
    if (typeof value === "string" && !isImportDate(value)) return true;
  }
  return false;
}

function classify(
  row: BuiltRow,
  index: number,
  conflicting: boolean,
  signature: string,
  seen: Set<string>,
  byName: ReadonlyMap<string, StoredMember[]>,
): ValidatedRow {
  const id = `row-${index}`;
  const data = row.record;
  const sheetSource = row.sheet;
  if (hasBadDate(data)) return { id, data, sheetSource, status: "error", errorMessage: VALIDATION_MESSAGES.badDate };
  if (conflicting) return { id, data, sheetSource, status: "error", errorMessage: VALIDATION_MESSAGES.conflictingRows };
  if (seen.has(signature)) return { id, data, sheetSource, status: "skip", errorMessage: VALIDATION_MESSAGES.repeatedRow };
  seen.add(signature);

  const candidates = byName.get(memberNameKey(data.name));
  if (!candidates) return { id, data, sheetSource, status: "new" };
  const digits = phoneKey(data.phone);
  const phoneMatches = digits === "" ? [] : candidates.filter((m) => phoneKey(m.phone) === digits);
  if (phoneMatches.length === 1) return { id, data, sheetSource, status: "duplicate", existingPerson: phoneMatches[0] };
  return { id, data, sheetSource, status: "error", errorMessage: VALIDATION_MESSAGES.sameName };
}

/** The classified rows, in the given order. */
export function validateImportRows(rows: readonly BuiltRow[], stored: readonly StoredMember[]): ValidatedRow[] {
  return runAtOnce(validateImportRowsStepwise(rows, stored));
}

// ---------------------------------------------------------------------------
// Decisions on the preview

/** The row's "스킵" or "덮어쓰기"; overwriting needs a stored member. */
export function decideRow(rows: readonly ValidatedRow[], id: string, decision: "skip" | "update"): ValidatedRow[] {
  return rows.map((row) => {
    if (row.id !== id || !["duplicate", "update", "skip"].includes(row.status)) return row;
    if (decision === "update" && !row.existingPerson) return row;
    return { ...row, status: decision };
  });
}

/** "중복 전체 스킵" / "중복 전체 덮어쓰기": every row still undecided. */
export function decideAllDuplicates(rows: readonly ValidatedRow[], decision: "skip" | "update"): ValidatedRow[] {
  return rows.map((row) => {
    if (row.status !== "duplicate") return row;
    if (decision === "update" && !row.existingPerson) return row;
    return { ...row, status: decision };
  });
}

export interface PreviewCounts {
  total: number;
  new: number;
  duplicate: number;
  update: number;
  skip: number;
  error: number;
}

export function previewCounts(rows: readonly ValidatedRow[]): PreviewCounts {
  const counts: PreviewCounts = { total: rows.length, new: 0, duplicate: 0, update: 0, skip: 0, error: 0 };
  for (const row of rows) counts[row.status] += 1;
  return counts;
}

/** True when the import has something to write. */
export function canImport(counts: PreviewCounts): boolean {
  return counts.total > 0 && (counts.new > 0 || counts.update > 0);
}

// ---------------------------------------------------------------------------
// The request

/** The part of a record that is sent: importable fields with a value, in the column order. */
export function toImportRecord(record: ImportRecord): Record<string, string | number> {
  const out: Record<string, string | number> = {};
  for (const column of IMPORTABLE_PERSON_COLUMNS) {
    const value = record[column];
    if (value === undefined || value === "") continue;
    if (typeof value === "boolean") out[column] = value ? 1 : 0;
    else out[column] = value;
  }
  if (out.gender !== undefined && !["M", "F", "기타"].includes(String(out.gender))) delete out.gender;
  if (out.role !== undefined && !STANDARD_ROLES.includes(String(out.role))) out.role = "기타";
  return out;
}

export interface MemberImportPlan {
  members: Array<Record<string, string | number>>;
  updates: MemberUpdate[];
  /** The rows overwritten, for the confirmation. */
  overwritten: ValidatedRow[];
}

/** The new rows and the rows to overwrite, in row order; yields after each slice of rows. */
export function* planImportStepwise(rows: readonly ValidatedRow[]): Stepwise<MemberImportPlan> {
  const members: MemberImportPlan["members"] = [];
  const updates: MemberUpdate[] = [];
  const overwritten: ValidatedRow[] = [];
  for (let i = 0; i < rows.length; i++) {
    const row = rows[i];
    if (row.status === "new") members.push(toImportRecord(row.data));
    else if (row.status === "update" && row.existingPerson) {
      updates.push({ id: row.existingPerson.id, data: toImportRecord(row.data) });
      overwritten.push(row);
    }
    if ((i + 1) % SLICE_ROWS === 0) yield;
  }
  return { members, updates, overwritten };
}

function differs(stored: unknown, value: string | number): boolean {
  if (stored === null || stored === undefined) return true;
  return String(stored) !== String(value);
}

/** The confirmation before overwriting: one line per member, "이름: field, field". */
export function overwriteQuestion(overwritten: readonly ValidatedRow[]): string {
  const lines = overwritten.map((row) => {
    const record = toImportRecord(row.data);
    const stored = (row.existingPerson ?? {}) as unknown as Record<string, unknown>;
    const changed = Object.keys(record).filter((key) => differs(stored[key], record[key]));
    return `${String(record.name)}: ${changed.join(", ")}`;
  });
  return `다음 교인 정보를 덮어씁니다. 저장 전 로컬 백업을 만듭니다.\n${lines.join("\n")}`;
}

export interface ImportCounts {
  created: number;
  updated: number;
  skipped: number;
  errors: number;
}

/** The complete step's tiles from the rows and the data service's answer. */
export function importCounts(rows: readonly ValidatedRow[], plan: MemberImportPlan, alreadyImported: boolean): ImportCounts {
  const errors = rows.filter((r) => r.status === "error").length;
  const created = alreadyImported ? 0 : plan.members.length;
  const updated = alreadyImported ? 0 : plan.updates.length;
  return { created, updated, errors, skipped: rows.length - created - updated - errors };
}
