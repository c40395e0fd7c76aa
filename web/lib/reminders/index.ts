// Birthday and event reminders and the bell's reads and marks.
export { generateReminders } from "./generate";
export {
  badgeText,
  countUnreadNotifications,
  dismissNotification,
  dueLabel,
  isUnread,
  loadNotifications,
  markAllNotificationsRead,
  markNotificationRead,
} from "./notifications";
export type { NotificationRow } from "./port";
