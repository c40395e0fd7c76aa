// The date field's month calendar: the month it opens on, the reach of its
// arrows and year picker, the day grid and its placement against the field.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import {
  CALENDAR_WEEKDAYS,
  calendarOpeningMonth,
  calendarPlacement,
  calendarWeeks,
  calendarYears,
  stepCalendarMonth,
  type CalendarMonth,
} from "../../lib/members";

const TODAY = "2026-12-17";

describe("opening month", () => {
  const CASES: Array<[string, string, string, CalendarMonth]> = [
    ["a typed date wins over the value", "1987-06-13", "2001-02-03", { year: 1987, month: 6 }],
    ["typed digits without dashes count too", "19870613", "", { year: 1987, month: 6 }],
    ["partial typing falls back to the value", "1987-0", "2001-02-03", { year: 2001, month: 2 }],
    ["eight digits that are no date fall back to the value", "1987-02-31", "2001-02-03", { year: 2001, month: 2 }],
    ["nothing typed and no value: this month", "", "", { year: 2026, month: 12 }],
    ["a date before 1920 opens January 1920", "1850-05-05", "", { year: 1920, month: 1 }],
    ["a date after next year opens December of next year", "", "2031-04-01", { year: 2027, month: 12 }],
    ["a malformed stored value is ignored", "", "2001-13-01", { year: 2026, month: 12 }],
  ];
  for (const [name, typed, value, expected] of CASES) {
    test(name, () => assert.deepEqual(calendarOpeningMonth(typed, value, TODAY), expected));
  }
});

describe("month arrows and year picker", () => {
  const CASES: Array<[string, CalendarMonth, number, CalendarMonth | null]> = [
    ["back across a year", { year: 2026, month: 1 }, -1, { year: 2025, month: 12 }],
    ["on across a year", { year: 2026, month: 12 }, 1, { year: 2027, month: 1 }],
    ["January 1920 is the first month", { year: 1920, month: 1 }, -1, null],
    ["February 1920 may still go back", { year: 1920, month: 2 }, -1, { year: 1920, month: 1 }],
    ["December of next year is the last month", { year: 2027, month: 12 }, 1, null],
    ["November of next year may still go on", { year: 2027, month: 11 }, 1, { year: 2027, month: 12 }],
  ];
  for (const [name, from, delta, expected] of CASES) {
    test(name, () => assert.deepEqual(stepCalendarMonth(from, delta, TODAY), expected));
  }

  test("the years run from next year down to 1920", () => {
    const years = calendarYears(TODAY);
    assert.equal(years[0], 2027);
    assert.equal(years.at(-1), 1920);
    assert.equal(years.length, 2027 - 1920 + 1);
  });
});

describe("day grid", () => {
  const days = (m: CalendarMonth, value = "") => calendarWeeks(m, value, TODAY).map((w) => w.map((d) => (d ? d.day : 0)));

  test("the weekday row starts on Sunday", () => assert.deepEqual([...CALENDAR_WEEKDAYS], ["일", "월", "화", "수", "목", "금", "토"]));

  test("a month starting on Tuesday is padded before and after (December 2026)", () => {
    const weeks = days({ year: 2026, month: 12 });
    assert.deepEqual(weeks[0], [0, 0, 1, 2, 3, 4, 5]);
    assert.deepEqual(weeks.at(-1), [27, 28, 29, 30, 31, 0, 0]);
    assert.equal(weeks.length, 5);
  });

  test("February of a leap year has 29 days; 2015's fills exactly four weeks", () => {
    assert.equal(days({ year: 2024, month: 2 }).flat().filter(Boolean).length, 29);
    assert.equal(days({ year: 2023, month: 2 }).flat().filter(Boolean).length, 28);
    assert.equal(days({ year: 2015, month: 2 }).length, 4);
  });

  test("Sundays, the chosen day and today are marked", () => {
    const cells = calendarWeeks({ year: 2026, month: 12 }, "2026-12-03", TODAY).flat().filter((d) => d !== null);
    assert.deepEqual(cells.filter((d) => d.sunday).map((d) => d.day), [6, 13, 20, 27]);
    assert.deepEqual(cells.filter((d) => d.chosen).map((d) => d.iso), ["2026-12-03"]);
    assert.deepEqual(cells.filter((d) => d.today).map((d) => d.iso), [TODAY]);
  });

  test("a January 1920 grid reads correctly (Thursday the 1st)", () => {
    assert.deepEqual(days({ year: 1920, month: 1 })[0], [0, 0, 0, 0, 1, 2, 3]);
  });
});

describe("placement", () => {
  const VIEW = { width: 900, height: 600 };
  const CASES: Array<[string, { top: number; bottom: number; left: number }, ReturnType<typeof calendarPlacement>, { width: number; height: number }?]> = [
    ["room below: opens downwards", { top: 100, bottom: 132, left: 200 }, { upward: false, top: 136, left: 200 }],
    ["218 px below and 350 above: opens upwards", { top: 350, bottom: 382, left: 200 }, { upward: true, bottom: 254, left: 200 }],
    ["339 px below and 341 above: opens upwards", { top: 341, bottom: 361, left: 200 }, { upward: true, bottom: 363, left: 200 }, { width: 900, height: 700 }],
    ["exactly 340 px below stays downwards", { top: 228, bottom: 260, left: 200 }, { upward: false, top: 264, left: 200 }],
    ["268 px below (900×600 editor): below the field, where it fits", { top: 240, bottom: 272, left: 578 }, { upward: false, top: 276, left: 578 }],
    ["little room either side: below, moved up to end inside the window", { top: 300, bottom: 332, left: 200 }, { upward: false, top: 296, left: 200 }],
    ["exactly 340 px above stays below (moved up)", { top: 340, bottom: 372, left: 200 }, { upward: false, top: 296, left: 200 }],
    ["a window lower than the calendar: from its top", { top: 100, bottom: 132, left: 200 }, { upward: false, top: 0, left: 200 }, { width: 900, height: 280 }],
    ["near the right edge it moves in", { top: 100, bottom: 132, left: 800 }, { upward: false, top: 136, left: 608 }],
  ];
  for (const [name, field, expected, view = VIEW] of CASES) {
    test(name, () => assert.deepEqual(calendarPlacement(field, view), expected));
  }
});
