// The church website and its sections. Neither table has `created_at`, and
// sections have no tenant of their own: they belong to their website.
import { addOperations, type LocalDb } from "../local-db";
import type { DbResult, Row } from "../types";
import { executeInOrder, givenOrNewId, insertRecord } from "./common";

export interface SectionOrder {
  id: string;
  sort_order: number;
}

function isObject(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === "object";
}

/** Inserts a record without `created_at` and answers the row read back by id. */
async function insertAndReadBack(
  db: LocalDb,
  table: "websites" | "website_sections",
  record: Record<string, unknown>,
): Promise<DbResult<Row | null>> {
  const res = await insertRecord(db, table, record);
  if (res.error) return { data: null, error: res.error };
  return db.selectOne(`SELECT * FROM ${table} WHERE id = ?`, [record.id]);
}

const websiteOps = {
  /** The tenant's website (the first one found), or null. */
  async getWebsite(this: LocalDb): Promise<DbResult<Row | null>> {
    return this.selectOne("SELECT * FROM websites WHERE tenant_id = ? LIMIT 1", [this.tenantId]);
  },

  /** Updates the tenant's website with that id, or creates it from the patch. */
  async updateWebsite(this: LocalDb, id: string, patch: Record<string, unknown>): Promise<DbResult<Row | null>> {
    const found = await this.selectOne("SELECT id FROM websites WHERE id = ? AND tenant_id = ?", [id, this.tenantId]);
    if (!found.error && found.data) return this.updateRow("websites", id, patch, this.tenantId);
    return insertAndReadBack(this, "websites", { ...patch, id, tenant_id: this.tenantId });
  },

  async getWebsiteSections(this: LocalDb, websiteId: string): Promise<DbResult<Row[]>> {
    return this.selectRows("SELECT * FROM website_sections WHERE website_id = ? ORDER BY sort_order ASC", [websiteId]);
  },

  /** Inserts one section; `content` and `settings` objects are stored as JSON text. */
  async createWebsiteSection(this: LocalDb, fields: Record<string, unknown>): Promise<DbResult<Row | null>> {
    const record: Record<string, unknown> = { ...fields, id: givenOrNewId(fields.id) };
    for (const key of ["content", "settings"]) {
      if (isObject(record[key])) record[key] = JSON.stringify(record[key]);
    }
    return insertAndReadBack(this, "website_sections", record);
  },

  /**
   * Inserts the sections in order. data lists the sections stored; when any
   * failed, the error says how many and why, so a partial save is never shown
   * as a complete one.
   */
  async batchCreateWebsiteSections(this: LocalDb, list: readonly Record<string, unknown>[]): Promise<DbResult<Row[]>> {
    const created: Row[] = [];
    const failures: string[] = [];
    for (const fields of list) {
      const res = await this.createWebsiteSection(fields);
      if (res.error) failures.push(res.error);
      else if (res.data) created.push(res.data);
    }
    if (failures.length === 0) return { data: created, error: null };
    return {
      data: created,
      error: `홈페이지 섹션 ${list.length}개 중 ${failures.length}개를 저장하지 못했습니다: ${failures[0]}`,
    };
  },

  async updateWebsiteSection(this: LocalDb, id: string, patch: Record<string, unknown>): Promise<DbResult<Row | null>> {
    return this.updateRow("website_sections", id, patch);
  },

  async deleteWebsiteSection(this: LocalDb, id: string): Promise<DbResult<null>> {
    return this.executeStatement("DELETE FROM website_sections WHERE id = ?", [id]);
  },

  async deleteWebsiteSectionsByWebsiteId(this: LocalDb, websiteId: string): Promise<DbResult<null>> {
    return this.executeStatement("DELETE FROM website_sections WHERE website_id = ?", [websiteId]);
  },

  /** Sets each section's order in turn; stops at the first failure (earlier ones stay). */
  async batchUpdateSectionOrder(this: LocalDb, list: readonly SectionOrder[]): Promise<DbResult<null>> {
    return executeInOrder(
      this,
      list.map((entry) => ["UPDATE website_sections SET sort_order = ? WHERE id = ?", [entry.sort_order, entry.id]] as const),
    );
  },
};

addOperations(websiteOps);

type WebsiteOps = typeof websiteOps;
declare module "../local-db" {
  interface LocalDb extends WebsiteOps {}
}
