"use client";
// The calendar's left column: "새 일정 만들기", the mini month of the current
// date, the five source switches, the day's readings panel and the hint of
// the keyboard shortcuts.
import { BookOpen, Check, ChevronLeft, ChevronRight, Plus } from "lucide-react";
import { memo } from "react";

import { Button } from "@/components/common/button";
import { IconButton } from "@/components/common/icon-button";
import {
  CALENDAR_SOURCES,
  lectionaryEntry,
  liturgicalColor,
  panelDateLabel,
  stepDate,
  viewTitle,
  visibleRange,
  weekDays,
  weekStarts,
  WEEKDAY_NAMES,
  type CalendarSource,
  type SourceSwitches,
} from "@/lib/calendar";

interface Props {
  current: string;
  today: string;
  setCurrent(date: string): void;
  switches: SourceSwitches;
  toggle(source: CalendarSource): void;
  onNew(): void;
}

function MiniMonth({ current, today, setCurrent }: Pick<Props, "current" | "today" | "setCurrent">) {
  const range = visibleRange("month", current);
  if (!range) return null;
  const month = current.slice(0, 7);
  return (
    <div>
      <div className="mb-1 flex items-center justify-between">
        <span className="text-[13px] font-bold text-text">{viewTitle("month", current)}</span>
        <span className="flex">
          <IconButton icon={ChevronLeft} size={14} label="이전 달" onClick={() => setCurrent(stepDate("month", current, -1))} />
          <IconButton icon={ChevronRight} size={14} label="다음 달" onClick={() => setCurrent(stepDate("month", current, 1))} />
        </span>
      </div>
      <div className="grid grid-cols-7 text-center text-[10px] text-text-tertiary">
        {WEEKDAY_NAMES.map((n) => (
          <span key={n}>{n}</span>
        ))}
      </div>
      {weekStarts(range.from, range.to).map((start) => (
        <div key={start} className="grid grid-cols-7 text-center text-[11px]">
          {weekDays(start).map((day) => {
            const cls =
              day === today
                ? "bg-brand font-bold text-on-brand"
                : day === current
                  ? "bg-accent font-bold text-text"
                  : day.slice(0, 7) === month
                    ? "text-text-secondary"
                    : "text-text-tertiary";
            return (
              <button key={day} type="button" onClick={() => setCurrent(day)} className={`mx-auto my-px h-6 w-6 rounded-full ${cls}`} data-cal-mini={day}>
                {Number(day.slice(8, 10))}
              </button>
            );
          })}
        </div>
      ))}
    </div>
  );
}

function LectionaryPanel({ current }: { current: string }) {
  const entry = lectionaryEntry(current);
  const color = entry ? liturgicalColor(entry.color) : null;
  return (
    <div className="rounded-lg border border-line p-2.5">
      <div className="mb-1.5 flex items-center justify-between gap-2 text-[12px] font-bold text-text">
        <span className="flex items-center gap-1">
          <BookOpen size={13} aria-hidden /> 매일 성서정과
        </span>
        <span className="font-normal text-text-tertiary">{panelDateLabel(current)}</span>
      </div>
      {!entry || !color ? (
        <p className="text-[12px] text-text-tertiary">등록된 성서정과가 없습니다.</p>
      ) : (
        <div className="flex flex-col gap-1 text-[12px]">
          {entry.season ? (
            <span title={entry.season} className="truncate rounded px-1.5 py-0.5 font-semibold" style={{ color: color.hex, backgroundColor: `${color.hex}14`, borderLeft: `2.5px solid ${color.hex}` }}>
              {entry.season}
            </span>
          ) : null}
          {entry.anniversary ? (
            <span title={entry.anniversary} className="truncate rounded border-l-[2.5px] border-cal-anniversary bg-cal-anniversary-soft px-1.5 py-0.5 font-semibold text-cal-anniversary">
              {entry.anniversary}
            </span>
          ) : null}
          <span className="flex items-center gap-1 text-text-secondary">
            <span className="h-2 w-2 rounded-full" style={{ backgroundColor: color.hex }} />
            {color.label}
          </span>
          {entry.readings.map((r) => (
            <span key={r} className="text-text">{`• ${r}`}</span>
          ))}
        </div>
      )}
    </div>
  );
}

export const CalendarSidebar = memo(function CalendarSidebar({ current, today, setCurrent, switches, toggle, onNew }: Props) {
  return (
    <aside className="flex w-[220px] shrink-0 flex-col gap-4 overflow-y-auto border-r border-line p-3">
      <Button variant="primary" onClick={onNew} data-cal-new>
        <Plus size={15} aria-hidden /> 새 일정 만들기
      </Button>
      <MiniMonth current={current} today={today} setCurrent={setCurrent} />
      <div className="flex flex-col gap-1.5">
        <span className="text-[12px] font-bold text-text-secondary">캘린더</span>
        {CALENDAR_SOURCES.map((s) => (
          <button key={s.key} type="button" className="flex items-center gap-2 text-left text-[12px]" onClick={() => toggle(s.key)} aria-pressed={switches[s.key]} data-cal-source={s.key}>
            <span
              className="flex h-3 w-3 items-center justify-center rounded-[3px] border text-on-brand"
              style={{ borderColor: s.color, backgroundColor: switches[s.key] ? s.color : "transparent" }}
            >
              {switches[s.key] ? <Check size={9} strokeWidth={3} aria-hidden /> : null}
            </span>
            <span className={switches[s.key] ? "text-text" : "text-text-tertiary"}>{s.label}</span>
          </button>
        ))}
      </div>
      <LectionaryPanel current={current} />
      <p className="mt-auto text-[11px] text-text-tertiary">
        단축키 — <kbd className="rounded border border-line px-1">T</kbd> 오늘 · <kbd className="rounded border border-line px-1">M</kbd>월 ·{" "}
        <kbd className="rounded border border-line px-1">W</kbd>주 · <kbd className="rounded border border-line px-1">D</kbd>일
      </p>
    </aside>
  );
});
