"use client";
// The month grid: week rows of at least 110 px, three lanes of bars per
// week, and a "+n건 더" row for the items of the hidden lanes. Clicking a
// day (or its "+n건 더") calls onClickDay; clicking a bar calls onClickEvent.
import { memo, useMemo } from "react";

import { monthWeeks, visibleRange, WEEKDAY_NAMES, type CalendarItem, type LaneBar, type MonthWeek } from "@/lib/calendar";

import { solidStyle, tintStyle, weekendClass } from "./item-style";

interface Props {
  current: string;
  today: string;
  items: readonly CalendarItem[];
  onClickDay(date: string): void;
  onClickEvent(item: CalendarItem): void;
}

function Bar({ bar, onClickEvent }: { bar: LaneBar; onClickEvent(item: CalendarItem): void }) {
  const { item } = bar;
  const multi = item.startDate !== item.endDate;
  const radius = `${bar.startsHere ? 5 : 0}px ${bar.endsHere ? 5 : 0}px ${bar.endsHere ? 5 : 0}px ${bar.startsHere ? 5 : 0}px`;
  const time = !item.isAllDay && item.startTime && bar.startsHere ? `${item.startTime} ` : "";
  return (
    <button
      type="button"
      title={item.title}
      data-cal-bar={item.id}
      onClick={(e) => {
        e.stopPropagation();
        onClickEvent(item);
      }}
      className={`h-[18px] truncate px-1.5 text-left text-[11px] font-semibold leading-[18px] ${multi ? "text-on-brand" : ""}`}
      style={{ ...(multi ? solidStyle(item.color) : tintStyle(item.color)), gridColumn: `${bar.startCol + 1} / ${bar.endCol + 2}`, borderRadius: radius }}
    >
      {time}
      {item.title}
    </button>
  );
}

function Week({ week, month, today, onClickDay, onClickEvent }: { week: MonthWeek; month: string } & Omit<Props, "current" | "items">) {
  const { start, days, lanes, hidden } = week;
  return (
    <div className="relative min-h-[110px] flex-1 border-b border-line" data-cal-week={start}>
      <div className="absolute inset-0 grid grid-cols-7">
        {days.map((day) => (
          <div
            key={day}
            data-cal-day={day}
            onClick={() => onClickDay(day)}
            className={`cursor-pointer border-r border-line last:border-r-0 ${day.slice(0, 7) === month ? "" : "bg-page-alt"}`}
          />
        ))}
      </div>
      <div className="pointer-events-none relative grid grid-cols-7 px-0.5 pt-1">
        {days.map((day, i) => (
          <div key={day} className="flex justify-start px-1">
            <span
              className={`flex h-[22px] min-w-[22px] items-center justify-center rounded-full text-[12px] ${
                day === today ? "bg-brand font-bold text-on-brand" : day.slice(0, 7) === month ? weekendClass(i) || "text-text" : "text-text-tertiary"
              }`}
            >
              {Number(day.slice(8, 10))}
            </span>
          </div>
        ))}
      </div>
      <div className="pointer-events-none relative flex flex-col gap-0.5 px-0.5 pb-1 pt-0.5 [&_button]:pointer-events-auto">
        {lanes.map((lane, l) => (
          <div key={l} className="grid grid-cols-7 gap-x-0.5">
            {lane.map((bar) => (
              <Bar key={bar.item.id} bar={bar} onClickEvent={onClickEvent} />
            ))}
          </div>
        ))}
        {hidden.some((n) => n > 0) ? (
          <div className="grid grid-cols-7">
            {hidden.map((n, i) =>
              n > 0 ? (
                <button key={i} type="button" data-cal-more={days[i]} className="px-1.5 text-left text-[11px] text-text-secondary hover:underline" onClick={(e) => { e.stopPropagation(); onClickDay(days[i]); }}>
                  {`+${n}건 더`}
                </button>
              ) : (
                <span key={i} />
              ),
            )}
          </div>
        ) : null}
      </div>
    </div>
  );
}

export const MonthView = memo(function MonthView({ current, today, items, onClickDay, onClickEvent }: Props) {
  const range = visibleRange("month", current);
  const from = range?.from ?? "";
  const to = range?.to ?? "";
  // All week rows in one pass over the items touching the grid.
  const weeks = useMemo(() => (from ? monthWeeks(items, from, to) : []), [items, from, to]);
  if (!range) return null;
  const month = current.slice(0, 7);
  return (
    <div className="flex h-full min-h-0 flex-col overflow-y-auto" data-cal-view="month">
      <div className="grid grid-cols-7 border-b border-line">
        {WEEKDAY_NAMES.map((name, i) => (
          <div key={name} className={`py-1.5 text-center text-[12px] font-semibold ${weekendClass(i) || "text-text-secondary"}`}>
            {name}
          </div>
        ))}
      </div>
      {/* Rows keyed by position: moving to another month updates them in place. */}
      {weeks.map((week, i) => (
        <Week key={i} week={week} month={month} today={today} onClickDay={onClickDay} onClickEvent={onClickEvent} />
      ))}
    </div>
  );
});
