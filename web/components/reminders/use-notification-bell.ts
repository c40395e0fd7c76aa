"use client";
// State of the header's bell: reminders are generated when it mounts (and
// when the data service changes), the badge counts the unread ones, and the
// panel loads the list each time it opens. The badge shows the stored count
// at once; the reminders are written once the page has painted and gone
// quiet, so the page's own first reads never wait behind them (a large
// register makes the birthday read one of the biggest of a page's start).
// Their code (the birthday rule and its lunar calendar) is fetched only
// then, so it is no part of the frame's first load.
import { useCallback, useEffect, useState } from "react";

import { useLatestLoad } from "@/components/common/use-latest-load";
import {
  countUnreadNotifications,
  dismissNotification,
  isUnread,
  loadNotifications,
  markAllNotificationsRead,
  markNotificationRead,
} from "@/lib/reminders/notifications";
import type { NotificationRow } from "@/lib/reminders/port";

export interface NotificationBellModel {
  open: boolean;
  loading: boolean;
  count: number;
  items: NotificationRow[];
  toggle(): void;
  close(): void;
  markAllRead(): void;
  markRead(item: NotificationRow): void;
  dismiss(item: NotificationRow): void;
}

/** Resolves when the page is idle (or after a second at most where idle callbacks are missing or late). */
function pageQuiet(): Promise<void> {
  return new Promise((resolve) => {
    if (typeof window.requestIdleCallback === "function") window.requestIdleCallback(() => resolve(), { timeout: 1000 });
    else setTimeout(resolve, 1000);
  });
}

export function useNotificationBell(db: unknown): NotificationBellModel {
  const [open, setOpen] = useState(false);
  const [loading, setLoading] = useState(false);
  const [count, setCount] = useState(0);
  const [items, setItems] = useState<NotificationRow[]>([]);
  const latest = useLatestLoad();

  useEffect(() => {
    const isLatest = latest();
    void (async () => {
      const stored = await countUnreadNotifications(db);
      if (isLatest()) setCount(stored);
      await pageQuiet();
      if (!isLatest()) return;
      const { generateReminders } = await import("@/lib/reminders/generate");
      await generateReminders(db);
      const unread = await countUnreadNotifications(db);
      if (isLatest()) setCount(unread);
    })();
  }, [db, latest]);

  const toggle = useCallback(() => {
    if (!open) {
      setLoading(true);
      void loadNotifications(db).then((list) => {
        setItems(list);
        setCount(list.filter(isUnread).length);
        setLoading(false);
      });
    }
    setOpen(!open);
  }, [db, open]);

  const close = useCallback(() => setOpen(false), []);

  const markAllRead = useCallback(() => {
    void markAllNotificationsRead(db);
    setItems((list) => list.map((n) => (isUnread(n) ? { ...n, is_read: 1 } : n)));
    setCount(0);
  }, [db]);

  const markRead = useCallback(
    (item: NotificationRow) => {
      if (!isUnread(item)) return;
      void markNotificationRead(db, item.id);
      setItems((list) => list.map((n) => (n.id === item.id ? { ...n, is_read: 1 } : n)));
      setCount((c) => Math.max(0, c - 1));
    },
    [db],
  );

  const dismiss = useCallback(
    (item: NotificationRow) => {
      void dismissNotification(db, item.id);
      setItems((list) => list.filter((n) => n.id !== item.id));
      if (isUnread(item)) setCount((c) => Math.max(0, c - 1));
    },
    [db],
  );

  return { open, loading, count, items, toggle, close, markAllRead, markRead, dismiss };
}
