"use client";
// The calendar's header: "오늘", previous and next, the title of the view,
// the search field and the view switch.
import { ChevronLeft, ChevronRight, Search } from "lucide-react";
import { memo } from "react";

import { Button } from "@/components/common/button";
import { IconButton } from "@/components/common/icon-button";
import { VIEW_LABELS, viewTitle, type CalendarView } from "@/lib/calendar";

interface Props {
  view: CalendarView;
  current: string;
  query: string;
  onToday(): void;
  onStep(direction: 1 | -1): void;
  onQuery(query: string): void;
  onView(view: CalendarView): void;
}

export const CalendarHeader = memo(function CalendarHeader({ view, current, query, onToday, onStep, onQuery, onView }: Props) {
  return (
    <div className="flex flex-wrap items-center gap-2 border-b border-line px-3 py-2">
      <Button onClick={onToday} className="px-3 py-1.5" data-cal-today>
        오늘
      </Button>
      <IconButton icon={ChevronLeft} label="이전" onClick={() => onStep(-1)} data-cal-prev />
      <IconButton icon={ChevronRight} label="다음" onClick={() => onStep(1)} data-cal-next />
      <h2 className="grow whitespace-nowrap text-[17px] font-bold text-text" data-cal-title-text>
        {viewTitle(view, current)}
      </h2>
      <label className="flex w-[180px] items-center gap-1.5 rounded-lg border border-line px-2 py-1.5">
        <Search size={14} className="text-text-tertiary" aria-hidden />
        <input
          value={query}
          onChange={(e) => onQuery(e.target.value)}
          placeholder="일정 검색"
          aria-label="일정 검색"
          className="min-w-0 flex-1 bg-transparent text-[13px] text-text outline-none placeholder:text-text-tertiary"
        />
      </label>
      <div className="flex rounded-lg bg-fill p-0.5" role="group" aria-label="보기">
        {VIEW_LABELS.map((v) => (
          <button
            key={v.key}
            type="button"
            aria-pressed={view === v.key}
            data-cal-view-switch={v.key}
            onClick={() => onView(v.key)}
            className={`rounded-md px-3 py-1 text-[13px] font-semibold ${view === v.key ? "bg-card text-text shadow-elevation-sm" : "text-text-secondary"}`}
          >
            {v.label}
          </button>
        ))}
      </div>
    </div>
  );
});
