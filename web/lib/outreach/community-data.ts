// Community posts and prayer requests.
import type { LocalDb } from "../data/local-db";
import type { PostRow, PrayerRequestRow, RowInput } from "../data/rows";
import type { DbResult } from "../data/types";
import { deleteOwnRow, listOwnRows } from "../data/helpers";

export async function getPosts(db: LocalDb, smallGroup?: string | null): Promise<DbResult<PostRow[]>> {
  const byGroup = typeof smallGroup === "string" && smallGroup !== "";
  return db.selectRows<PostRow>(
    `SELECT * FROM community_posts WHERE tenant_id = ?${byGroup ? " AND small_group = ?" : ""} ORDER BY created_at DESC`,
    byGroup ? [db.tenantId, smallGroup] : [db.tenantId],
  );
}

export async function createPost(db: LocalDb, fields: RowInput<PostRow>): Promise<DbResult<PostRow | null>> {
  return db.insertRow("community_posts", db.withTenant(fields));
}

export async function updatePost(db: LocalDb, id: string, patch: RowInput<PostRow>): Promise<DbResult<PostRow | null>> {
  return db.updateRow("community_posts", id, patch, db.tenantId);
}

export async function deletePost(db: LocalDb, id: string): Promise<DbResult<null>> {
  return deleteOwnRow(db, "community_posts", id);
}

export async function getPrayerRequests(db: LocalDb): Promise<DbResult<PrayerRequestRow[]>> {
  return listOwnRows(db, "prayer_requests", "created_at DESC");
}

export async function createPrayerRequest(
  db: LocalDb,
  fields: RowInput<PrayerRequestRow>,
): Promise<DbResult<PrayerRequestRow | null>> {
  return db.insertRow("prayer_requests", db.withTenant(fields));
}

export async function updatePrayerRequest(
  db: LocalDb,
  id: string,
  patch: RowInput<PrayerRequestRow>,
): Promise<DbResult<PrayerRequestRow | null>> {
  return db.updateRow("prayer_requests", id, patch, db.tenantId);
}

export async function deletePrayerRequest(db: LocalDb, id: string): Promise<DbResult<null>> {
  return deleteOwnRow(db, "prayer_requests", id);
}
