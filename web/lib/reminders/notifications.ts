// The header bell's reads and marks on the notifications table, and the
// texts it shows. Kept apart from the reminders' writing (generate.ts) so
// the frame's first load carries no birthday or lunar calendar code.
import { daysBetween } from "../dates";
import { reminderOps, type NotificationRow } from "./port";

/** A stored flag is set: true, 1 or "1" (SQLite hands booleans back as numbers). */
export function isSet(flag: unknown): boolean {
  return flag === true || flag === 1 || flag === "1";
}

export function isUnread(n: Pick<NotificationRow, "is_read" | "is_dismissed">): boolean {
  return !isSet(n.is_read) && !isSet(n.is_dismissed);
}

/** Notifications not dismissed, newest first; [] on error. */
export async function loadNotifications(db: unknown): Promise<NotificationRow[]> {
  const r = await reminderOps(db).getNotifications();
  return r.error || !Array.isArray(r.data) ? [] : r.data;
}

/** Notifications neither read nor dismissed; 0 on error. */
export async function countUnreadNotifications(db: unknown): Promise<number> {
  return (await loadNotifications(db)).filter(isUnread).length;
}

export async function markNotificationRead(db: unknown, id: string): Promise<void> {
  await reminderOps(db).updateNotification(id, { is_read: true });
}

export async function markAllNotificationsRead(db: unknown): Promise<void> {
  const ops = reminderOps(db);
  for (const n of await loadNotifications(db)) {
    if (isUnread(n)) await ops.updateNotification(n.id, { is_read: true });
  }
}

export async function dismissNotification(db: unknown, id: string): Promise<void> {
  await reminderOps(db).updateNotification(id, { is_dismissed: true });
}

export type DueTone = "red" | "orange" | "grey";

/** The due chip of a notification: "지남", "오늘", "내일" or "{n}일 후", and its tone. */
export function dueLabel(targetDate: string | null, today: string): { text: string; tone: DueTone } | null {
  if (!targetDate) return null;
  const d = daysBetween(today, targetDate.slice(0, 10));
  if (Number.isNaN(d)) return null;
  const text = d < 0 ? "지남" : d === 0 ? "오늘" : d === 1 ? "내일" : `${d}일 후`;
  const tone: DueTone = d <= 0 ? "red" : d <= 2 ? "orange" : "grey";
  return { text, tone };
}

/** The badge text: the count, "9+" above 9, nothing at 0. */
export function badgeText(count: number): string | null {
  if (count <= 0) return null;
  return count > 9 ? "9+" : String(count);
}
