"use client";
// The work queue section ("처리할 일"): items by group with their priority,
// the snooze form ("나중에 보기"), "해당 없음", and the hidden items with
// "다시 표시". State and reload rules are in use-work-queue.ts and lib/home; the
// home page owns the queue's state, since its greeting counts today's items.
import { FileText, HeartHandshake, Wallet } from "lucide-react";
import Link from "next/link";
import { useState } from "react";

import { Button } from "@/components/common/button";
import { controlClass } from "@/components/common/field";
import {
  PRIORITY_LABELS,
  WORK_GROUPS,
  WORK_QUEUE_MESSAGES,
  type WorkItem,
  earliestSnoozeDate,
  groupEmptyText,
  hiddenItemLabel,
  queueHeadingSuffix,
} from "@/lib/home/work-queue";
import type { useWorkQueue } from "@/components/home/use-work-queue";

export type WorkQueue = ReturnType<typeof useWorkQueue>;

const ICONS = { care: HeartHandshake, bulletin: FileText, finance: Wallet, expense: Wallet } as const;
const PRIORITY_TONE = { urgent: "text-danger", high: "text-warning", normal: "text-text-tertiary" } as const;

function WorkItemCard({ item, disabled, onSnooze, onDismiss }: { item: WorkItem; disabled: boolean; onSnooze: (until: string) => Promise<void>; onDismiss: () => void }) {
  const [snoozing, setSnoozing] = useState(false);
  const [until, setUntil] = useState("");
  const Icon = ICONS[item.iconKey];
  return (
    <li className="flex gap-3 rounded-xl border border-line bg-card p-3" data-work-item={item.id}>
      <Icon size={18} className="mt-0.5 shrink-0 text-brand" aria-hidden />
      <div className="min-w-0 flex-1 text-[13px]">
        <div className="flex flex-wrap items-center gap-2">
          <span className={`text-[11px] font-bold ${PRIORITY_TONE[item.priority]}`}>{PRIORITY_LABELS[item.priority]}</span>
          {item.assignee ? <span className="text-[11px] text-text-secondary">담당 {item.assignee}</span> : null}
          <span className="font-semibold text-text">{item.title}</span>
        </div>
        <p className="text-text-secondary">{item.reason}</p>
        <p className="text-[12px] text-text-tertiary">{item.completion}</p>
        <div className="mt-1.5 flex flex-wrap gap-2">
          <Link prefetch={false} href={item.href} className="text-[12px] font-semibold text-brand">
            처리하기 →
          </Link>
          <button type="button" disabled={disabled} className="text-[12px] text-text-secondary hover:text-text disabled:opacity-50" onClick={() => setSnoozing(true)} data-snooze>
            나중에 보기
          </button>
          <button type="button" disabled={disabled} className="text-[12px] text-text-secondary hover:text-text disabled:opacity-50" onClick={onDismiss} data-dismiss>
            해당 없음
          </button>
        </div>
        {snoozing ? (
          <form
            className="mt-2 flex flex-wrap items-end gap-2"
            onSubmit={(e) => {
              e.preventDefault();
              void onSnooze(until).then(() => setSnoozing(false));
            }}
          >
            <label className="flex flex-col gap-1 text-[12px] text-text-secondary">
              다시 볼 날짜
              <input
                type="date"
                required
                aria-label={`${item.title} 다시 볼 날짜`}
                min={earliestSnoozeDate(new Date())}
                className={`${controlClass} w-[160px]`}
                value={until}
                onChange={(e) => setUntil(e.target.value)}
                data-snooze-date
              />
            </label>
            <Button type="submit" variant="primary" disabled={disabled || until === ""} data-snooze-save>
              저장
            </Button>
            <Button onClick={() => setSnoozing(false)}>취소</Button>
            <p className="w-full text-[11px] text-text-tertiary">{WORK_QUEUE_MESSAGES.snoozeNote}</p>
          </form>
        ) : null}
      </div>
    </li>
  );
}

export function WorkQueueSection({ queue }: { queue: WorkQueue }) {
  const [saving, setSaving] = useState(false);
  const loaded = queue.load !== null;
  const errors = queue.load?.errors ?? [];
  const act = async (id: string, state: Parameters<typeof queue.setPreference>[1]) => {
    setSaving(true);
    try {
      await queue.setPreference(id, state);
    } finally {
      setSaving(false);
    }
  };
  return (
    <section aria-label="업무 목록" className="flex flex-col gap-3" data-work-queue>
      <h2 className="text-[15px] font-bold text-text">
        처리할 일 <span className="font-normal text-text-secondary">{queueHeadingSuffix(queue.shown.length, loaded, errors)}</span>
      </h2>
      <p className="text-[12px] text-text-tertiary">{WORK_QUEUE_MESSAGES.note}</p>
      {[...errors, ...(queue.actionError ? [queue.actionError] : [])].map((e) => (
        <p key={e} role="alert" className="text-[12px] text-danger">
          {e}
        </p>
      ))}
      {!loaded ? <p role="status" className="text-[12px] text-text-secondary">{WORK_QUEUE_MESSAGES.loading}</p> : null}
      {WORK_GROUPS.map((g) => {
        const items = queue.shown.filter((i) => i.group === g.key);
        return (
          <div key={g.key} className="flex flex-col gap-2" data-work-group={g.key}>
            <h3 className="text-[13px] font-semibold text-text">
              {g.title} {loaded ? items.length : "—"} <span className="font-normal text-text-tertiary">{g.note}</span>
            </h3>
            {loaded && items.length === 0 ? <p className="text-[12px] text-text-tertiary">{groupEmptyText(errors.length > 0)}</p> : null}
            <ul className="flex flex-col gap-2">
              {items.map((item) => (
                <WorkItemCard
                  key={item.id}
                  item={item}
                  disabled={saving || !loaded}
                  onSnooze={(until) => act(item.id, { kind: "snoozed", until })}
                  onDismiss={() => void act(item.id, { kind: "dismissed" })}
                />
              ))}
            </ul>
          </div>
        );
      })}
      {queue.hidden.length > 0 ? (
        <details className="text-[12px]" data-work-hidden>
          <summary className="cursor-pointer text-text-secondary">나중에 보기·해당 없음 {queue.hidden.length}건 — 다시 표시할 수 있습니다</summary>
          <ul className="mt-2 flex flex-col gap-1">
            {queue.hidden.map((item) => (
              <li key={item.id} className="flex items-center gap-2 text-text-secondary">
                <span>{hiddenItemLabel(item, queue.load?.preferences.get(item.id))}</span>
                <button type="button" className="text-brand" disabled={saving} onClick={() => void act(item.id, null)}>
                  다시 표시
                </button>
              </li>
            ))}
          </ul>
        </details>
      ) : null}
    </section>
  );
}
