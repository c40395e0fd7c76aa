"use client";
// The calendar tab's data lists: pastoral events, life events and birthday
// members, read at once on mount. A failed read keeps its list (empty after
// a failed first load); the page's own writes patch the pastoral list in
// place. The window event "rasu:calendar-changed" (sent after an event or a
// member was saved elsewhere) reads the events and the birthday list again,
// so a member's changed birth date shows without leaving the page.
import { useCallback, useEffect, useState } from "react";

import type { BirthdayMemberRow, LifeEventRow, PastoralEventRow } from "@/lib/calendar";
import { getCalendarSourceLists, getPastoralEvents } from "@/lib/calendar/data";
import { getMembersWithBirthdays } from "@/lib/members/data";
import { useDb } from "@/components/common/db-provider";
import { useLatestLoad } from "@/components/common/use-latest-load";

import { CALENDAR_CHANGED_EVENT } from "./calendar-changed";

export { CALENDAR_CHANGED_EVENT };

export interface CalendarData {
  pastoral: PastoralEventRow[];
  lifeEvents: LifeEventRow[];
  birthdays: BirthdayMemberRow[];
  loaded: boolean;
  /** The last failed read's text, shown once above the calendar. */
  loadError: string | null;
  appendEvent(row: PastoralEventRow): void;
  mergeEvent(row: PastoralEventRow): void;
  removeEvent(id: string | number): void;
}

export function useCalendarData(): CalendarData {
  const db = useDb();
  const [pastoral, setPastoral] = useState<PastoralEventRow[]>([]);
  const [lifeEvents, setLifeEvents] = useState<LifeEventRow[]>([]);
  const [birthdays, setBirthdays] = useState<BirthdayMemberRow[]>([]);
  const [loaded, setLoaded] = useState(false);
  const [loadError, setLoadError] = useState<string | null>(null);
  const latest = useLatestLoad();

  useEffect(() => {
    // One ticket for this database's reads, the first and those after each change.
    const isLatest = latest();
    void getCalendarSourceLists(db).then((lists) => {
      if (!isLatest()) return;
      if (!lists.pastoral.error) setPastoral(lists.pastoral.data);
      if (!lists.lifeEvents.error) setLifeEvents(lists.lifeEvents.data);
      if (!lists.birthdays.error) setBirthdays(lists.birthdays.data);
      setLoadError(lists.pastoral.error ?? lists.lifeEvents.error ?? lists.birthdays.error);
      setLoaded(true);
    });
    const onChanged = () => {
      void getPastoralEvents(db).then((res) => {
        if (isLatest() && !res.error) setPastoral(res.data);
      });
      void getMembersWithBirthdays(db).then((res) => {
        if (isLatest() && !res.error) setBirthdays(res.data);
      });
    };
    window.addEventListener(CALENDAR_CHANGED_EVENT, onChanged);
    return () => window.removeEventListener(CALENDAR_CHANGED_EVENT, onChanged);
  }, [db, latest]);

  const appendEvent = useCallback((row: PastoralEventRow) => setPastoral((list) => [...list, row]), []);
  const mergeEvent = useCallback(
    (row: PastoralEventRow) => setPastoral((list) => list.map((e) => (String(e.id) === String(row.id) ? { ...e, ...row } : e))),
    [],
  );
  const removeEvent = useCallback((id: string | number) => setPastoral((list) => list.filter((e) => String(e.id) !== String(id))), []);

  return { pastoral, lifeEvents, birthdays, loaded, loadError, appendEvent, mergeEvent, removeEvent };
}
