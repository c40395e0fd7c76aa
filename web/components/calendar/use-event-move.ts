"use client";
// Dropping a dragged timed block: planMove decides what is written (a
// repeating event's other day is refused, its new time asked for), the row
// is updated, and the page's list takes the answered row.
import { useCallback } from "react";

import { EDITOR_TEXTS, MOVE_SERIES_QUESTION, planMove, type CalendarItem, type PastoralEventRow } from "@/lib/calendar";
import { updatePastoralEvent } from "@/lib/calendar/data";
import { useDb } from "@/components/common/db-provider";
import { confirmDialog, messageDialog } from "@/lib/dialogs";

export function useEventMove(mergeEvent: (row: PastoralEventRow) => void) {
  const db = useDb();
  return useCallback(
    async (item: CalendarItem, day: string, minute: number) => {
      const plan = planMove(item, day, minute);
      if (plan.error) return messageDialog(plan.error, { title: "일정 옮기기", kind: "warning" });
      if (!plan.data) return;
      if (plan.wholeSeries && !(await confirmDialog(MOVE_SERIES_QUESTION, { title: "일정 옮기기" }))) return;
      const id = String((item.raw as PastoralEventRow).id);
      const res = await updatePastoralEvent(db, id, plan.data);
      if (res.error) return messageDialog(EDITOR_TEXTS.updateFailed + res.error, { kind: "error" });
      if (res.data) mergeEvent(res.data as PastoralEventRow);
    },
    [db, mergeEvent],
  );
}
