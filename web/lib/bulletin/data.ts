// Bulletin records: one row of `bulletins` per tenant and worship date, with
// `offering` and `worship_order` stored as JSON object text and handed out as
// objects. Also the two reads the bulletin editor needs from other tables:
// the named donations of one week (for the donor list) and the documents
// filed under the bulletin archive category.
//
// Every function answers a DbResult and never throws. A stored row whose
// objects are not JSON objects cannot be read ("주보 저장 형식을 확인해 주세요"):
// the editor must not build on a half-read record.
import { normalizeIsoDate } from "../dates";
import type { LocalDb } from "../data/local-db";
import type { BulletinRow as StoredBulletinRow } from "../data/rows";
import type { DbResult, Row } from "../data/types";
import { newId, nowIso } from "../data/values";

export const BULLETIN_FORMAT_MESSAGE = "주보 저장 형식을 확인해 주세요";
export const BULLETIN_DATE_MESSAGE = "주보 날짜를 확인해 주세요";

/** The category under which the user files earlier bulletins in the document store. */
export const BULLETIN_ARCHIVE_CATEGORY = "주보 보관함";

/** A stored bulletin as read: the two JSON columns decoded to objects. */
export type BulletinRow = Omit<StoredBulletinRow, "offering" | "worship_order"> & {
  offering: Record<string, unknown>;
  worship_order: Record<string, unknown>;
};

/** What a save may give; fields left undefined keep their stored value (or the table's default on a new date). */
export interface BulletinInput {
  date: string;
  sermon_title?: string;
  preacher?: string;
  bible_verse?: string;
  youtube_id?: string | null;
  news?: string;
  offering?: Record<string, unknown> | string;
  worship_order?: Record<string, unknown> | string;
}

/** One donation of the donor list's week: the member's name (null when anonymous) and the purpose. */
export interface WeekDonation {
  person_name: string | null;
  purpose: string | null;
  transaction_date: string;
}

/** Save fields in statement order; the two objects are stored as JSON text. */
const BULLETIN_FIELDS = ["sermon_title", "preacher", "bible_verse", "youtube_id", "news", "offering", "worship_order"] as const;
const JSON_FIELDS: ReadonlySet<string> = new Set(["offering", "worship_order"]);

function decodeObject(value: unknown): Record<string, unknown> | null {
  let parsed: unknown = value;
  if (typeof value === "string") {
    try {
      parsed = JSON.parse(value);
    } catch {
      return null;
    }
  }
  if (parsed === null || typeof parsed !== "object" || Array.isArray(parsed)) return null;
  return parsed as Record<string, unknown>;
}

function text(value: unknown): string {
  return value === null || value === undefined ? "" : String(value);
}

/** The row with its objects decoded, or null when either is not a JSON object. */
export function decodeBulletinRow(row: Row): BulletinRow | null {
  const offering = decodeObject(row.offering);
  const worshipOrder = decodeObject(row.worship_order);
  if (!offering || !worshipOrder) return null;
  return {
    id: text(row.id),
    tenant_id: text(row.tenant_id),
    date: text(row.date),
    sermon_title: text(row.sermon_title),
    preacher: text(row.preacher),
    bible_verse: text(row.bible_verse),
    youtube_id: row.youtube_id === null || row.youtube_id === undefined ? null : String(row.youtube_id),
    news: text(row.news),
    offering,
    worship_order: worshipOrder,
    updated_at: row.updated_at === null || row.updated_at === undefined ? null : String(row.updated_at),
  };
}

/** All bulletins of the tenant, newest date first; one undecodable row fails the whole read. */
export async function getBulletins(db: LocalDb): Promise<DbResult<BulletinRow[]>> {
  const res = await db.selectRows("SELECT * FROM bulletins WHERE tenant_id = ? ORDER BY date DESC", [db.tenantId]);
  if (res.error) return { data: [], error: res.error };
  const rows: BulletinRow[] = [];
  for (const row of res.data) {
    const decoded = decodeBulletinRow(row);
    if (!decoded) return { data: [], error: BULLETIN_FORMAT_MESSAGE };
    rows.push(decoded);
  }
  return { data: rows, error: null };
}

/** The bulletin of one date, or null when the tenant has none. */
export async function getBulletinByDate(db: LocalDb, date: string): Promise<DbResult<BulletinRow | null>> {
  const res = await db.selectOne("SELECT * FROM bulletins WHERE tenant_id = ? AND date = ?", [db.tenantId, date]);
  if (res.error || !res.data) return { data: null, error: res.error };
  const decoded = decodeBulletinRow(res.data);
  return decoded ? { data: decoded, error: null } : { data: null, error: BULLETIN_FORMAT_MESSAGE };
}

/**
 * Saves the bulletin of one date in one statement: a new date gets a row with
 * a new id (the table's defaults for fields not given); an existing one keeps
 * its id and has exactly the given fields and `updated_at` replaced. The date
 * must be a real "YYYY-MM-DD" date. Answers the row as read back.
 */
export async function upsertBulletin(db: LocalDb, bulletin: BulletinInput): Promise<DbResult<BulletinRow | null>> {
  const date: unknown = bulletin.date;
  if (typeof date !== "string" || normalizeIsoDate(date) !== date) return { data: null, error: BULLETIN_DATE_MESSAGE };
  for (const f of JSON_FIELDS) {
    const v = bulletin[f as "offering"];
    if (v !== undefined && decodeObject(v) === null) return { data: null, error: BULLETIN_FORMAT_MESSAGE };
  }
  const given = BULLETIN_FIELDS.filter((f) => bulletin[f] !== undefined);
  const values = given.map((f) => {
    const v = bulletin[f];
    return JSON_FIELDS.has(f) && typeof v !== "string" ? JSON.stringify(v) : v;
  });
  const columns = ["id", "tenant_id", "date", "updated_at", ...given];
  const updates = ["updated_at", ...given].map((c) => `${c} = excluded.${c}`).join(", ");
  const res = await db.executeStatement(
    `INSERT INTO bulletins (${columns.join(", ")}) VALUES (${columns.map(() => "?").join(", ")}) ON CONFLICT (tenant_id, date) DO UPDATE SET ${updates}`,
    [newId(), db.tenantId, date, nowIso(), ...values],
  );
  if (res.error) return { data: null, error: res.error };
  return getBulletinByDate(db, date);
}

/**
 * The tenant's donations whose `transaction_date` (its date part, so a
 * stored timestamp counts on its day) lies from `from` to `to` inclusive, newest date first, each with its member's name (null for an
 * anonymous gift or a member that no longer exists). Amounts are not read.
 */
export async function getWeekDonations(db: LocalDb, from: string, to: string): Promise<DbResult<WeekDonation[]>> {
  const res = await db.selectRows(
    "SELECT p.name AS person_name, g.purpose AS purpose, g.transaction_date AS transaction_date " +
      "FROM giving_transactions g LEFT JOIN people p ON p.id = g.person_id " +
      "WHERE g.tenant_id = ? AND substr(g.transaction_date, 1, 10) BETWEEN ? AND ? " +
      "ORDER BY g.transaction_date DESC, g.created_at DESC",
    [db.tenantId, from, to],
  );
  if (res.error) return { data: [], error: res.error };
  return {
    data: res.data.map((r) => ({
      person_name: r.person_name === null || r.person_name === undefined ? null : String(r.person_name),
      purpose: r.purpose === null || r.purpose === undefined ? null : String(r.purpose),
      transaction_date: text(r.transaction_date),
    })),
    error: null,
  };
}

/** Documents filed under the bulletin archive category, newest first. */
export async function getBulletinArchive(db: LocalDb): Promise<DbResult<Row[]>> {
  return db.selectRows(
    "SELECT id, title, category, file_size, created_at FROM local_documents WHERE tenant_id = ? AND category = ? ORDER BY created_at DESC",
    [db.tenantId, BULLETIN_ARCHIVE_CATEGORY],
  );
}
