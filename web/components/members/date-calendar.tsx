"use client";
// The month view the date field opens: a year picker, arrows a month back
// and on, the weekday row and the days. It only draws; the month, its
// bounds, the grid and the placement come from the people rules. Arrows at
// a bound are marked aria-disabled rather than disabled, so a focused arrow
// keeps focus and the field does not read the loss as focus leaving it.
// Tab still reaches the arrows and days for keyboard use.
import { ChevronLeft, ChevronRight } from "lucide-react";

import {
  CALENDAR_WEEKDAYS,
  CALENDAR_WIDTH,
  calendarWeeks,
  calendarYears,
  stepCalendarMonth,
  type CalendarMonth,
  type CalendarPlacement,
} from "@/lib/members";

const ARROW = "rounded-md p-1 text-text-secondary hover:bg-hover aria-disabled:opacity-30 aria-disabled:hover:bg-transparent";

export function DateCalendar({
  month,
  value,
  today,
  placement,
  onMonth,
  onPick,
}: {
  month: CalendarMonth;
  value: string;
  today: string;
  placement: CalendarPlacement;
  onMonth: (month: CalendarMonth) => void;
  onPick: (iso: string) => void;
}) {
  const back = stepCalendarMonth(month, -1, today);
  const on = stepCalendarMonth(month, 1, today);
  const position = placement.upward ? { bottom: placement.bottom, left: placement.left } : { top: placement.top, left: placement.left };
  return (
    <div
      role="dialog"
      aria-label="달력"
      tabIndex={-1}
      data-date-calendar={placement.upward ? "up" : "down"}
      onMouseDown={(e) => {
        // A click on a day or an arrow leaves focus where it is (the field);
        // only the year picker takes focus, to open its list.
        if (!(e.target as HTMLElement).closest("select")) e.preventDefault();
      }}
      style={{ ...position, width: CALENDAR_WIDTH }}
      className="fixed z-50 rounded-xl border border-line bg-card p-3 text-[13px] font-normal text-text shadow-elevation-overlay outline-none"
    >
      <div className="mb-2 flex items-center justify-between gap-1">
        <button type="button" aria-label="이전 달" title="이전 달" aria-disabled={!back} className={ARROW} onClick={() => back && onMonth(back)}>
          <ChevronLeft size={16} aria-hidden />
        </button>
        <div className="flex items-center gap-1.5 font-semibold">
          <select
            aria-label="연도"
            className="rounded-md border border-line bg-card px-1.5 py-0.5 text-[13px]"
            value={month.year}
            onChange={(e) => onMonth({ year: Number(e.target.value), month: month.month })}
          >
            {calendarYears(today).map((y) => (
              <option key={y} value={y}>{`${y}년`}</option>
            ))}
          </select>
          <span data-calendar-month>{`${month.month}월`}</span>
        </div>
        <button type="button" aria-label="다음 달" title="다음 달" aria-disabled={!on} className={ARROW} onClick={() => on && onMonth(on)}>
          <ChevronRight size={16} aria-hidden />
        </button>
      </div>
      <div className="grid grid-cols-7 text-center text-[12px] text-text-tertiary">
        {CALENDAR_WEEKDAYS.map((w, i) => (
          <span key={w} className={`py-1 ${i === 0 ? "text-cal-sunday" : ""}`}>
            {w}
          </span>
        ))}
      </div>
      <div className="grid grid-cols-7 gap-y-0.5 text-center">
        {calendarWeeks(month, value, today).flat().map((d, i) =>
          d ? (
            <button
              key={d.iso}
              type="button"
              data-calendar-day={d.iso}
              aria-label={`${month.year}년 ${month.month}월 ${d.day}일`}
              aria-pressed={d.chosen}
              onClick={() => onPick(d.iso)}
              className={`mx-auto flex h-8 w-8 items-center justify-center rounded-full ${
                d.chosen
                  ? "bg-brand font-semibold text-on-brand"
                  : `hover:bg-hover ${d.sunday ? "text-cal-sunday" : ""}`
              } ${d.today && !d.chosen ? "ring-1 ring-brand" : ""}`}
            >
              {d.day}
            </button>
          ) : (
            <span key={`pad-${i}`} aria-hidden />
          ),
        )}
      </div>
    </div>
  );
}
