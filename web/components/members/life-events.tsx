"use client";
// Life events (애경사) of the member: listed in every mode, added and deleted
// in edit mode.
import { Loader2, Trash2 } from "lucide-react";
import { useCallback, useState } from "react";

import { buttonClass } from "@/components/common/button";
import { compactControlClass } from "@/components/common/field";
import { useDb } from "@/components/common/db-provider";
import { createPersonEvent, deletePersonEvent, getPersonEvents } from "@/lib/members/data";
import type { PersonEventRow } from "@/lib/data/rows";
import { EVENT_TYPES, NEW_EVENT, eventBadge, eventEntryProblem, eventRecurringDefault, type NewEvent } from "@/lib/members";
import { DigitDateField } from "./digit-date-field";

export function useLifeEvents(personId: string | null | undefined) {
  const db = useDb();
  const [events, setEvents] = useState<PersonEventRow[]>([]);
  const [isEventsLoading, setLoading] = useState(false);
  const [newEvent, setNewEvent] = useState<NewEvent>(NEW_EVENT);

  const fetchEvents = useCallback(async () => {
    if (!personId) {
      setEvents([]);
      return;
    }
    setLoading(true);
    try {
      const res = await getPersonEvents(db, personId);
      if (!res.error) setEvents(res.data);
    } finally {
      setLoading(false);
    }
  }, [db, personId]);

  const handleAddEvent = useCallback(async () => {
    const problem = eventEntryProblem(personId, newEvent);
    if (problem) {
      window.alert(problem);
      return;
    }
    const res = await createPersonEvent(db, { ...newEvent, is_recurring: newEvent.is_recurring ? 1 : 0, person_id: personId! });
    if (res.error) {
      window.alert("기록 추가 중 오류가 발생했습니다.");
      return;
    }
    setNewEvent(NEW_EVENT);
    await fetchEvents();
  }, [db, personId, newEvent, fetchEvents]);

  const handleDeleteEvent = useCallback(
    async (id: string) => {
      if (!window.confirm("이 기록을 삭제하시겠습니까?")) return;
      const res = await deletePersonEvent(db, id);
      if (res.error) window.alert(`삭제하지 못했습니다.\n${res.error}`);
      await fetchEvents();
    },
    [db, fetchEvents],
  );

  return { events, setEvents, isEventsLoading, newEvent, setNewEvent, fetchEvents, handleAddEvent, handleDeleteEvent };
}

export function LifeEventsSection({
  isReadOnly,
  events,
  isLoading,
  newEvent,
  onNewEventChange,
  onAddEvent,
  onDeleteEvent,
}: {
  isReadOnly: boolean;
  events: PersonEventRow[];
  isLoading: boolean;
  newEvent: NewEvent;
  onNewEventChange: (e: NewEvent) => void;
  onAddEvent: () => void;
  onDeleteEvent: (id: string) => void;
}) {
  return (
    <section className="flex flex-col gap-2" data-life-events>
      <h3 className="text-[14px] font-bold">{" 특이사항 및 기념일 (애경사)"}</h3>
      {isLoading ? <Loader2 size={15} className="animate-spin" aria-hidden /> : null}
      {!isLoading && events.length === 0 ? <p className="text-[13px] text-text-tertiary">등록된 특이사항이나 기념일이 없습니다.</p> : null}
      <ul className="flex flex-col gap-1.5">
        {events.map((e) => (
          <li key={e.id} className="flex items-start justify-between gap-2 rounded-lg border border-line px-3 py-2 text-[13px]">
            <div>
              <span className="mr-1.5 rounded bg-fill px-1.5 py-0.5 text-[11px] font-semibold">{eventBadge(e.event_type)}</span>
              <b>{e.title}</b> <span className="text-text-secondary">{e.event_date}</span>
              {Number(e.is_recurring ?? 0) ? <span className="ml-1.5 rounded bg-brand-soft px-1.5 text-[11px]">매년 반복</span> : null}
              {e.description ? <p className="text-text-secondary">{e.description}</p> : null}
            </div>
            {!isReadOnly ? (
              <button type="button" aria-label="기록 삭제" onClick={() => onDeleteEvent(e.id)}>
                <Trash2 size={14} aria-hidden />
              </button>
            ) : null}
          </li>
        ))}
      </ul>
      {!isReadOnly ? (
        <div className="grid gap-2 rounded-lg bg-page-alt p-3 md:grid-cols-2">
          <select
            className={compactControlClass}
            aria-label="기록 종류"
            value={newEvent.event_type}
            onChange={(e) => onNewEventChange({ ...newEvent, event_type: e.target.value, is_recurring: eventRecurringDefault(e.target.value) })}
          >
            {EVENT_TYPES.map((t) => (
              <option key={t.type} value={t.type}>
                {t.label}
              </option>
            ))}
          </select>
          <DigitDateField size="sm" value={newEvent.event_date} onChange={(v) => onNewEventChange({ ...newEvent, event_date: v })} aria-label="기록 날짜" />
          <input className={compactControlClass} placeholder="제목 (예: 장남 결혼식)" value={newEvent.title} onChange={(e) => onNewEventChange({ ...newEvent, title: e.target.value })} />
          <input className={compactControlClass} placeholder="상세 설명 (선택)" value={newEvent.description} onChange={(e) => onNewEventChange({ ...newEvent, description: e.target.value })} />
          <label className="flex items-center gap-2 text-[13px]">
            <input type="checkbox" checked={newEvent.is_recurring} onChange={(e) => onNewEventChange({ ...newEvent, is_recurring: e.target.checked })} />
            매년 달력에 반복 표시
          </label>
          <button type="button" className={buttonClass("secondary", "compact")} onClick={onAddEvent}>
            추가
          </button>
        </div>
      ) : null}
    </section>
  );
}
