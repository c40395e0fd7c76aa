// Checklist statuses of the compliance catalogue, kept in the `_meta`
// setting "compliance:v1:statuses" (tenant-prefixed by settingStorageKey).
//
// Every read and write goes through the one status queue
// (enqueueStatusTask), so a mark's read-modify-write never interleaves with
// another mark or with the one-time move of the legacy browser key; two
// overlapping marks therefore both survive. Results are {data, error}; on
// failure data is the empty map and error the data service's text.
import {
  COMPLIANCE_STATUSES_KEY,
  enqueueStatusTask,
  isComplianceStatus,
  LEGACY_COMPLIANCE_STATUSES_KEY,
  legacyStatusesAsYear,
  normalizeYear,
  sanitizeComplianceStatuses,
  type ComplianceStatus,
  type ComplianceStatusMap,
  type YearStatuses,
} from "./statuses";
import { diffChangedFields } from "../data/audit";
import { auditPerformer } from "../church-profile";
import type { LocalDb } from "../data/local-db";
import type { LocalDocumentRow, MemberRow } from "../data/rows";
import type { DbResult, SqliteWriteStatement } from "../data/types";
import { newId, nowIso } from "../data/values";
import { memberAuditStatement } from "../members/data";
import { getAppSetting, setAppSetting } from "../data/settings";
import { localStore } from "../shell/web-view";

/** Where the legacy statuses may lie (the page's localStorage). */
export interface LegacyStatusStore {
  getItem(key: string): string | null;
  removeItem(key: string): void;
}

function browserStore(): LegacyStatusStore | null {
  return localStore();
}

export interface StatusStoreOptions {
  /** Defaults to the browser's localStorage. */
  legacy?: LegacyStatusStore | null;
  /** The clock that names the current year of a legacy move. */
  now?: Date;
}

async function readAll(db: LocalDb, options: StatusStoreOptions): Promise<DbResult<ComplianceStatusMap>> {
  const stored = await getAppSetting(db, COMPLIANCE_STATUSES_KEY);
  if (stored.error) return { data: {}, error: stored.error };
  if (stored.data !== null) return { data: sanitizeComplianceStatuses(stored.data), error: null };

  // No setting yet: take the legacy browser key once as this year's statuses.
  const legacy = options.legacy === undefined ? browserStore() : options.legacy;
  let legacyText: string | null = null;
  try {
    legacyText = legacy?.getItem(LEGACY_COMPLIANCE_STATUSES_KEY) ?? null;
  } catch {
    legacyText = null;
  }
  const year = String((options.now ?? new Date()).getFullYear());
  const moved = legacyStatusesAsYear(legacyText, year);
  const written = await setAppSetting(db, COMPLIANCE_STATUSES_KEY, JSON.stringify(moved));
  if (written.error) return { data: {}, error: written.error };
  try {
    legacy?.removeItem(LEGACY_COMPLIANCE_STATUSES_KEY);
  } catch {
    // The key stays; the setting now exists, so it is never read again.
  }
  return { data: moved, error: null };
}

/** The whole year map, performing the one-time legacy move. */
export function loadAllComplianceStatuses(
  db: LocalDb,
  options: StatusStoreOptions = {},
): Promise<DbResult<ComplianceStatusMap>> {
  return enqueueStatusTask(() => readAll(db, options));
}

/** item_key → status of one year ({} when the year has none). */
export async function loadComplianceStatuses(
  db: LocalDb,
  year: number | string,
  options: StatusStoreOptions = {},
): Promise<DbResult<YearStatuses>> {
  const y = normalizeYear(year);
  if (!y) return { data: {}, error: "점검 연도가 올바르지 않습니다." };
  const all = await loadAllComplianceStatuses(db, options);
  return { data: all.error ? {} : { ...(all.data[y] ?? {}) }, error: all.error };
}

/** Sets one item's status in one year and answers that year's map after the change. */
export function setComplianceStatus(
  db: LocalDb,
  year: number | string,
  itemKey: string,
  status: ComplianceStatus,
  options: StatusStoreOptions = {},
): Promise<DbResult<YearStatuses>> {
  const y = normalizeYear(year);
  if (!y) return Promise.resolve({ data: {}, error: "점검 연도가 올바르지 않습니다." });
  if (!itemKey || !isComplianceStatus(status)) return Promise.resolve({ data: {}, error: "점검 상태가 올바르지 않습니다." });
  return enqueueStatusTask(async () => {
    const all = await readAll(db, options);
    if (all.error) return { data: {}, error: all.error };
    const yearMap: YearStatuses = { ...(all.data[y] ?? {}), [itemKey]: status };
    const written = await setAppSetting(db, COMPLIANCE_STATUSES_KEY, JSON.stringify({ ...all.data, [y]: yearMap }));
    if (written.error) return { data: {}, error: written.error };
    return { data: yearMap, error: null };
  });
}

/** A generated document as stored: an HTML row without a file. */
export interface GeneratedDocumentInput {
  title: string;
  category: string;
  local_path: string;
  document_type: string;
  document_date: string;
  content: string;
}

const INSERT_GENERATED_DOCUMENT = `INSERT INTO local_documents
  (id, tenant_id, title, category, local_path, file_type, file_size, document_type, document_date,
   retention_period, uploader_name, content, created_at)
  VALUES (?, ?, ?, ?, ?, 'text/html', 0, ?, ?, '영구', '시스템 자동생성', ?, ?)`;
const INSERT_GENERATED_AUDIT = `INSERT INTO document_audit_logs (document_id, action, performed_by, details, created_at)
  VALUES (?, 'AUTO_GENERATE', '시스템 (컴플라이언스 센터)', ?, ?)`;

/**
 * Stores a generated document and its audit row in one native write
 * transaction, so a document never exists without the record of its
 * generation. Answers the stored row.
 */
export async function saveGeneratedDocument(
  db: LocalDb,
  doc: GeneratedDocumentInput,
  auditDetails: string,
): Promise<DbResult<LocalDocumentRow | null>> {
  const id = newId();
  const now = nowIso();
  const written = await db.runWriteTransaction([
    {
      sql: INSERT_GENERATED_DOCUMENT,
      values: [id, db.tenantId, doc.title, doc.category, doc.local_path, doc.document_type, doc.document_date, doc.content, now],
    },
    { sql: INSERT_GENERATED_AUDIT, values: [id, auditDetails, now] },
  ]);
  if (written.error) return { data: null, error: written.error };
  return db.selectOne<LocalDocumentRow>("SELECT * FROM local_documents WHERE id = ? AND tenant_id = ?", [id, db.tenantId]);
}

/**
 * The year's gifts summed per purpose and its expenses per category and
 * sub-category, whatever their status. The statistics report only needs
 * these sums, so the database groups them instead of sending every row.
 */
export async function getYearFinanceTotals(
  db: LocalDb,
  year: number,
): Promise<DbResult<{ donations: { purpose: string; amount: number }[]; expenses: { category: string; sub_category: string | null; amount: number }[] }>> {
  const from = `${year}-01-01`;
  const to = `${year}-12-31`;
  const [donations, expenses] = await Promise.all([
    db.selectRows<{ purpose: string | null; amount: number | null }>(
      "SELECT purpose, SUM(amount) AS amount FROM giving_transactions WHERE tenant_id = ? AND transaction_date >= ? AND transaction_date <= ? GROUP BY purpose",
      [db.tenantId, from, to],
    ),
    db.selectRows<{ category: string | null; sub_category: string | null; amount: number | null }>(
      "SELECT category, sub_category, SUM(amount) AS amount FROM expenses WHERE tenant_id = ? AND payment_date >= ? AND payment_date <= ? GROUP BY category, sub_category",
      [db.tenantId, from, to],
    ),
  ]);
  const error = donations.error ?? expenses.error;
  if (error) return { data: { donations: [], expenses: [] }, error };
  return {
    data: {
      donations: donations.data.map((d) => ({ purpose: d.purpose ?? "", amount: Number(d.amount ?? 0) })),
      expenses: expenses.data.map((e) => ({ category: e.category ?? "", sub_category: e.sub_category, amount: Number(e.amount ?? 0) })),
    },
    error: null,
  };
}

/** The member columns a generated document can show or count. */
const DOCUMENT_MEMBER_COLUMNS =
  "id, name, gender, birth_date, phone, address, role, church_title, department, registration_date, notes, is_deceased, status, baptism_date, baptism_type";

/**
 * Every member of the tenant with only the columns generated documents use
 * (registers, the statistics report): a 10,000-member register crosses the
 * channel in about half the text of the full rows.
 */
export async function getDocumentMembers(db: LocalDb): Promise<DbResult<MemberRow[]>> {
  return db.selectRows<MemberRow>(`SELECT ${DOCUMENT_MEMBER_COLUMNS} FROM people WHERE tenant_id = ? ORDER BY created_at DESC`, [db.tenantId]);
}

/** A funeral report as filed: the sheet's HTML and who it is about. */
export interface FuneralReportInput {
  personId: string;
  personName: string;
  html: string;
  documentDate: string;
  /** Also mark the member deceased, in the same transaction. */
  markDeceased: boolean;
}

export const FUNERAL_CATEGORY = "소천보고서";
export const FUNERAL_MEMBER_MISSING = "교적에서 해당 성도를 찾지 못했습니다. 목록을 새로 확인해 주세요.";

const INSERT_FUNERAL_DOCUMENT = `INSERT INTO local_documents
  (id, tenant_id, title, category, local_path, file_type, file_size, document_type, document_date,
   retention_period, uploader_name, content, created_at)
  VALUES (?, ?, ?, ?, ?, 'text/html', ?, ?, ?, '영구', ?, ?, ?)`;
const INSERT_FUNERAL_AUDIT = `INSERT INTO document_audit_logs (document_id, action, performed_by, details, created_at)
  VALUES (?, 'CREATE', ?, ?, ?)`;
const MARK_DECEASED = "UPDATE people SET is_deceased = 1, updated_at = ? WHERE id = ? AND tenant_id = ?";

/**
 * Files a funeral report: the document row, its audit row and, when asked,
 * the member's deceased mark with its history row, in ONE native write
 * transaction, so the report and the mark are stored together or not at all.
 * Answers the stored document and the member as read back afterwards.
 */
export async function fileFuneralReport(
  db: LocalDb,
  input: FuneralReportInput,
): Promise<DbResult<{ document: LocalDocumentRow; member: MemberRow | null } | null>> {
  const before = await db.selectOne<MemberRow>("SELECT * FROM people WHERE id = ? AND tenant_id = ?", [input.personId, db.tenantId]);
  if (before.error) return { data: null, error: before.error };
  if (!before.data) return { data: null, error: FUNERAL_MEMBER_MISSING };
  const id = newId();
  const now = nowIso();
  const performer = auditPerformer();
  const statements: SqliteWriteStatement[] = [
    {
      sql: INSERT_FUNERAL_DOCUMENT,
      values: [
        id,
        db.tenantId,
        `소천보고서 - ${input.personName}`,
        FUNERAL_CATEGORY,
        `authored/funeral/${newId()}`,
        new TextEncoder().encode(input.html).length,
        FUNERAL_CATEGORY,
        input.documentDate,
        performer,
        input.html,
        now,
      ],
    },
    { sql: INSERT_FUNERAL_AUDIT, values: [id, performer, JSON.stringify({ kind: "funeral_report", person_id: input.personId }), now] },
  ];
  const member = before.data;
  if (input.markDeceased && !Number(member.is_deceased)) {
    statements.push({ sql: MARK_DECEASED, values: [now, input.personId, db.tenantId] });
    const changed = diffChangedFields(member, { ...member, is_deceased: 1 });
    if (changed !== null) statements.push(memberAuditStatement(db, "update", input.personId, String(member.name ?? ""), changed));
  }
  const written = await db.runWriteTransaction(statements);
  if (written.error) return { data: null, error: written.error };
  const [doc, after] = await Promise.all([
    db.selectOne<LocalDocumentRow>("SELECT * FROM local_documents WHERE id = ? AND tenant_id = ?", [id, db.tenantId]),
    db.selectOne<MemberRow>("SELECT * FROM people WHERE id = ? AND tenant_id = ?", [input.personId, db.tenantId]),
  ]);
  if (doc.error || !doc.data) return { data: null, error: doc.error ?? "저장 결과를 확인하지 못했습니다." };
  return { data: { document: doc.data, member: after.data ?? null }, error: null };
}
