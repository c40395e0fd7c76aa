"use client";
// The home page's side column: the next seven days and the month's
// birthdays, each loading on its own with placeholder bars meanwhile.
import { Cake } from "lucide-react";
import Link from "next/link";

import { todayIso } from "@/lib/dates";
import { loadMonthBirthdays, loadWeekSchedule } from "@/lib/home/load";
import { offsetText, type ScheduleTone } from "@/lib/home/rules";
import { useHomeCard } from "@/components/home/use-home-card";

const TONE_BAR: Readonly<Record<ScheduleTone, string>> = {
  blue: "bg-brand",
  emerald: "bg-success",
  violet: "bg-violet",
  rose: "bg-birthday",
};

export const CARD = "rounded-2xl border border-line bg-card p-4";

export function Placeholder({ rows }: { rows: number }) {
  return (
    <div className="flex flex-col gap-2" aria-hidden data-placeholder>
      {Array.from({ length: rows }, (_, i) => (
        <div key={i} className="h-4 animate-pulse rounded bg-fill" />
      ))}
    </div>
  );
}

export function WeekScheduleCard() {
  const days = useHomeCard(loadWeekSchedule, "week");
  const today = todayIso();
  return (
    <section aria-label="이번 주 일정" className="flex flex-col gap-2" data-week-schedule>
      <div className="flex items-center justify-between">
        <h2 className="text-[15px] font-bold text-text">이번 주 일정</h2>
        <Link prefetch={false} href="/dashboard/admin/schedule" className="text-[12px] font-semibold text-brand">
          전체 일정
        </Link>
      </div>
      <div className={CARD}>
        {days === null ? (
          <Placeholder rows={4} />
        ) : (
          <ul className="flex flex-col gap-2">
            {days.map((d) => (
              <li key={d.isoDate} className="flex gap-3 text-[13px]" data-day={d.isoDate}>
                <div className="w-9 shrink-0 text-center">
                  <div className="text-[11px] text-text-tertiary">{d.day}</div>
                  <div className={d.isoDate === today ? "font-bold text-brand" : "font-semibold text-text"}>{d.date}</div>
                </div>
                <ul className="flex min-w-0 flex-1 flex-col gap-1">
                  {d.items.map((item, i) => (
                    <li key={i} className="flex items-start gap-2" data-schedule-item>
                      <span className={`mt-1 h-3 w-1 shrink-0 rounded ${TONE_BAR[item.tone]}`} aria-hidden />
                      <span className="min-w-0 flex-1 break-keep text-text">{item.label}</span>
                      <span className="shrink-0 text-[12px] text-text-tertiary">{item.time}</span>
                    </li>
                  ))}
                </ul>
              </li>
            ))}
          </ul>
        )}
      </div>
    </section>
  );
}

export function MonthBirthdaysCard() {
  const card = useHomeCard(loadMonthBirthdays, "birthdays");
  const month = card?.month ?? new Date().getMonth() + 1;
  return (
    <section aria-label={`${month}월 생일자`} className={CARD} data-month-birthdays>
      <div className="mb-2 flex items-center justify-between gap-2">
        <h2 className="flex items-center gap-1.5 text-[14px] font-bold text-text">
          <Cake size={15} className="text-birthday" aria-hidden />
          {month}월 생일자
          {card ? <span className="rounded-full bg-birthday-soft px-2 text-[11px] text-birthday">{card.total}명</span> : null}
        </h2>
        <Link prefetch={false} href="/dashboard/people?view=birthdays" className="text-[12px] font-semibold text-brand">
          전체 보기
        </Link>
      </div>
      {card === null ? (
        <Placeholder rows={3} />
      ) : card.total === 0 ? (
        <p className="text-[13px] text-text-tertiary">{month}월 생일자가 없습니다.</p>
      ) : (
        <ul className="flex flex-col gap-1.5 text-[13px]">
          {card.shown.map((b, i) => (
            <li
              key={`${b.date}-${i}`}
              className={`flex justify-between gap-2 rounded-md px-1 ${b.offset === 0 ? "bg-birthday-soft font-semibold" : ""}`}
              data-birthday-row
            >
              <span className={b.offset < 0 ? "text-text-tertiary" : "text-text"}>
                {b.name}
                {b.role ? ` ${b.role}` : ""}
              </span>
              <span className="shrink-0 text-text-secondary">
                {Number(b.date.slice(8, 10))}일 · {offsetText(b.offset)}
                {b.lunarLabel ? ` (${b.lunarLabel})` : ""}
              </span>
            </li>
          ))}
        </ul>
      )}
      {card && card.more > 0 ? <p className="mt-2 text-[12px] text-text-tertiary">외 {card.more}명 · 전체 보기에서 모두 볼 수 있습니다</p> : null}
    </section>
  );
}
