import assert from "node:assert/strict";
import { describe, it } from "node:test";

import {
  deleteButtonLabel,
  dragEventForm,
  eventFormFromItem,
  eventRowValues,
  monthlyChoiceLabels,
  newEventForm,
  occurrenceDeleteLabel,
  occurrenceDeleteQuestion,
  occurrenceDeletionPatch,
  pressedWeekdays,
  repeatSummary,
  toggleWeekday,
  validateEventForm,
  withCategory,
  withRepeatChoice,
  withStartDate,
  withUntil,
} from "../../lib/calendar/event-form";
import { buildCalendarItems, type PastoralEventRow } from "../../lib/calendar/items";
import { panelDateLabel, shortcutAction, stepDate, viewTitle, type KeyPress } from "../../lib/calendar/navigation";

describe("event form", () => {
  it("starts a new event in the pastoral blue, category 기타, stored as a plain event", () => {
    const form = { ...newEventForm("2026-05-10"), title: "구역 모임", start_time: "19:00" };
    assert.deepEqual(eventRowValues(form), {
      title: "구역 모임",
      start_date: "2026-05-10",
      end_date: "2026-05-10",
      is_all_day: 1,
      start_time: null,
      end_time: null,
      location: null,
      category: "general",
      color: "#3366FF",
      event_type: "event",
      is_major_event: 0,
      recurrence: null,
    });
    const dragged = dragEventForm("2026-05-10", "09:00", "09:30");
    assert.deepEqual([dragged.is_all_day, dragged.start_time, dragged.end_time, dragged.end_date], [false, "09:00", "09:30", "2026-05-10"]);
    assert.deepEqual(
      [withCategory(form, "visit").category, withCategory(form, "visit").color],
      ["visit", "#13A452"],
    );
  });

  it("moves the end date along only when the start passes it", () => {
    const form = { ...newEventForm("2026-05-10"), end_date: "2026-05-12" };
    assert.equal(withStartDate(form, "2026-05-20").end_date, "2026-05-20");
    assert.equal(withStartDate(form, "2026-05-11").end_date, "2026-05-12");
  });

  it("builds weekly rules from the start's weekday and keeps at least one day pressed", () => {
    const tuesday = withRepeatChoice(newEventForm("2026-05-05"), "weekly");
    assert.deepEqual(tuesday.recurrence?.weekdays, [2]);
    assert.equal(toggleWeekday(tuesday, 2), tuesday);
    const wedMon = toggleWeekday(toggleWeekday(toggleWeekday(tuesday, 3), 1), 2);
    assert.deepEqual(pressedWeekdays(wedMon), [3, 1]);
    assert.equal(eventRowValues({ ...wedMon, title: "t" }).recurrence, '{"freq":"weekly","weekdays":[1,3]}');
    // Switching frequency keeps the end and the exclusions; "none" clears the rule.
    const ended = withUntil(wedMon, "2026-12-31");
    const monthly = withRepeatChoice({ ...ended, recurrence: { ...ended.recurrence!, exdates: ["2026-05-12"] } }, "monthly");
    assert.deepEqual(monthly.recurrence, { freq: "monthly", monthly: "date", until: "2026-12-31", exdates: ["2026-05-12"] });
    assert.equal(withRepeatChoice(monthly, "none").recurrence, null);
    assert.equal(withUntil(monthly, "").recurrence?.until, null);
  });

  it("labels the monthly choices and the repeat summary", () => {
    assert.deepEqual(monthlyChoiceLabels("2026-03-31"), { date: "매월 31일 (그날이 없는 달은 건너뜀)", nth: "매월 마지막 주 화요일" });
    const form = withRepeatChoice({ ...newEventForm("2026-03-08"), id: "e1" }, "weekly");
    const withExclusions = { ...form, recurrence: { ...form.recurrence!, exdates: ["2026-03-15", "2026-03-22"] } };
    assert.equal(repeatSummary(withExclusions), "매주 일요일 · 제외한 날짜 2개 · 저장하면 반복 일정 전체가 함께 바뀝니다.");
    assert.equal(repeatSummary(withRepeatChoice(newEventForm("2026-03-08"), "daily")), "매일");
  });

  it("checks the fields before a save", () => {
    const ok = { ...newEventForm("2026-05-10"), title: "  " };
    const cases: Array<[Partial<typeof ok>, boolean]> = [
      [{}, true],
      [{ title: "" }, false],
      [{ start_date: "" }, false],
      [{ end_date: "" }, false],
      [{ end_date: "2026-05-09" }, false],
      [{ recurrence: { freq: "daily", monthly: "date", until: "2026-05-09", exdates: [] } }, false],
      [{ recurrence: { freq: "daily", monthly: "date", until: "2026-05-10", exdates: [] } }, true],
    ];
    for (const [patch, valid] of cases) assert.equal(validateEventForm({ ...ok, ...patch }) === null, valid, JSON.stringify(patch));
  });

  it("keeps the type and major flag of an edited roadmap row", () => {
    const row: PastoralEventRow = {
      id: "r1",
      title: "부활주일",
      start_date: "2026-04-05",
      end_date: "2026-04-05",
      is_all_day: 1,
      event_type: "liturgical",
      is_major_event: 1,
      color: "#a1a1aa",
      description: "예수님의 부활을 기념하는 절기",
    };
    const [item] = buildCalendarItems([row], [], [], { from: "2026-04-05", to: "2026-04-05" });
    const form = { ...eventFormFromItem(item), title: "부활절 연합예배", location: "" };
    const values = eventRowValues(form, row);
    assert.deepEqual([values.event_type, values.is_major_event, values.title, values.location], ["liturgical", 1, "부활절 연합예배", null]);
    assert.ok(!("description" in values));
    assert.deepEqual([eventRowValues(form, { event_type: "event", is_major_event: 0 }).is_major_event], [0]);
  });

  it("opens a repeating event's occurrence with the row's own dates", () => {
    const row: PastoralEventRow = {
      id: "w1",
      title: "새벽기도",
      start_date: "2026-03-01",
      end_date: "2026-03-01",
      is_all_day: "0",
      start_time: "",
      recurrence: '{"freq":"weekly","exdates":["2026-03-01"]}',
    };
    const [occurrence] = buildCalendarItems([row], [], [], { from: "2026-03-08", to: "2026-03-08" });
    const form = eventFormFromItem(occurrence);
    assert.deepEqual(
      [form.start_date, form.occurrence_date, form.is_all_day, form.start_time, form.category, form.color],
      ["2026-03-01", "2026-03-08", false, "09:00", "general", "#3366FF"],
    );
    assert.equal(deleteButtonLabel(form), "반복 전체 삭제");
    assert.equal(occurrenceDeleteLabel("2026-03-08"), "3/8만 삭제");
    assert.equal(occurrenceDeleteQuestion("2026-03-08"), "2026-03-08 하루만 이 반복 일정에서 뺄까요?");

    // Unsaved edits of the repeat controls are not written by removing one day.
    const edited = withRepeatChoice(form, "daily");
    assert.equal(edited.recurrence?.freq, "daily");
    assert.deepEqual(occurrenceDeletionPatch(row, form.occurrence_date!), {
      data: { recurrence: '{"freq":"weekly","exdates":["2026-03-01","2026-03-08"]}' },
      error: null,
    });
    assert.equal(occurrenceDeletionPatch({ recurrence: null }, "2026-03-08").data, null);
  });
});

describe("navigation", () => {
  it("steps by view, a month keeping the day or falling back to the month's end", () => {
    const cases: Array<[Parameters<typeof stepDate>[0], string, 1 | -1, string]> = [
      ["month", "2026-01-31", 1, "2026-02-28"],
      ["month", "2026-02-28", 1, "2026-03-28"],
      ["month", "2024-03-31", -1, "2024-02-29"],
      ["month", "2026-12-15", 1, "2027-01-15"],
      ["month", "2026-01-15", -1, "2025-12-15"],
      ["day", "2026-12-31", 1, "2027-01-01"],
      ["week", "2026-03-01", -1, "2026-02-22"],
      ["agenda", "2026-04-05", 1, "2026-04-12"],
    ];
    for (const [view, from, dir, to] of cases) assert.equal(stepDate(view, from, dir), to, `${view} ${from} ${dir}`);
  });

  it("titles each view in Korean", () => {
    assert.equal(viewTitle("day", "2026-04-05"), "2026년 4월 5일 (일)");
    assert.equal(viewTitle("week", "2026-04-08"), "4월 5일 – 4월 11일");
    assert.equal(viewTitle("agenda", "2026-04-05"), "2026년 4월 5일부터 30일");
    assert.equal(viewTitle("month", "2026-04-05"), "2026년 4월");
    assert.equal(panelDateLabel("2026-04-05"), "4월 5일 (일)");
  });

  it("answers shortcuts only outside fields, without modifiers, with no editor open", () => {
    const press = (key: string, extra: Partial<KeyPress> = {}): KeyPress => ({ key, metaKey: false, ctrlKey: false, altKey: false, inEditable: false, ...extra });
    assert.deepEqual(["t", "M", "w", "d", "a", "x"].map((k) => shortcutAction(press(k), false)), ["today", "month", "week", "day", "agenda", null]);
    assert.equal(shortcutAction(press("t", { inEditable: true }), false), null);
    assert.equal(shortcutAction(press("m", { ctrlKey: true }), false), null);
    assert.equal(shortcutAction(press("m"), true), null);
  });
});
