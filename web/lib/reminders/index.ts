// Birthday and event reminders and the bell's reads and marks.
export {
  badgeText,
  countUnreadNotifications,
  dismissNotification,
  dueLabel,
  generateReminders,
  isUnread,
  loadNotifications,
  markAllNotificationsRead,
  markNotificationRead,
} from "./generate";
export type { NotificationRow } from "./port";
