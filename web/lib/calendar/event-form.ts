// The event editor's working copy (EventForm) and its rules: the forms it
// opens with, how each control changes the form, the checks before a save,
// the values a save stores, and the texts of its buttons and questions.
// Pure; the editor component draws the form and the page does the writes.
//
// Two rules protect what is stored:
// - Saving an existing row keeps its `event_type` and `is_major_event`, so a
//   liturgical day or a major event of the yearly roadmap edited here stays
//   one. Only a new event is written as type "event", not major.
// - Removing one occurrence changes only the rule stored in the row
//   (excludeOccurrence in ./recurrence): unsaved changes of the repeat
//   controls are never written by it.
import { dayNumberOf, weekdayOf } from "../dates";
import { PASTORAL_COLOR, readFlag, type CalendarItem, type PastoralEventRow } from "./items";
import {
  describeRecurrence,
  excludeOccurrence,
  normalizeRecurrence,
  parseRecurrence,
  type MonthlyMode,
  type Recurrence,
  type RecurrenceFreq,
} from "./recurrence";

export type CategoryKey = "worship" | "meeting" | "visit" | "education" | "mission" | "general";

export const EVENT_CATEGORIES: readonly { key: CategoryKey; label: string; color: string }[] = [
  { key: "worship", label: "예배·기도회", color: "#3366FF" },
  { key: "meeting", label: "회의·당회", color: "#534AB7" },
  { key: "visit", label: "심방", color: "#13A452" },
  { key: "education", label: "교육·훈련", color: "#0CB9C9" },
  { key: "mission", label: "선교·봉사", color: "#FF970F" },
  { key: "general", label: "기타", color: "#878A93" },
];

export type RepeatChoice = "none" | RecurrenceFreq;

export const REPEAT_CHOICES: readonly { key: RepeatChoice; label: string }[] = [
  { key: "none", label: "반복 안 함" },
  { key: "daily", label: "매일" },
  { key: "weekly", label: "매주" },
  { key: "monthly", label: "매월" },
  { key: "yearly", label: "매년" },
];

export interface EventForm {
  id?: string | number;
  title: string;
  start_date: string;
  end_date: string;
  is_all_day: boolean;
  /** Kept in the form also while the event is all-day. */
  start_time: string;
  end_time: string;
  location: string;
  category: string;
  color: string;
  recurrence: Recurrence | null;
  /** The clicked occurrence's start date, only when one was opened. */
  occurrence_date?: string;
}

/** A new event on `date`: all day, 09:00–10:00 kept for later, category "기타" in the pastoral blue. */
export function newEventForm(date: string): EventForm {
  return {
    title: "",
    start_date: date,
    end_date: date,
    is_all_day: true,
    start_time: "09:00",
    end_time: "10:00",
    location: "",
    category: "general",
    color: PASTORAL_COLOR,
    recurrence: null,
  };
}

/** A new timed event from a drag in the time grid. */
export function dragEventForm(date: string, startTime: string, endTime: string): EventForm {
  return { ...newEventForm(date), is_all_day: false, start_time: startTime, end_time: endTime };
}

/** The form of a pastoral item: the row's own dates (not the occurrence's) and the clicked occurrence. */
export function eventFormFromItem(item: CalendarItem): EventForm {
  const row = item.raw as PastoralEventRow;
  const form: EventForm = {
    id: row.id,
    title: row.title ?? "",
    start_date: row.start_date ?? "",
    end_date: row.end_date ?? "",
    is_all_day: readFlag(row.is_all_day, true),
    start_time: row.start_time || "09:00",
    end_time: row.end_time || "10:00",
    location: row.location ?? "",
    category: row.category || "general",
    color: row.color || PASTORAL_COLOR,
    recurrence: parseRecurrence(row.recurrence),
  };
  if (item.occurrenceDate) form.occurrence_date = item.occurrenceDate;
  return form;
}

/** A new start date; the end date moves along when it would lie before it. */
export function withStartDate(form: EventForm, date: string): EventForm {
  return { ...form, start_date: date, end_date: date > form.end_date ? date : form.end_date };
}

/** The category and its colour. */
export function withCategory(form: EventForm, key: CategoryKey): EventForm {
  const category = EVENT_CATEGORIES.find((c) => c.key === key);
  return category ? { ...form, category: category.key, color: category.color } : form;
}

/** The repeat select's value. */
export function repeatChoiceOf(form: EventForm): RepeatChoice {
  return form.recurrence ? form.recurrence.freq : "none";
}

/**
 * A new repeat choice: "none" clears the rule; any other builds a new one
 * that keeps the old weekdays (weekly; else the start's weekday), monthly
 * mode (monthly; else "date"), end and exclusions.
 */
export function withRepeatChoice(form: EventForm, choice: RepeatChoice): EventForm {
  if (choice === "none") return { ...form, recurrence: null };
  const old = form.recurrence;
  const rule: Recurrence = {
    freq: choice,
    monthly: choice === "monthly" ? (old?.monthly ?? "date") : "date",
    until: old?.until ?? null,
    exdates: old?.exdates ?? [],
  };
  if (choice === "weekly") {
    const startWeekday = weekdayOf(form.start_date);
    rule.weekdays = old?.weekdays && old.weekdays.length > 0 ? [...old.weekdays] : startWeekday === null ? [] : [startWeekday];
  }
  return { ...form, recurrence: rule };
}

/** The pressed weekday toggles: the rule's weekdays, or the start's weekday. */
export function pressedWeekdays(form: EventForm): number[] {
  const own = form.recurrence?.weekdays ?? [];
  if (own.length > 0) return own;
  const w = weekdayOf(form.start_date);
  return w === null ? [] : [w];
}

/** A click on a weekday toggle; one that would leave no day pressed changes nothing. */
export function toggleWeekday(form: EventForm, weekday: number): EventForm {
  if (!form.recurrence) return form;
  const pressed = pressedWeekdays(form);
  const next = pressed.includes(weekday) ? pressed.filter((w) => w !== weekday) : [...pressed, weekday];
  if (next.length === 0) return form;
  return { ...form, recurrence: { ...form.recurrence, weekdays: next } };
}

export function withMonthlyMode(form: EventForm, mode: MonthlyMode): EventForm {
  return form.recurrence ? { ...form, recurrence: { ...form.recurrence, monthly: mode } } : form;
}

/** The repeat end; an empty field means no end. */
export function withUntil(form: EventForm, until: string): EventForm {
  return form.recurrence ? { ...form, recurrence: { ...form.recurrence, until: until === "" ? null : until } } : form;
}

/** The two monthly choices for the start date: by date and by week. */
export function monthlyChoiceLabels(startDate: string): { date: string; nth: string } {
  return {
    date: `${describeRecurrence({ freq: "monthly", monthly: "date" }, startDate)} (그날이 없는 달은 건너뜀)`,
    nth: describeRecurrence({ freq: "monthly", monthly: "nth" }, startDate),
  };
}

/** The summary line under the repeat controls. */
export function repeatSummary(form: EventForm): string {
  if (!form.recurrence) return "";
  let text = describeRecurrence(form.recurrence, form.start_date);
  if (form.recurrence.exdates.length > 0) text += ` · 제외한 날짜 ${form.recurrence.exdates.length}개`;
  if (form.id !== undefined) text += " · 저장하면 반복 일정 전체가 함께 바뀝니다.";
  return text;
}

/** Why the form cannot be saved, or null. */
export function validateEventForm(form: EventForm): string | null {
  if (form.title === "") return "제목을 입력해 주세요.";
  if (dayNumberOf(form.start_date) === null) return "시작일을 입력해 주세요.";
  if (dayNumberOf(form.end_date) === null) return "종료일을 입력해 주세요.";
  if (form.end_date < form.start_date) return "종료일은 시작일보다 빠를 수 없습니다.";
  const until = form.recurrence?.until;
  if (until && until < form.start_date) return "반복 종료일은 시작일보다 빠를 수 없습니다.";
  return null;
}

/**
 * The columns a save writes. `existing` is the stored row of an edited
 * event; its type and major flag are kept. The description is never written.
 */
export function eventRowValues(form: EventForm, existing?: Pick<PastoralEventRow, "event_type" | "is_major_event"> | null): Record<string, unknown> {
  const values: Record<string, unknown> = {
    title: form.title,
    start_date: form.start_date,
    end_date: form.end_date,
    is_all_day: form.is_all_day ? 1 : 0,
    start_time: form.is_all_day ? null : form.start_time || null,
    end_time: form.is_all_day ? null : form.end_time || null,
    location: form.location === "" ? null : form.location,
    category: form.category,
    color: form.color,
    event_type: "event",
    is_major_event: 0,
    recurrence: normalizeRecurrence(form.recurrence),
  };
  if (existing) {
    if (typeof existing.event_type === "string" && existing.event_type !== "") values.event_type = existing.event_type;
    values.is_major_event = readFlag(existing.is_major_event, false) ? 1 : 0;
  }
  return values;
}

/**
 * The update that removes the occurrence on `date` from the stored row's
 * rule: only the `recurrence` column, built from what the row holds.
 */
export function occurrenceDeletionPatch(
  storedRow: Pick<PastoralEventRow, "recurrence">,
  date: string,
): { data: { recurrence: string } | null; error: string | null } {
  const res = excludeOccurrence(storedRow.recurrence, date);
  return res.data === null ? { data: null, error: res.error } : { data: { recurrence: res.data }, error: null };
}

/** "3/8만 삭제". */
export function occurrenceDeleteLabel(date: string): string {
  return `${Number(date.slice(5, 7))}/${Number(date.slice(8, 10))}만 삭제`;
}

export function occurrenceDeleteQuestion(date: string): string {
  return `${date} 하루만 이 반복 일정에서 뺄까요?`;
}

/** "반복 전체 삭제" for a repeating event, else "삭제". */
export function deleteButtonLabel(form: EventForm): string {
  return form.recurrence ? "반복 전체 삭제" : "삭제";
}

export const EDITOR_TEXTS = {
  headingEdit: "일정 수정",
  headingNew: "새 목회 일정",
  deleteQuestion: "이 일정을 삭제하시겠습니까?",
  deleteTitle: "일정 삭제",
  occurrenceTitle: "반복 일정 회차 삭제",
  updateFailed: "수정 실패: ",
  createFailed: "추가 실패: ",
  deleteFailed: "삭제 실패: ",
} as const;
