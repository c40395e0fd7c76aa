"use client";
// The agenda: the 30 days from the current date, a row per day with items,
// all-day items first and then by start time.
import { format } from "date-fns";
import { ko } from "date-fns/locale";
import { memo } from "react";

import { AGENDA_DAYS, agendaDays, agendaTimeLabel, type CalendarItem } from "@/lib/calendar";
import { weekdayOf } from "@/lib/dates";

import { tintStyle, weekendClass } from "./item-style";

interface Props {
  current: string;
  items: readonly CalendarItem[];
  onClickEvent(item: CalendarItem): void;
}

const noon = (iso: string) => new Date(Number(iso.slice(0, 4)), Number(iso.slice(5, 7)) - 1, Number(iso.slice(8, 10)), 12);

export const AgendaView = memo(function AgendaView({ current, items, onClickEvent }: Props) {
  const days = agendaDays(items, current, AGENDA_DAYS);
  if (days.length === 0) {
    return (
      <div className="flex h-full flex-col items-center justify-center gap-1 p-8 text-center" data-cal-view="agenda">
        <p className="text-[15px] font-semibold text-text">예정된 일정이 없습니다</p>
        <p className="text-[13px] text-text-tertiary">{`앞으로 ${AGENDA_DAYS}일 동안 등록된 일정이 없습니다.`}</p>
      </div>
    );
  }
  return (
    <div className="h-full overflow-y-auto" data-cal-view="agenda">
      {days.map(({ date, items: dayItems }) => (
        <div key={date} className="flex gap-3 border-b border-line px-4 py-3" data-cal-agenda-day={date}>
          <div className="w-[92px] shrink-0">
            <div className="text-[12px] text-text-secondary">{format(noon(date), "M월 d일", { locale: ko })}</div>
            <div className={`text-[18px] font-bold ${weekendClass(weekdayOf(date) ?? 1) || "text-text"}`}>{format(noon(date), "EEE", { locale: ko })}</div>
          </div>
          <div className="flex min-w-0 flex-1 flex-col gap-1">
            {dayItems.map((item) => (
              <button
                key={item.id}
                type="button"
                onClick={() => onClickEvent(item)}
                className="flex min-w-0 items-center gap-3 rounded px-2 py-1.5 text-left text-[13px]"
                style={tintStyle(item.color, 3)}
              >
                <span className="w-12 shrink-0 text-[12px] font-semibold">{agendaTimeLabel(item)}</span>
                <span className="min-w-0 flex-1 truncate font-semibold text-text">{item.title}</span>
                {item.location ? <span className="shrink-0 text-[12px] text-text-secondary">{item.location}</span> : null}
              </button>
            ))}
          </div>
        </div>
      ))}
    </div>
  );
});
