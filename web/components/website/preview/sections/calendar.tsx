"use client";
// One month of church life from the hosted service: church events, members'
// birthdays (by the shared birthday rule) and family events, with a side
// panel for a chosen day. Opens on May 2026, whatever today is.
import { addMonths, format, isSameMonth, isToday, subMonths } from "date-fns";
import { ko } from "date-fns/locale";
import { Cake, CalendarDays, ChevronLeft, ChevronRight, X } from "lucide-react";
import { useState, useSyncExternalStore } from "react";
import { createPortal } from "react-dom";

import type { Row } from "@/lib/website/hosted-client";
import { textOr, tint } from "@/lib/website/rules";
import {
  birthdayChip,
  birthdaysOn,
  CALENDAR_START,
  churchEventsOn,
  DEFAULT_EVENT_COLOR,
  familyEventName,
  familyEventsOn,
  familyEventStyle,
  isoDay,
  monthWeeks,
} from "@/lib/website/widgets";

import { cardTone, Reveal, RevealItem, SectionBody, SectionHeading, sectionTone, str, type SectionProps } from "../section-kit";
import { useSiteRead } from "../use-site-read";

const WEEKDAYS = ["일", "월", "화", "수", "목", "금", "토"];

interface Lists {
  events: Row[];
  family: Row[];
  people: Row[];
}

function DayPanel({ day, lists, dark, onClose }: { day: Date; lists: Lists; dark: boolean; onClose: () => void }) {
  const iso = isoDay(day);
  const events = churchEventsOn(lists.events, iso);
  const family = familyEventsOn(lists.family, iso);
  const birthdays = birthdaysOn(lists.people, iso);
  const t = cardTone(dark);
  return createPortal(
    <div className="fixed inset-0 z-[100]" data-day-panel>
      <div className="absolute inset-0 bg-black/40 backdrop-blur-sm" onClick={onClose} />
      <aside className={`absolute top-0 right-0 h-full w-full overflow-y-auto p-6 shadow-2xl sm:w-[380px] ${dark ? "bg-zinc-900 text-white" : "bg-white text-zinc-900"}`}>
        <div className="mb-6 flex items-center gap-2">
          <CalendarDays size={20} aria-hidden />
          <h3 className="text-lg font-bold">{format(day, "M월 d일", { locale: ko })}</h3>
          <span className={t.muted}>{format(day, "EEEE", { locale: ko })}</span>
          <button type="button" aria-label="닫기" onClick={onClose} className="ml-auto rounded p-1">
            <X size={18} aria-hidden />
          </button>
        </div>
        <section className="mb-6">
          <h4 className="mb-2 text-sm font-semibold">주요 목회/사역 일정</h4>
          {events.length === 0 ? (
            <p className={`text-sm ${t.muted}`}>해당 날짜에 등록된 연간 목회 행사가 없습니다.</p>
          ) : (
            events.map((e, i) => {
              const color = textOr(e.color, DEFAULT_EVENT_COLOR);
              return (
                <div key={str(e.id) || i} className="mb-2 flex items-center gap-2 rounded-lg border p-3" style={{ background: tint(color, "15"), borderColor: tint(color, "30") }}>
                  <span className="h-5 w-1 rounded" style={{ background: color }} />
                  <span className="font-medium">{str(e.title)}</span>
                </div>
              );
            })
          )}
        </section>
        <section className="mb-6">
          <h4 className="mb-2 text-sm font-semibold">성도 특이사항 및 기념일</h4>
          {family.length === 0 ? (
            <p className={`text-sm ${t.muted}`}>해당 날짜에 등록된 성도 특이사항이 없습니다.</p>
          ) : (
            family.map((e, i) => {
              const style = familyEventStyle(e.event_type);
              return (
                <div key={str(e.id) || i} className="mb-2 flex items-center gap-3 rounded-lg border p-3" style={dark ? { background: "#27272a", borderColor: "#3f3f46" } : { borderColor: style.border }}>
                  <span className="flex h-9 w-9 items-center justify-center rounded-lg text-lg" style={dark ? undefined : { background: style.background }}>{style.emoji}</span>
                  <div>
                    <p className="font-medium">{familyEventName(e)} 성도</p>
                    <p className={`text-sm ${t.muted}`}>{str(e.title)}</p>
                  </div>
                </div>
              );
            })
          )}
        </section>
        <section>
          <h4 className="mb-2 text-sm font-semibold">교적 일정</h4>
          {birthdays.length === 0 ? (
            <p className={`text-sm ${t.muted}`}>해당 날짜에 등록된 성도 일정이 없습니다.</p>
          ) : (
            <>
              <p className="mb-2 text-sm font-medium">오늘 생일자 ({birthdays.length}명)</p>
              {birthdays.map((p, i) => (
                <div key={str(p.id) || i} className="mb-2 flex items-center gap-3 rounded-lg border border-rose-100 p-3">
                  <span className="flex h-9 w-9 items-center justify-center rounded-full bg-rose-100 font-bold text-rose-600">{str(p.name).charAt(0)}</span>
                  <div>
                    <p className="font-medium">{str(p.name)} 성도님</p>
                    <p className={`text-sm ${t.muted}`}>축하 메시지를 보내보세요! {"\u{1F389}"}</p>
                  </div>
                </div>
              ))}
            </>
          )}
        </section>
      </aside>
    </div>,
    document.body,
  );
}

const noSubscription = () => () => {};

export function CalendarSection({ content, settings, siteKey }: SectionProps) {
  const tone = sectionTone(settings, { background: "#ffffff", text: "#09090b" });
  const t = cardTone(tone.dark);
  // False while the exported page is hydrated, true in the browser after it.
  const mounted = useSyncExternalStore(noSubscription, () => true, () => false);
  const [month, setMonth] = useState(CALENDAR_START);
  const [chosen, setChosen] = useState<Date | null>(null);
  const { data: lists } = useSiteRead(
    siteKey,
    async (c) => {
      const [events, family, people] = await Promise.all([c.getChurchEvents(), c.getFamilyEvents(), c.getBirthdayPeople()]);
      return { events: events.data, family: family.data, people: people.data };
    },
    { events: [], family: [], people: [] } as Lists,
  );

  if (!mounted) {
    return (
      <div className="flex h-[500px] w-full flex-col items-center justify-center gap-3" style={{ background: tone.background, color: tone.text }}>
        <CalendarDays size={32} className="animate-bounce" aria-hidden />
        <p>일정을 불러오는 중...</p>
      </div>
    );
  }

  const chip = tone.dark ? "bg-white/10 text-white" : "";
  return (
    <div className="w-full" style={{ background: tone.background, color: tone.text }} data-calendar-widget>
      <SectionBody>
        <Reveal>
          <SectionHeading title={textOr(content.title, "교회 일정")} subtitle={content.subtitle} muted={t.muted} />
          <RevealItem className={`rounded-2xl p-4 md:p-6 ${t.card}`}>
            <div className="mb-4 flex items-center gap-2">
              <h3 className="text-xl font-bold" data-calendar-month>{format(month, "yyyy년 M월", { locale: ko })}</h3>
              <button type="button" onClick={() => setMonth(new Date())} className={`ml-auto rounded-lg border px-3 py-1 text-sm ${t.border}`}>
                오늘
              </button>
              <button type="button" aria-label="이전 달" onClick={() => setMonth((m) => subMonths(m, 1))} className="rounded p-1">
                <ChevronLeft size={18} aria-hidden />
              </button>
              <button type="button" aria-label="다음 달" onClick={() => setMonth((m) => addMonths(m, 1))} className="rounded p-1">
                <ChevronRight size={18} aria-hidden />
              </button>
            </div>
            <div className="grid grid-cols-7 text-center text-sm font-semibold">
              {WEEKDAYS.map((d, i) => (
                <div key={d} className={`py-2 ${i === 0 ? "text-red-500" : i === 6 ? "text-blue-500" : ""}`}>{d}</div>
              ))}
            </div>
            {monthWeeks(month).map((week, w) => (
              <div key={w} className="grid grid-cols-7 gap-1">
                {week.map((day) => {
                  const inMonth = isSameMonth(day, month);
                  const iso = isoDay(day);
                  const weekday = day.getDay();
                  const today = isToday(day);
                  const selected = chosen !== null && isoDay(chosen) === iso;
                  if (!inMonth) {
                    return <div key={iso} className="min-h-20 rounded-lg p-1 text-left text-xs opacity-30">{day.getDate()}</div>;
                  }
                  const events = churchEventsOn(lists.events, iso);
                  const birthdays = birthdaysOn(lists.people, iso);
                  const family = familyEventsOn(lists.family, iso);
                  const ring = selected ? (tone.dark ? "ring-2 ring-white" : "ring-2 ring-zinc-900") : today ? "ring-2 ring-blue-500" : "";
                  return (
                    <button type="button" key={iso} onClick={() => setChosen(day)} className={`min-h-20 overflow-hidden rounded-lg p-1 text-left text-xs ${ring}`} data-day={iso}>
                      <span className={`inline-flex h-6 w-6 items-center justify-center rounded-full ${today ? "bg-blue-500 text-white" : weekday === 0 ? "text-red-500" : weekday === 6 ? "text-blue-500" : ""}`}>
                        {day.getDate()}
                      </span>
                      {events.map((e, i) => (
                        <span key={str(e.id) || i} className="mt-0.5 block truncate rounded px-1 text-white" style={{ background: textOr(e.color, DEFAULT_EVENT_COLOR) }}>
                          {str(e.title)}
                        </span>
                      ))}
                      {birthdays.length > 0 ? (
                        <span className={`mt-0.5 flex items-center gap-0.5 truncate rounded px-1 ${chip || "bg-rose-100 text-rose-700"}`}>
                          <Cake size={10} aria-hidden /> {birthdayChip(birthdays)}
                        </span>
                      ) : null}
                      {family.map((e, i) => {
                        const style = familyEventStyle(e.event_type);
                        return (
                          <span key={str(e.id) || i} className={`mt-0.5 block truncate rounded border px-1 ${chip}`} style={tone.dark ? undefined : { background: style.background, color: style.color, borderColor: style.border }}>
                            {style.emoji} {familyEventName(e)} {str(e.title)}
                          </span>
                        );
                      })}
                    </button>
                  );
                })}
              </div>
            ))}
          </RevealItem>
        </Reveal>
      </SectionBody>
      {chosen ? <DayPanel day={chosen} lists={lists} dark={tone.dark} onClose={() => setChosen(null)} /> : null}
    </div>
  );
}
