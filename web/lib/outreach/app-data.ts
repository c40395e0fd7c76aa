// Notices of the members' app, and the web-push stubs (push is not used on
// the desktop).
import type { LocalDb } from "../data/local-db";
import type { AppNotificationRow, PushSubscriptionRow, RowInput } from "../data/rows";
import type { DbResult } from "../data/types";
import { deleteOwnRow, listOwnRows, ok } from "../data/helpers";

export async function getAppNotifications(db: LocalDb): Promise<DbResult<AppNotificationRow[]>> {
  return listOwnRows(db, "app_notifications", "created_at DESC");
}

export async function createAppNotification(
  db: LocalDb,
  fields: RowInput<AppNotificationRow>,
): Promise<DbResult<AppNotificationRow | null>> {
  return db.insertRow("app_notifications", db.withTenant(fields));
}

export async function updateAppNotification(
  db: LocalDb,
  id: string,
  patch: RowInput<AppNotificationRow>,
): Promise<DbResult<AppNotificationRow | null>> {
  return db.updateRow("app_notifications", id, patch, db.tenantId);
}

export async function deleteAppNotification(db: LocalDb, id: string): Promise<DbResult<null>> {
  return deleteOwnRow(db, "app_notifications", id);
}

export async function upsertPushSubscription(_db: LocalDb, _subscription: unknown): Promise<DbResult<null>> {
  return ok();
}

export async function getPushSubscriptions(_db: LocalDb): Promise<DbResult<PushSubscriptionRow[]>> {
  return { data: [], error: null };
}
