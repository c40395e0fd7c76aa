// Dashboard reminders: the rows of `notifications` that the bell shows and
// the reminders' generation writes.
import type { LocalDb } from "../data/local-db";
import type { NotificationRow, RowInput } from "../data/rows";
import type { DbResult } from "../data/types";
import { newId, nowIso } from "../data/values";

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

/** The fields of one reminder as the batch upsert writes them. */
export type ReminderFields = Pick<NotificationRow, "type" | "title" | "message" | "related_entity_type" | "related_entity_id" | "target_date">;

const SAME_REMINDER = "tenant_id = ? AND type = ? AND related_entity_id = ? AND target_date = ?";

/**
 * upsertNotification for many reminders in one write transaction: each one
 * refreshes the stored reminder of its type, entity and date unless that was
 * dismissed, or is inserted when none is stored. A failure writes none.
 */
export async function upsertNotifications(db: LocalDb, reminders: readonly ReminderFields[]): Promise<DbResult<null>> {
  if (reminders.length === 0) return { data: null, error: null };
  const now = nowIso();
  const statements = reminders.flatMap((r) => {
    const same = [db.tenantId, r.type, r.related_entity_id, r.target_date];
    const fields = [r.type, r.title, r.message, r.related_entity_type, r.related_entity_id, r.target_date];
    return [
      {
        sql: `UPDATE notifications SET type = ?, title = ?, message = ?, related_entity_type = ?, related_entity_id = ?, target_date = ? WHERE ${SAME_REMINDER} AND COALESCE(is_dismissed, 0) = 0`,
        values: [...fields, ...same],
      },
      {
        sql: `INSERT INTO notifications (id, tenant_id, type, title, message, related_entity_type, related_entity_id, target_date, created_at) SELECT ?, ?, ?, ?, ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM notifications WHERE ${SAME_REMINDER})`,
        values: [newId(), db.tenantId, ...fields, now, ...same],
      },
    ];
  });
  const written = await db.runWriteTransaction(statements);
  return written.error ? { data: null, error: written.error } : { data: null, error: null };
}

export async function updateNotification(
  db: LocalDb,
  id: string,
  patch: RowInput<NotificationRow>,
): Promise<DbResult<NotificationRow | null>> {
  return db.updateRow("notifications", id, patch, db.tenantId);
}
