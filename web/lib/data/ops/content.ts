// Bulletins: one per date, the offering and worship order stored as JSON text.
import { normalizeIsoDate } from "../../dates";
import { BULLETIN_FORMAT_MESSAGE, decodeBulletin } from "../bulletin-codec";
import type { LocalDb } from "../local-db";
import type { DbResult, Row } from "../types";
import { newId, nowIso } from "../values";
import { listOwnRows } from "./common";

export const BULLETIN_DATE_MESSAGE = "주보 날짜를 확인해 주세요";

/** Bulletin fields a save may give, in statement order; the two objects are stored as JSON text. */
const BULLETIN_FIELDS = ["sermon_title", "preacher", "bible_verse", "youtube_id", "news", "offering", "worship_order"] as const;
const BULLETIN_JSON_FIELDS: ReadonlySet<string> = new Set(["offering", "worship_order"]);

export type DecodedBulletin = Row & { offering: Record<string, unknown>; worship_order: Record<string, unknown> };

/** All bulletins, newest date first, decoded; one undecodable row fails the whole read. */
export async function getBulletins(db: LocalDb): Promise<DbResult<DecodedBulletin[]>> {
  const res = await listOwnRows(db, "bulletins", "date DESC");
  if (res.error) return { data: [], error: res.error };
  try {
    return { data: res.data.map((row) => decodeBulletin(row)), error: null };
  } catch {
    return { data: [], error: BULLETIN_FORMAT_MESSAGE };
  }
}

export async function getBulletinByDate(db: LocalDb, date: string): Promise<DbResult<DecodedBulletin | null>> {
  const res = await db.selectOne("SELECT * FROM bulletins WHERE tenant_id = ? AND date = ?", [db.tenantId, date]);
  if (res.error || !res.data) return { data: null, error: res.error };
  try {
    return { data: decodeBulletin(res.data), error: null };
  } catch {
    return { data: null, error: BULLETIN_FORMAT_MESSAGE };
  }
}

/**
 * Saves the bulletin of one date: a new date gets a row (the table's
 * defaults for fields not given), an existing one has exactly the given
 * fields and `updated_at` replaced.
 */
export async function upsertBulletin(
  db: LocalDb,
  bulletin: Record<string, unknown>,
): Promise<DbResult<DecodedBulletin | null>> {
  const date = bulletin.date;
  if (typeof date !== "string" || normalizeIsoDate(date) !== date) return { data: null, error: BULLETIN_DATE_MESSAGE };
  const given = BULLETIN_FIELDS.filter((f) => bulletin[f] !== undefined);
  const values = given.map((f) => {
    const v = bulletin[f];
    return BULLETIN_JSON_FIELDS.has(f) && v !== null && typeof v !== "string" ? JSON.stringify(v) : v;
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
