// The church website and its sections. Neither table has `created_at`, and
// sections have no tenant of their own: they belong to their website.
import type { LocalDb } from "../data/local-db";
import type { RowInput, TableRows, WebsiteRow, WebsiteSectionRow } from "../data/rows";
import type { CommittedWrite, DbResult } from "../data/types";
import { nowIso } from "../data/values";
import { decodeSectionJson } from "./draft";
import { firstRepeat, givenOrNewId, insertRecord, insertStatement, ok, toCommittedWrite } from "../data/helpers";

export const WEBSITE_MESSAGES = {
  repeatedSection: "홈페이지 섹션 식별자가 중복되었습니다",
  websiteNotFound: "이 교회의 홈페이지를 찾지 못해 저장하지 않았습니다",
} as const;

export interface WebsiteDraftSection {
  id?: string | null;
  type: string;
  content: Record<string, unknown>;
  settings: Record<string, unknown>;
}

export interface WebsiteDraftInput {
  websiteId: string;
  sections: WebsiteDraftSection[];
  completeSetup: boolean;
}

export interface WebsiteDraft {
  websiteId: string;
  updatedAt: string;
  sections: Array<Omit<WebsiteSectionRow, "content" | "settings"> & { content: Record<string, unknown>; settings: Record<string, unknown> }>;
}

const DELETE_DRAFT_SECTIONS =
  "DELETE FROM website_sections WHERE website_id = ? AND EXISTS (SELECT 1 FROM websites w WHERE w.id = website_sections.website_id AND w.tenant_id = ?)";
const INSERT_DRAFT_SECTION =
  "INSERT INTO website_sections (id, website_id, type, sort_order, content, settings) SELECT ?, ?, ?, ?, ?, ? WHERE EXISTS (SELECT 1 FROM websites WHERE id = ? AND tenant_id = ?)";
const STAMP_DRAFT_WEBSITE =
  "UPDATE websites SET updated_at = ?, is_setup_completed = CASE WHEN ? THEN 1 ELSE is_setup_completed END WHERE id = ? AND tenant_id = ?";

async function readWebsiteDraft(db: LocalDb, websiteId: string): Promise<DbResult<WebsiteDraft | null>> {
  const website = await db.selectOne<{ updated_at: string }>("SELECT updated_at FROM websites WHERE id = ? AND tenant_id = ?", [
    websiteId,
    db.tenantId,
  ]);
  if (website.error || !website.data) return { data: null, error: website.error };
  const rows = await db.selectRows<WebsiteSectionRow>(
    "SELECT s.* FROM website_sections s INNER JOIN websites w ON w.id = s.website_id WHERE s.website_id = ? AND w.tenant_id = ? ORDER BY s.sort_order ASC",
    [websiteId, db.tenantId],
  );
  if (rows.error) return { data: null, error: rows.error };
  const sections = rows.data.map((s) => ({ ...s, content: decodeSectionJson(s.content), settings: decodeSectionJson(s.settings) }));
  return { data: { websiteId, updatedAt: website.data.updated_at, sections }, error: null };
}

/** Replaces all sections of the tenant's website and stamps it, together. */
export async function saveWebsiteDraft(
  db: LocalDb,
  input: WebsiteDraftInput,
): Promise<DbResult<CommittedWrite<WebsiteDraft> | null>> {
  const given = Array.isArray(input.sections) ? input.sections : [];
  const ids = given.map((s) => givenOrNewId(s.id));
  if (firstRepeat(ids) !== undefined) return { data: null, error: WEBSITE_MESSAGES.repeatedSection };
  const tenant = db.tenantId;
  const now = nowIso();
  const sections = given.map((s, i) => ({
    id: ids[i],
    website_id: input.websiteId,
    type: s.type,
    sort_order: i,
    content: s.content,
    settings: s.settings,
  }));
  const written = await db.runWriteTransaction([
    { sql: DELETE_DRAFT_SECTIONS, values: [input.websiteId, tenant] },
    ...sections.map((s) => ({
      sql: INSERT_DRAFT_SECTION,
      values: [s.id, s.website_id, s.type, s.sort_order, JSON.stringify(s.content), JSON.stringify(s.settings), input.websiteId, tenant],
    })),
    { sql: STAMP_DRAFT_WEBSITE, values: [now, input.completeSetup === true ? 1 : 0, input.websiteId, tenant] },
  ]);
  if (written.error) return { data: null, error: written.error };
  if (written.data?.[written.data.length - 1]?.rowsAffected !== 1) return { data: null, error: WEBSITE_MESSAGES.websiteNotFound };
  const local: WebsiteDraft = { websiteId: input.websiteId, updatedAt: now, sections };
  return toCommittedWrite(local, await readWebsiteDraft(db, input.websiteId));
}

export interface SectionOrder {
  id: string;
  sort_order: number;
}

function isObject(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === "object";
}

/** Inserts a record without `created_at` and answers the row read back by id. */
async function insertAndReadBack<N extends "websites" | "website_sections">(
  db: LocalDb,
  table: N,
  record: Record<string, unknown>,
): Promise<DbResult<TableRows[N] | null>> {
  const res = await insertRecord(db, table, record);
  if (res.error) return { data: null, error: res.error };
  return db.selectOne<TableRows[N]>(`SELECT * FROM ${table} WHERE id = ?`, [record.id]);
}

/** The tenant's website (the first one found), or null. */
export async function getWebsite(db: LocalDb): Promise<DbResult<WebsiteRow | null>> {
  return db.selectOne<WebsiteRow>("SELECT * FROM websites WHERE tenant_id = ? LIMIT 1", [db.tenantId]);
}

/** Updates the tenant's website with that id, or creates it from the patch. */
export async function updateWebsite(
  db: LocalDb,
  id: string,
  patch: RowInput<WebsiteRow>,
): Promise<DbResult<WebsiteRow | null>> {
  const found = await db.selectOne("SELECT id FROM websites WHERE id = ? AND tenant_id = ?", [id, db.tenantId]);
  if (!found.error && found.data) return db.updateRow("websites", id, patch, db.tenantId);
  return insertAndReadBack(db, "websites", { ...patch, id, tenant_id: db.tenantId });
}

export async function getWebsiteSections(db: LocalDb, websiteId: string): Promise<DbResult<WebsiteSectionRow[]>> {
  return db.selectRows<WebsiteSectionRow>("SELECT * FROM website_sections WHERE website_id = ? ORDER BY sort_order ASC", [websiteId]);
}

/** The fields of a new section; `content` and `settings` may be given as objects. */
export type WebsiteSectionInput = Omit<RowInput<WebsiteSectionRow>, "content" | "settings"> & {
  content?: string | Record<string, unknown> | null;
  settings?: string | Record<string, unknown> | null;
};

/** The stored record of a new section: its id (a new one when empty), objects as JSON text. */
function sectionRecord(fields: WebsiteSectionInput): Record<string, unknown> {
  const record: Record<string, unknown> = { ...fields, id: givenOrNewId(fields.id) };
  for (const key of ["content", "settings"]) {
    if (isObject(record[key])) record[key] = JSON.stringify(record[key]);
  }
  return record;
}

/** Inserts one section. */
export async function createWebsiteSection(
  db: LocalDb,
  fields: WebsiteSectionInput,
): Promise<DbResult<WebsiteSectionRow | null>> {
  return insertAndReadBack(db, "website_sections", sectionRecord(fields));
}

/**
 * Inserts the sections in one native write transaction, all of them or none,
 * and answers them as stored, in the given order.
 */
export async function batchCreateWebsiteSections(
  db: LocalDb,
  list: readonly WebsiteSectionInput[],
): Promise<DbResult<WebsiteSectionRow[]>> {
  if (list.length === 0) return { data: [], error: null };
  const records = list.map(sectionRecord);
  const written = await db.runWriteTransaction(records.map((r) => insertStatement("website_sections", r)));
  if (written.error) return { data: [], error: written.error };
  const ids = records.map((r) => String(r.id));
  const stored = await db.selectRows<WebsiteSectionRow>(
    `SELECT * FROM website_sections WHERE id IN (${ids.map(() => "?").join(", ")})`,
    ids,
  );
  if (stored.error) return { data: [], error: stored.error };
  const byId = new Map(stored.data.map((row) => [row.id, row]));
  return { data: ids.flatMap((id) => byId.get(id) ?? []), error: null };
}

export async function updateWebsiteSection(
  db: LocalDb,
  id: string,
  patch: RowInput<WebsiteSectionRow>,
): Promise<DbResult<WebsiteSectionRow | null>> {
  return db.updateRow("website_sections", id, patch);
}

export async function deleteWebsiteSection(db: LocalDb, id: string): Promise<DbResult<null>> {
  return db.executeStatement("DELETE FROM website_sections WHERE id = ?", [id]);
}

export async function deleteWebsiteSectionsByWebsiteId(db: LocalDb, websiteId: string): Promise<DbResult<null>> {
  return db.executeStatement("DELETE FROM website_sections WHERE website_id = ?", [websiteId]);
}

/** Sets the sections' order in one native write transaction: all or none. */
export async function batchUpdateSectionOrder(db: LocalDb, list: readonly SectionOrder[]): Promise<DbResult<null>> {
  if (list.length === 0) return ok();
  const written = await db.runWriteTransaction(
    list.map((entry) => ({ sql: "UPDATE website_sections SET sort_order = ? WHERE id = ?", values: [entry.sort_order, entry.id] })),
  );
  return written.error ? { data: null, error: written.error } : ok();
}
