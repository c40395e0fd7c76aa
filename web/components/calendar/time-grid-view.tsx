"use client";
// The week and day time grid: a 56 px column of hour labels (07:00 … 21:00,
// 56 px an hour), a header of days, the "종일" row (timed items without a
// start time are listed there too), the timed blocks, the current-time
// marker in today's column, and the creating drag of useTimeGridDrag.
import { memo } from "react";

import {
  ALL_DAY_ROW_LIMIT,
  allDayRowItems,
  allDayRowLabel,
  GRID_MINUTES,
  HOUR_PX,
  timedBlock,
  timedBlockLabel,
  timedItemsOfDay,
  visibleRange,
  weekDays,
  WEEKDAY_NAMES,
  type CalendarItem,
} from "@/lib/calendar";
import { weekdayOf } from "@/lib/dates";

import { solidStyle, tintStyle, weekendClass } from "./item-style";
import { useNowMinute } from "./use-now-minute";
import { useTimeGridDrag } from "./use-time-grid-drag";

interface Props {
  current: string;
  items: readonly CalendarItem[];
  singleDay: boolean;
  onClickDay(date: string): void;
  onClickEvent(item: CalendarItem): void;
  onCreateAt(date: string, startTime: string, endTime: string): void;
}

const PX = HOUR_PX / 60;
const HOURS = Array.from({ length: 15 }, (_, i) => i + 7);

export const TimeGridView = memo(function TimeGridView({ current, items, singleDay, onClickDay, onClickEvent, onCreateAt }: Props) {
  const { minute: nowMinute, today } = useNowMinute();
  const { drag, columnDown, columnMove, columnLeave } = useTimeGridDrag({ onCreateAt });
  const days = singleDay ? [current] : weekDays(visibleRange("week", current)?.from ?? current);
  const cols = { gridTemplateColumns: `56px repeat(${days.length}, minmax(0, 1fr))` };

  return (
    <div className="flex h-full min-h-0 flex-col" data-cal-view={singleDay ? "day" : "week"}>
      <div className="grid border-b border-line" style={cols}>
        <div />
        {days.map((day) => {
          const wd = weekdayOf(day) ?? 0;
          return (
            <button key={day} type="button" className="flex flex-col items-center py-1.5" onClick={() => onClickDay(day)} data-cal-head={day}>
              <span className={`text-[12px] font-semibold ${weekendClass(wd) || "text-text-secondary"}`}>{WEEKDAY_NAMES[wd]}</span>
              <span className={`flex h-[26px] w-[26px] items-center justify-center rounded-full text-[14px] font-bold ${day === today ? "bg-brand text-on-brand" : weekendClass(wd) || "text-text"}`}>
                {Number(day.slice(8, 10))}
              </span>
            </button>
          );
        })}
      </div>
      <div className="grid border-b border-line" style={cols}>
        <div className="px-1 py-1 text-right text-[11px] text-text-tertiary">종일</div>
        {days.map((day) => {
          const all = allDayRowItems(items, day);
          return (
            <div key={day} className="flex min-w-0 flex-col gap-0.5 border-l border-line p-0.5" data-cal-allday={day}>
              {all.slice(0, ALL_DAY_ROW_LIMIT).map((item) => {
                const multi = item.startDate !== item.endDate;
                return (
                  <button
                    key={item.id}
                    type="button"
                    title={item.title}
                    onClick={() => onClickEvent(item)}
                    className={`truncate rounded px-1.5 text-left text-[11px] font-semibold leading-[18px] ${multi ? "text-on-brand" : ""}`}
                    style={multi ? solidStyle(item.color) : tintStyle(item.color)}
                  >
                    {allDayRowLabel(item, day)}
                  </button>
                );
              })}
              {all.length > ALL_DAY_ROW_LIMIT ? <span className="px-1.5 text-[11px] text-text-tertiary">{`+${all.length - ALL_DAY_ROW_LIMIT}개 더`}</span> : null}
            </div>
          );
        })}
      </div>
      <div className="min-h-0 flex-1 overflow-y-auto">
        <div className="grid select-none" style={{ ...cols, height: GRID_MINUTES * PX }}>
          <div className="relative">
            {HOURS.map((h, i) => (
              <div key={h} className="absolute right-1 -translate-y-1/2 text-[11px] text-text-tertiary" style={{ top: i * HOUR_PX + (i === 0 ? 8 : 0) }}>
                {`${String(h).padStart(2, "0")}:00`}
              </div>
            ))}
          </div>
          {days.map((day) => (
            <div
              key={day}
              data-cal-column={day}
              className="relative border-l border-line bg-[repeating-linear-gradient(to_bottom,transparent_0,transparent_55px,var(--line-default)_55px,var(--line-default)_56px)]"
              onMouseDown={(e) => columnDown(day, e)}
              onMouseMove={(e) => columnMove(day, e)}
              onMouseLeave={columnLeave}
            >
              {timedItemsOfDay(items, day).map((item) => {
                const block = timedBlock(item);
                return (
                  <div
                    key={item.id}
                    role="button"
                    tabIndex={0}
                    title={item.title}
                    data-cal-block={item.id}
                    onMouseDown={(e) => e.stopPropagation()}
                    onClick={() => onClickEvent(item)}
                    onKeyDown={(e) => (e.key === "Enter" || e.key === " ") && onClickEvent(item)}
                    className="absolute left-1 right-1 cursor-pointer overflow-hidden rounded px-1.5 py-0.5 text-[11px]"
                    style={{ ...tintStyle(item.color, 3), top: block.top, height: block.height }}
                  >
                    <div className="truncate font-semibold">{item.title}</div>
                    <div className="truncate opacity-80">{timedBlockLabel(item)}</div>
                  </div>
                );
              })}
              {drag && drag.day === day ? (
                <div
                  className="pointer-events-none absolute left-1 right-1 rounded border-2 border-dashed border-brand bg-brand-soft opacity-60"
                  style={{ top: drag.span.from * PX, height: Math.max(12, (drag.span.to - drag.span.from) * PX) }}
                />
              ) : null}
              {day === today && nowMinute !== null ? (
                <div className="pointer-events-none absolute left-0 right-0 h-[1.5px] bg-danger" style={{ top: nowMinute * PX }} data-cal-now>
                  <span className="absolute -left-[4.5px] -top-[3.75px] h-[9px] w-[9px] rounded-full bg-danger" />
                </div>
              ) : null}
            </div>
          ))}
        </div>
      </div>
    </div>
  );
});
