"use client";
// The event editor's form and its writes: open a form, save it (create or
// update), delete the event, or remove the opened occurrence from its
// series. The page's pastoral list changes only after a successful answer;
// a failed write alerts with the data service's text and keeps the dialog
// open. Removing an occurrence writes only the rule stored in the row
// (never the form's unsaved repeat controls).
import { useCallback, useState } from "react";

import { EDITOR_TEXTS, eventRowValues, occurrenceDeleteQuestion, validateEventForm, type EventForm, type PastoralEventRow } from "@/lib/calendar";
import { createPastoralEvent, deletePastoralEvent, deletePastoralOccurrence, updatePastoralEvent } from "@/lib/calendar/data";
import { useDb } from "@/components/common/db-provider";
import { confirmDialog, messageDialog } from "@/lib/dialogs";

import type { CalendarData } from "./use-calendar-data";

export interface EventEditorState {
  form: EventForm | null;
  busy: boolean;
  open(form: EventForm): void;
  change(form: EventForm): void;
  close(): void;
  save(): Promise<void>;
  remove(): Promise<void>;
  removeOccurrence(): Promise<void>;
}

export function useEventEditor(data: CalendarData): EventEditorState {
  const db = useDb();
  const [form, setForm] = useState<EventForm | null>(null);
  const [busy, setBusy] = useState(false);
  const close = useCallback(() => setForm(null), []);

  const save = useCallback(async () => {
    if (!form || busy) return;
    const invalid = validateEventForm(form);
    if (invalid) return messageDialog(invalid, { title: "입력 확인", kind: "warning" });
    setBusy(true);
    try {
      if (form.id !== undefined) {
        const stored = data.pastoral.find((e) => String(e.id) === String(form.id)) ?? null;
        const res = await updatePastoralEvent(db, String(form.id), eventRowValues(form, stored) as never);
        if (res.error) return messageDialog(EDITOR_TEXTS.updateFailed + res.error, { kind: "error" });
        if (res.data) data.mergeEvent(res.data as PastoralEventRow);
      } else {
        const res = await createPastoralEvent(db, eventRowValues(form) as never);
        if (res.error) return messageDialog(EDITOR_TEXTS.createFailed + res.error, { kind: "error" });
        if (res.data) data.appendEvent(res.data as PastoralEventRow);
      }
      setForm(null);
    } finally {
      setBusy(false);
    }
  }, [form, busy, data, db]);

  const remove = useCallback(async () => {
    if (!form || form.id === undefined || busy) return;
    if (!(await confirmDialog(EDITOR_TEXTS.deleteQuestion, { title: EDITOR_TEXTS.deleteTitle }))) return;
    setBusy(true);
    try {
      const res = await deletePastoralEvent(db, String(form.id));
      if (res.error) return messageDialog(EDITOR_TEXTS.deleteFailed + res.error, { kind: "error" });
      data.removeEvent(form.id);
      setForm(null);
    } finally {
      setBusy(false);
    }
  }, [form, busy, data, db]);

  const removeOccurrence = useCallback(async () => {
    const date = form?.occurrence_date;
    if (!form || form.id === undefined || !form.recurrence || !date || busy) return;
    if (!(await confirmDialog(occurrenceDeleteQuestion(date), { title: EDITOR_TEXTS.occurrenceTitle }))) return;
    setBusy(true);
    try {
      const res = await deletePastoralOccurrence(db, String(form.id), date);
      if (res.error) return messageDialog(EDITOR_TEXTS.deleteFailed + res.error, { kind: "error" });
      if (res.data) data.mergeEvent(res.data as PastoralEventRow);
      setForm(null);
    } finally {
      setBusy(false);
    }
  }, [form, busy, data, db]);

  return { form, busy, open: setForm, change: setForm, close, save, remove, removeOccurrence };
}
