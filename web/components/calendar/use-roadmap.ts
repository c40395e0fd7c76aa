"use client";
// The yearly roadmap's data: the shown year's rows (reloaded on mount, on a
// year change and on "rasu:calendar-changed"), adding and deleting a row,
// the liturgical set-up and the carry-over from last year. The set-up and
// the carry-over each write in one transaction and stop with an error when
// their read fails; failures are shown, never swallowed.
import { useCallback, useEffect, useState } from "react";

import { carryOverConfirmText, carryOverDoneText, DELETE_CONFIRM, NOTHING_TO_COPY, roadmapAddRow, roadmapYearRows, SETUP_ALL_PRESENT, type RoadmapAddForm } from "@/lib/calendar";
import { copyLastYearEvents, createPastoralEvent, deletePastoralEvent, getPastoralEvents, seedLiturgicalDays } from "@/lib/calendar/data";
import { useDb } from "@/components/common/db-provider";
import type { PastoralEventRow } from "@/lib/data/rows";
import { confirmDialog, messageDialog } from "@/lib/dialogs";

import { CALENDAR_CHANGED_EVENT } from "./use-calendar-data";

const fail = (text: string) => messageDialog(text, { title: "연간 로드맵", kind: "error" });

export function useRoadmap() {
  const db = useDb();
  const [year, setYear] = useState(() => new Date().getFullYear());
  const [rows, setRows] = useState<PastoralEventRow[]>([]);
  const [loading, setLoading] = useState(true);
  const [copying, setCopying] = useState(false);

  const load = useCallback(async () => {
    const res = await getPastoralEvents(db);
    if (!res.error) setRows(roadmapYearRows(res.data, year));
    else void fail(`일정을 불러오지 못했습니다: ${res.error}`);
    setLoading(false);
  }, [db, year]);

  const reload = useCallback(async () => {
    setLoading(true);
    await load();
  }, [load]);

  useEffect(() => {
    void load();
    const onChanged = () => void load();
    window.addEventListener(CALENDAR_CHANGED_EVENT, onChanged);
    return () => window.removeEventListener(CALENDAR_CHANGED_EVENT, onChanged);
  }, [load]);

  const changeYear = useCallback((delta: number) => {
    setLoading(true);
    setYear((y) => y + delta);
  }, []);

  /** True when the event was stored (the dialog then closes). */
  const add = useCallback(
    async (form: RoadmapAddForm): Promise<boolean> => {
      const row = roadmapAddRow(form);
      if (!row) return false;
      setLoading(true);
      const res = await createPastoralEvent(db, row as never);
      setLoading(false);
      if (res.error) {
        void fail(`추가 실패: ${res.error}`);
        return false;
      }
      await reload();
      return true;
    },
    [db, reload],
  );

  const remove = useCallback(
    async (id: string | number) => {
      if (!(await confirmDialog(DELETE_CONFIRM, { title: "일정 삭제" }))) return;
      const res = await deletePastoralEvent(db, String(id));
      if (res.error) void fail(`삭제 실패: ${res.error}`);
      await reload();
    },
    [db, reload],
  );

  const seed = useCallback(async () => {
    setLoading(true);
    const res = await seedLiturgicalDays(db, year);
    setLoading(false);
    if (res.error) return fail(res.error);
    if (res.data?.added === 0) return messageDialog(SETUP_ALL_PRESENT, { title: "연간 로드맵" });
    await reload();
  }, [db, year, reload]);

  const copy = useCallback(async () => {
    if (!(await confirmDialog(carryOverConfirmText(year), { title: "작년 일정 복사" }))) return;
    setCopying(true);
    const res = await copyLastYearEvents(db, year);
    setCopying(false);
    if (res.error) return fail(res.error);
    if (res.data?.added === 0) return messageDialog(NOTHING_TO_COPY, { title: "연간 로드맵" });
    await reload();
    await messageDialog(carryOverDoneText(res.data?.added ?? 0), { title: "연간 로드맵" });
  }, [db, year, reload]);

  return { year, changeYear, rows, loading, copying, add, remove, seed, copy };
}
