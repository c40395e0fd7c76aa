// Dashboard reminders, notices of the members' app, and the web-push stubs
// (push is not used on the desktop).
import type { LocalDb } from "../local-db";
import type { AppNotificationRow, NotificationRow, PushSubscriptionRow, RowInput } from "../rows";
import type { DbResult } from "../types";
import { deleteOwnRow, listOwnRows, ok } from "./common";

export async function getNotifications(db: LocalDb): Promise<DbResult<NotificationRow[]>> {
  return db.selectRows<NotificationRow>("SELECT * FROM notifications WHERE tenant_id = ? AND is_dismissed = 0 ORDER BY created_at DESC", [
    db.tenantId,
  ]);
}

/**
 * Inserts a reminder, or refreshes the one already stored for the same
 * type, entity and date; a dismissed reminder stays as it is.
 */
export async function upsertNotification(
  db: LocalDb,
  notification: RowInput<NotificationRow>,
): Promise<DbResult<NotificationRow | null>> {
  const found = await db.selectOne<NotificationRow>(
    "SELECT * FROM notifications WHERE tenant_id = ? AND type = ? AND related_entity_id = ? AND target_date = ?",
    [db.tenantId, notification.type, notification.related_entity_id, notification.target_date],
  );
  const existing = found.data;
  if (existing) {
    if (Number(existing.is_dismissed) !== 0) return { data: existing, error: null };
    return db.updateRow("notifications", String(existing.id), notification);
  }
  return db.insertRow("notifications", db.withTenant(notification));
}

export async function updateNotification(
  db: LocalDb,
  id: string,
  patch: RowInput<NotificationRow>,
): Promise<DbResult<NotificationRow | null>> {
  return db.updateRow("notifications", id, patch, db.tenantId);
}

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
