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
} from "../../compliance/statuses";
import type { LocalDb } from "../local-db";
import type { LocalDocumentRow } from "../rows";
import type { DbResult } from "../types";
import { newId, nowIso } from "../values";
import { getAppSetting, setAppSetting } from "./settings";

/** Where the legacy statuses may lie (the page's localStorage). */
export interface LegacyStatusStore {
  getItem(key: string): string | null;
  removeItem(key: string): void;
}

function browserStore(): LegacyStatusStore | null {
  try {
    return typeof window !== "undefined" ? window.localStorage : null;
  } catch {
    return null;
  }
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
