"use client";
// The header's bell: generates the birthday and event reminders when it
// mounts, shows the unread count, and lists the reminders in a panel.
import { Bell, Cake, Calendar, LoaderCircle, X } from "lucide-react";
import { useCallback, useRef } from "react";

import { useDb } from "@/components/common/db-provider";
import { todayIso } from "@/lib/dates";
import { badgeText, dueLabel, isUnread } from "@/lib/reminders/notifications";
import type { NotificationRow } from "@/lib/reminders/port";
import { useNotificationBell } from "@/components/reminders/use-notification-bell";

import { useDismiss } from "@/components/frame/use-dismiss";

const TONE_CLASS = {
  red: "bg-danger-soft text-danger",
  orange: "bg-warning-soft text-warning",
  grey: "bg-fill text-text-tertiary",
} as const;

function TypeIcon({ type }: { type: string }) {
  if (type === "birthday") {
    return (
      <span className="flex h-8 w-8 shrink-0 items-center justify-center rounded-full bg-birthday-soft text-birthday">
        <Cake size={16} aria-hidden />
      </span>
    );
  }
  const Icon = type === "event_reminder" ? Calendar : Bell;
  return (
    <span className="flex h-8 w-8 shrink-0 items-center justify-center rounded-full bg-accent text-brand">
      <Icon size={16} aria-hidden />
    </span>
  );
}

function NotificationItem({
  item,
  today,
  onOpen,
  onDismiss,
}: {
  item: NotificationRow;
  today: string;
  onOpen: () => void;
  onDismiss: () => void;
}) {
  const unread = isUnread(item);
  const due = dueLabel(item.target_date, today);
  return (
    <li className="group relative">
      <button
        type="button"
        onClick={onOpen}
        className="flex w-full items-start gap-3 px-4 py-3 pr-10 text-left hover:bg-hover"
        data-unread={unread || undefined}
      >
        <TypeIcon type={item.type} />
        <span className="min-w-0 flex-1">
          <span
            className={`flex items-center gap-1.5 text-[13px] ${unread ? "font-semibold text-text" : "text-text-secondary"}`}
          >
            {unread ? <span className="h-1.5 w-1.5 shrink-0 rounded-full bg-brand" aria-hidden /> : null}
            <span className="truncate">{item.title}</span>
          </span>
          <span className="mt-0.5 block truncate text-xs text-text-tertiary">{item.message}</span>
        </span>
        {due ? (
          <span className={`shrink-0 rounded-md px-1.5 py-0.5 text-[11px] font-semibold ${TONE_CLASS[due.tone]}`}>{due.text}</span>
        ) : null}
      </button>
      <button
        type="button"
        aria-label="알림 해제"
        onClick={onDismiss}
        className="absolute right-2 top-3 flex h-6 w-6 items-center justify-center rounded-md text-text-tertiary opacity-0 hover:bg-pressed focus:opacity-100 group-hover:opacity-100"
      >
        <X size={14} aria-hidden />
      </button>
    </li>
  );
}

export function NotificationBell() {
  const db = useDb();
  const bell = useNotificationBell(db);
  const ref = useRef<HTMLDivElement>(null);
  const { close } = bell;
  const onOutside = useCallback(() => close(), [close]);
  useDismiss(bell.open, ref, onOutside);
  const badge = badgeText(bell.count);
  const today = todayIso();

  return (
    <div ref={ref} className="relative">
      <button
        type="button"
        aria-label="알림"
        aria-expanded={bell.open}
        onClick={bell.toggle}
        className="relative flex h-[34px] w-[34px] items-center justify-center rounded-lg text-text-secondary hover:bg-hover"
      >
        <Bell size={17} aria-hidden />
        {badge ? (
          <span
            data-badge
            className="absolute -right-0.5 -top-0.5 flex h-4 min-w-4 items-center justify-center rounded-full bg-danger px-1 text-[10px] font-bold leading-none text-on-danger"
          >
            {badge}
          </span>
        ) : null}
      </button>
      {bell.open ? (
        <div className="rasu-pop-in absolute right-0 top-full z-50 mt-2 w-[380px] overflow-hidden rounded-xl border border-line bg-card shadow-elevation-lg" data-notification-panel>
          <div className="flex items-center justify-between border-b border-line-soft px-4 py-3">
            <h2 className="text-sm font-bold text-text">알림</h2>
            {bell.count > 0 ? (
              <button type="button" onClick={bell.markAllRead} className="text-xs font-semibold text-brand">
                모두 읽음
              </button>
            ) : null}
          </div>
          <div className="max-h-[400px] overflow-y-auto">
            {bell.loading ? (
              <div className="flex justify-center py-10 text-text-tertiary">
                <LoaderCircle size={20} className="animate-spin" aria-label="불러오는 중" />
              </div>
            ) : bell.items.length === 0 ? (
              <div className="flex flex-col items-center gap-2 py-10 text-text-tertiary">
                <Bell size={22} aria-hidden />
                <span className="text-[13px]">새로운 알림이 없습니다</span>
              </div>
            ) : (
              <ul>
                {bell.items.map((item) => (
                  <NotificationItem
                    key={item.id}
                    item={item}
                    today={today}
                    onOpen={() => bell.markRead(item)}
                    onDismiss={() => bell.dismiss(item)}
                  />
                ))}
              </ul>
            )}
          </div>
          {!bell.loading && bell.items.length > 0 ? (
            <div className="border-t border-line-soft px-4 py-2 text-center text-[11px] text-text-tertiary">
              최근 {bell.items.length}개의 알림
            </div>
          ) : null}
        </div>
      ) : null}
    </div>
  );
}
