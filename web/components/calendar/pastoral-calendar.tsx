"use client";
// The calendar tab: the page state (current date, view, source switches,
// search text), the sidebar, the header and one of the four views, and the
// event editor. Items are rebuilt only when a list or the range changes,
// and only those touching the range (the views draw nothing else), so a
// month switch handles one month of a large register's birthdays; they are
// filtered only when the items, the switches or the query change.
import { useCallback, useEffect, useMemo, useState } from "react";

import {
  buildItemsInRange,
  dragEventForm,
  eventFormFromItem,
  filterCalendarItems,
  initialSourceSwitches,
  newEventForm,
  stepDate,
  visibleRange,
  type CalendarItem,
  type CalendarSource,
  type CalendarView,
  type ShortcutAction,
} from "@/lib/calendar";
import { todayIso } from "@/lib/dates";

import { AgendaView } from "./agenda-view";
import { CalendarHeader } from "./calendar-header";
import { CalendarSidebar } from "./calendar-sidebar";
import { EventEditor } from "./event-editor";
import { MonthView } from "./month-view";
import { TimeGridView } from "./time-grid-view";
import { useCalendarData } from "./use-calendar-data";
import { useCalendarMember } from "./use-calendar-member";
import { PersonEditor } from "@/components/members/person-editor";
import { useCalendarShortcuts } from "./use-calendar-shortcuts";
import { useEventEditor } from "./use-event-editor";

export function PastoralCalendar({ openNew = false }: { openNew?: boolean }) {
  const [current, setCurrent] = useState(() => todayIso());
  const [view, setView] = useState<CalendarView>("month");
  const [switches, setSwitches] = useState(initialSourceSwitches);
  const [query, setQuery] = useState("");
  const data = useCalendarData();
  const person = useCalendarMember();
  const editor = useEventEditor(data);
  const today = todayIso();
  const openForm = editor.open;

  useEffect(() => {
    if (openNew) editor.open(newEventForm(todayIso()));
    // Only on arrival.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const range = visibleRange(view, current);
  const from = range?.from ?? current;
  const to = range?.to ?? current;
  const items = useMemo(
    () => buildItemsInRange(data.pastoral, data.lifeEvents, data.birthdays, { from, to }),
    [data.pastoral, data.lifeEvents, data.birthdays, from, to],
  );
  const shown = useMemo(() => filterCalendarItems(items, switches, query), [items, switches, query]);

  useCalendarShortcuts(editor.form !== null, (action: ShortcutAction) => {
    if (action === "today") setCurrent(todayIso());
    else setView(action);
  });

  const toggle = useCallback((source: CalendarSource) => setSwitches((s) => ({ ...s, [source]: !s[source] })), []);
  const onClickEvent = useCallback(
    (item: CalendarItem) => {
      if (item.source === "pastoral") openForm(eventFormFromItem(item));
      else if (item.source === "liturgical" || item.source === "lectionary") {
        setCurrent(item.startDate);
        setView("day");
      }
      else if (item.source === "person" || item.source === "birthday") {
        const raw = item.raw as { id?: unknown; person_id?: unknown };
        const memberId = item.source === "person" ? raw.person_id : raw.id;
        if (memberId !== null && memberId !== undefined && memberId !== "") void person.openPerson(String(memberId));
      }
    },
    [openForm, person],
  );
  const onMonthDay = useCallback((date: string) => openForm(newEventForm(date)), [openForm]);
  const onWeekDay = useCallback(
    (date: string) => {
      if (view === "week") {
        setCurrent(date);
        setView("day");
      }
    },
    [view],
  );
  const onCreateAt = useCallback((date: string, start: string, end: string) => openForm(dragEventForm(date, start, end)), [openForm]);

  return (
    <div className="flex h-[calc(100vh-12rem)] min-h-[600px] overflow-hidden rounded-2xl border border-line bg-card" data-pastoral-calendar data-cal-loaded={data.loaded ? "true" : "false"}>
      <CalendarSidebar current={current} today={today} setCurrent={setCurrent} switches={switches} toggle={toggle} onNew={() => editor.open(newEventForm(current))} />
      <div className="flex min-w-0 flex-1 flex-col">
        <CalendarHeader
          view={view}
          current={current}
          query={query}
          onToday={() => setCurrent(todayIso())}
          onStep={(d) => setCurrent((c) => stepDate(view, c, d))}
          onQuery={setQuery}
          onView={setView}
        />
        {data.loadError ? <p className="border-b border-line bg-danger-soft px-3 py-1.5 text-[12px] text-danger">{`일정을 불러오지 못했습니다: ${data.loadError}`}</p> : null}
        <div className="min-h-0 flex-1">
          {view === "month" ? <MonthView current={current} today={today} items={shown} onClickDay={onMonthDay} onClickEvent={onClickEvent} /> : null}
          {view === "week" || view === "day" ? (
            <TimeGridView current={current} items={shown} singleDay={view === "day"} onClickDay={onWeekDay} onClickEvent={onClickEvent} onCreateAt={onCreateAt} />
          ) : null}
          {view === "agenda" ? <AgendaView current={current} items={shown} onClickEvent={onClickEvent} /> : null}
        </div>
      </div>
      {editor.form ? (
        <EventEditor
          form={editor.form}
          busy={editor.busy}
          onChange={editor.change}
          onSubmit={() => void editor.save()}
          onClose={editor.close}
          onDelete={editor.form.id !== undefined ? () => void editor.remove() : undefined}
          onDeleteOccurrence={editor.form.id !== undefined ? () => void editor.removeOccurrence() : undefined}
        />
      ) : null}
      <PersonEditor
        isOpen={person.person !== null}
        onClose={person.close}
        person={person.person}
        mode="view"
        onModeChange={() => {}}
        onSave={person.save}
      />
    </div>
  );
}
