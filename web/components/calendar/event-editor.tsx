"use client";
// The event editor dialog: title, dates, all-day, times, place, the repeat
// controls (weekdays, monthly mode, end date, summary), the category and the
// footer's delete, occurrence-delete, cancel and submit buttons. It only
// edits the form; the page's useEventEditor does the writes.
import { Button } from "@/components/common/button";
import { Field } from "@/components/common/field";
import { Modal } from "@/components/common/modal";
import {
  deleteButtonLabel,
  EDITOR_TEXTS,
  EVENT_CATEGORIES,
  monthlyChoiceLabels,
  occurrenceDeleteLabel,
  pressedWeekdays,
  repeatChoiceOf,
  REPEAT_CHOICES,
  repeatSummary,
  toggleWeekday,
  withCategory,
  withMonthlyMode,
  withRepeatChoice,
  withStartDate,
  withUntil,
  WEEKDAY_NAMES,
  type EventForm,
  type RepeatChoice,
} from "@/lib/calendar";

interface Props {
  form: EventForm;
  busy: boolean;
  onChange(form: EventForm): void;
  onSubmit(): void;
  onClose(): void;
  onDelete?(): void;
  onDeleteOccurrence?(): void;
}

function RepeatControls({ form, onChange }: Pick<Props, "form" | "onChange">) {
  const rule = form.recurrence;
  if (!rule) return null;
  const pressed = pressedWeekdays(form);
  const labels = monthlyChoiceLabels(form.start_date);
  return (
    <div className="flex flex-col gap-3 rounded-lg bg-page-alt p-3">
      {rule.freq === "weekly" ? (
        <div role="group" aria-label="반복 요일" className="flex gap-1.5">
          {WEEKDAY_NAMES.map((name, wd) => (
            <button
              key={name}
              type="button"
              aria-pressed={pressed.includes(wd)}
              onClick={() => onChange(toggleWeekday(form, wd))}
              className={`h-8 w-8 rounded-full text-[12px] font-semibold ${pressed.includes(wd) ? "bg-brand text-on-brand" : "border border-line bg-card text-text-secondary"}`}
            >
              {name}
            </button>
          ))}
        </div>
      ) : null}
      {rule.freq === "monthly" ? (
        <div className="flex flex-col gap-1 text-[13px] text-text">
          {(["date", "nth"] as const).map((mode) => (
            <label key={mode} className="flex items-center gap-2">
              <input type="radio" name="monthly-mode" checked={(rule.monthly === "nth") === (mode === "nth")} onChange={() => onChange(withMonthlyMode(form, mode))} />
              {mode === "date" ? `${labels.date} (그날이 없는 달은 건너뜀)` : labels.nth}
            </label>
          ))}
        </div>
      ) : null}
      <Field label="반복 종료일 (비우면 계속)">
        {(p) => <input {...p} type="date" min={form.start_date} value={rule.until ?? ""} onChange={(e) => onChange(withUntil(form, e.target.value))} />}
      </Field>
      <p className="text-[12px] text-text-secondary" data-cal-repeat-summary>{repeatSummary(form)}</p>
    </div>
  );
}

export function EventEditor({ form, busy, onChange, onSubmit, onClose, onDelete, onDeleteOccurrence }: Props) {
  const existing = form.id !== undefined;
  const set = (patch: Partial<EventForm>) => onChange({ ...form, ...patch });
  const footer = (
    <div className="flex w-full flex-wrap items-center gap-2">
      {existing && form.recurrence && form.occurrence_date && onDeleteOccurrence ? (
        <Button variant="secondary" disabled={busy} onClick={onDeleteOccurrence} data-cal-delete-occurrence>
          {occurrenceDeleteLabel(form.occurrence_date)}
        </Button>
      ) : null}
      {existing && onDelete ? (
        <Button variant="danger" disabled={busy} onClick={onDelete} data-cal-delete>
          {deleteButtonLabel(form)}
        </Button>
      ) : null}
      <span className="flex-1" />
      <Button onClick={onClose}>취소</Button>
      <Button variant="primary" type="submit" form="cal-event-form" disabled={busy} data-cal-submit>
        {existing ? "수정" : "추가"}
      </Button>
    </div>
  );
  return (
    <Modal title={existing ? EDITOR_TEXTS.headingEdit : EDITOR_TEXTS.headingNew} onClose={onClose} footer={footer} data-cal-editor>
      <form
        id="cal-event-form"
        className="flex flex-col gap-4"
        onSubmit={(e) => {
          e.preventDefault();
          onSubmit();
        }}
      >
        <Field label="제목" required>
          {(p) => <input {...p} required autoFocus placeholder="예: 주일 1부 예배" value={form.title} onChange={(e) => set({ title: e.target.value })} data-cal-title />}
        </Field>
        <div className="grid grid-cols-2 gap-3">
          <Field label="시작일" required>
            {(p) => <input {...p} type="date" required value={form.start_date} onChange={(e) => onChange(withStartDate(form, e.target.value))} data-cal-start />}
          </Field>
          <Field label="종료일" required>
            {(p) => <input {...p} type="date" required min={form.start_date} value={form.end_date} onChange={(e) => set({ end_date: e.target.value })} data-cal-end />}
          </Field>
        </div>
        <label className="flex items-center gap-2 text-[13px] text-text">
          <input type="checkbox" checked={form.is_all_day} onChange={(e) => set({ is_all_day: e.target.checked })} data-cal-allday-box />
          종일
        </label>
        {!form.is_all_day ? (
          <div className="grid grid-cols-2 gap-3">
            <Field label="시작 시간">{(p) => <input {...p} type="time" value={form.start_time} onChange={(e) => set({ start_time: e.target.value })} data-cal-start-time />}</Field>
            <Field label="종료 시간">{(p) => <input {...p} type="time" value={form.end_time} onChange={(e) => set({ end_time: e.target.value })} data-cal-end-time />}</Field>
          </div>
        ) : null}
        <Field label="장소">{(p) => <input {...p} placeholder="예: 본당 2층" value={form.location} onChange={(e) => set({ location: e.target.value })} />}</Field>
        <Field label="반복">
          {(p) => (
            <select {...p} value={repeatChoiceOf(form)} onChange={(e) => onChange(withRepeatChoice(form, e.target.value as RepeatChoice))} data-cal-repeat>
              {REPEAT_CHOICES.map((c) => (
                <option key={c.key} value={c.key}>
                  {c.label}
                </option>
              ))}
            </select>
          )}
        </Field>
        <RepeatControls form={form} onChange={onChange} />
        <div className="flex flex-col gap-1">
          <span className="text-[12px] font-semibold text-text-secondary">분류 · 색상</span>
          <div className="grid grid-cols-3 gap-1.5">
            {EVENT_CATEGORIES.map((c) => (
              <button
                key={c.key}
                type="button"
                aria-pressed={form.category === c.key}
                onClick={() => onChange(withCategory(form, c.key))}
                className={`flex items-center gap-1.5 rounded-lg border px-2 py-1.5 text-[12px] ${form.category === c.key ? "border-brand bg-brand-soft font-semibold text-text" : "border-line text-text-secondary"}`}
              >
                <span className="h-2.5 w-2.5 shrink-0 rounded-full" style={{ backgroundColor: c.color }} />
                {c.label}
              </button>
            ))}
          </div>
        </div>
      </form>
    </Modal>
  );
}
