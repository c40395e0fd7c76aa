import assert from "node:assert/strict";
import { describe, it } from "node:test";

import type { CalendarItem } from "../../lib/calendar/items";
import type { LaneBar } from "../../lib/calendar/views";
import {
  agendaDays,
  agendaTimeLabel,
  allDayRowItems,
  allDayRowLabel,
  dragSlot,
  hiddenCounts,
  monthWeeks,
  moveDrag,
  nowMarkerMinute,
  parseTimeMinutes,
  snapMinute,
  startDrag,
  timedBlock,
  timedBlockLabel,
  timedItemsOfDay,
  weekLanes,
  weekStarts,
} from "../../lib/calendar/views";

function item(id: string, startDate: string, endDate: string = startDate, extra: Partial<CalendarItem> = {}): CalendarItem {
  return {
    id,
    source: "pastoral",
    title: id,
    startDate,
    endDate,
    startTime: null,
    endTime: null,
    isAllDay: true,
    location: null,
    color: "#3366FF",
    raw: { id },
    ...extra,
  };
}

function timed(id: string, day: string, startTime: string | null, endTime: string | null = null, location: string | null = null): CalendarItem {
  return item(id, day, day, { isAllDay: false, startTime, endTime, location });
}

describe("month grid lanes", () => {
  // The week of Sunday 2026-05-03 to Saturday 2026-05-09.
  const week = "2026-05-03";

  it("gives four to six week rows", () => {
    assert.deepEqual(weekStarts("2026-01-25", "2026-03-07"), ["2026-01-25", "2026-02-01", "2026-02-08", "2026-02-15", "2026-02-22", "2026-03-01"]);
    assert.equal(weekStarts("2026-02-01", "2026-02-28").length, 4);
  });

  it("puts the longer of two items starting together in the upper lane", () => {
    const lanes = weekLanes([item("one", "2026-05-05"), item("three", "2026-05-05", "2026-05-07")], week);
    assert.deepEqual(lanes.map((l) => l.map((b) => `${b.item.id}:${b.startCol}-${b.endCol}`)), [["three:2-4"], ["one:2-2"]]);
  });

  it("cuts an item across weeks with square ends where it continues", () => {
    const long = item("long", "2026-05-07", "2026-05-12");
    const [[first]] = weekLanes([long], week);
    const [[second]] = weekLanes([long], "2026-05-10");
    assert.deepEqual([first.startCol, first.endCol, first.startsHere, first.endsHere], [4, 6, true, false]);
    assert.deepEqual([second.startCol, second.endCol, second.startsHere, second.endsHere], [0, 2, false, true]);
  });

  it("fills free cells of upper lanes and counts what the hidden lanes hold per day", () => {
    const items = [
      item("w1", "2026-05-06"),
      item("w2", "2026-05-06"),
      item("w3", "2026-05-06"),
      item("w4", "2026-05-06"),
      item("mon", "2026-05-04"),
      item("outside", "2026-05-10"),
    ];
    const lanes = weekLanes(items, week);
    assert.deepEqual(lanes.map((l) => l.map((b) => b.item.id)), [["mon", "w1"], ["w2"], ["w3"], ["w4"]]);
    assert.deepEqual(hiddenCounts(lanes), [0, 0, 0, 1, 0, 0, 0]);
  });

  it("builds only the visible lanes and gathers the rest, with the same bars and hidden counts as the whole build", () => {
    // A crowded week: many one-day items, some spanning days, in mixed order.
    const items: CalendarItem[] = [];
    for (let i = 0; i < 300; i += 1) {
      const day = 3 + (i % 7);
      const end = i % 11 === 0 ? Math.min(9, day + (i % 3)) : day;
      items.push(item(`i${i}`, `2026-05-${String(day).padStart(2, "0")}`, `2026-05-${String(end).padStart(2, "0")}`));
    }
    const whole = weekLanes(items, week);
    for (const max of [1, 3, 5]) {
      const capped = weekLanes(items, week, max);
      const ids = (lanes: LaneBar[][]) => lanes.map((l) => l.map((b) => b.item.id));
      assert.deepEqual(ids(capped.slice(0, max)), ids(whole.slice(0, max)), `lanes 0..${max - 1}`);
      assert.equal(capped.length, max + 1);
      assert.deepEqual(hiddenCounts(capped, max), hiddenCounts(whole, max));
    }
    assert.deepEqual(weekLanes(items.slice(0, 2), week, 3), weekLanes(items.slice(0, 2), week), "nothing hidden: the same lanes");
  });
});

describe("month grid rows", () => {
  it("lays every week of a crowded month as the week-by-week lanes and hidden counts do", () => {
    // May 2026: the grid runs from Sunday 04-26 to Saturday 06-06.
    const iso = (d: number) => (d <= 31 ? `2026-05-${String(d).padStart(2, "0")}` : `2026-06-${String(d - 31).padStart(2, "0")}`);
    const items: CalendarItem[] = [item("before", "2026-04-20"), item("after", "2026-06-07"), item("into", "2026-04-24", "2026-04-28")];
    for (let i = 0; i < 400; i += 1) {
      // Dense in the middle weeks, a few items in the first and last.
      const day = i < 380 ? 3 + (i % 21) : 27 + (i % 9);
      const end = i % 13 === 0 ? day + (i % 9) : day;
      items.push(item(`i${i}`, iso(day), iso(end)));
    }
    // Spans two weeks and the month's end; an unreadable start counts from its week's Sunday.
    items.push(item("long", "2026-05-28", "2026-06-03"), item("odd", "2026-05-1x", "2026-05-20"));
    const weeks = monthWeeks(items, "2026-04-26", "2026-06-06");
    assert.deepEqual(weeks.map((w) => w.start), ["2026-04-26", "2026-05-03", "2026-05-10", "2026-05-17", "2026-05-24", "2026-05-31"]);
    const bars = (lanes: LaneBar[][]) => lanes.map((l) => l.map((b) => `${b.item.id}:${b.startCol}-${b.endCol}:${b.startsHere ? "(" : "["}${b.endsHere ? ")" : "]"}`));
    for (const week of weeks) {
      const whole = weekLanes(items, week.start);
      assert.deepEqual(bars(week.lanes), bars(whole.slice(0, 3)), week.start);
      assert.deepEqual(week.hidden, hiddenCounts(whole), week.start);
      assert.equal(week.days[0], week.start);
    }
    assert.deepEqual(weeks[0].hidden, [0, 0, 0, 0, 0, 0, 0], "a quiet week hides nothing");
    assert.ok(weeks[2].hidden.every((n) => n > 10), "a crowded week counts its hidden items per day");
    assert.ok(bars(weeks[0].lanes).flat().includes("into:0-2:[)"), "an item from the month before is cut at the grid's edge");
  });
});

describe("time grid", () => {
  const day = "2026-05-06";

  it("reads times and lists a timed item without a start time in the all-day row", () => {
    assert.deepEqual(["09:30", "9:05", "24:00", "", "ab:10", "10", null].map(parseTimeMinutes), [570, 545, 1440, null, null, null, null]);
    const items = [
      item("all", day),
      timed("nine", day, "09:00", "10:00"),
      timed("no-start", day, null, "11:00"),
      timed("empty", day, ""),
      timed("broken", day, "xx:yy"),
      timed("other-day", "2026-05-07", "09:00"),
      item("span", "2026-05-05", "2026-05-08", { isAllDay: false, startTime: "18:00", endTime: "20:00" }),
    ];
    assert.deepEqual(allDayRowItems(items, day).map((i) => i.id), ["all", "no-start", "empty", "broken"]);
    assert.deepEqual(timedItemsOfDay(items, day).map((i) => i.id), ["nine", "span"]);
    assert.equal(allDayRowLabel(item("multi", "2026-05-05", "2026-05-08"), day), "↳ multi");
    assert.equal(allDayRowLabel(item("multi", "2026-05-06", "2026-05-08"), day), "multi");
  });

  it("places blocks by start and duration, at least 20 px, unclamped", () => {
    const cases: Array<[string | null, string | null, number, number]> = [
      ["13:00", null, 336, 56],
      ["13:00", "13:10", 336, 20],
      ["07:00", "09:00", 0, 112],
      ["06:00", "07:30", -56, 84],
      ["13:00", "junk", 336, 56],
    ];
    for (const [start, end, top, height] of cases) {
      const block = timedBlock(timed("t", day, start, end));
      assert.deepEqual([Math.round(block.top * 100) / 100, Math.round(block.height * 100) / 100], [top, height], `${start}-${end}`);
    }
    assert.equal(timedBlockLabel(timed("t", day, "19:30", "21:00", "본당")), "19:30 – 21:00 · 본당");
    assert.equal(timedBlockLabel(timed("t", day, "19:30")), "19:30");
  });

  it("snaps drags to half hours within 07:00 … 22:00", () => {
    const px = (minutesFrom7: number) => (minutesFrom7 * 56) / 60;
    // Press at 09:10 and release there: 09:00–09:30.
    assert.deepEqual(dragSlot("2026-05-06", startDrag(snapMinute(px(130)))), { date: "2026-05-06", startTime: "09:00", endTime: "09:30" });
    // From 10:00 up to 08:40: 08:30–10:00.
    const up = moveDrag(startDrag(snapMinute(px(180))), snapMinute(px(100)));
    assert.deepEqual(dragSlot("2026-05-06", up), { date: "2026-05-06", startTime: "08:30", endTime: "10:00" });
    // Moved back onto the anchor: still 30 minutes.
    assert.deepEqual(dragSlot("d", moveDrag(up, 180)), { date: "d", startTime: "10:00", endTime: "10:30" });
    // From 21:50: 22:00–22:30, the latest slot.
    assert.deepEqual(dragSlot("d", startDrag(snapMinute(px(890)))), { date: "d", startTime: "22:00", endTime: "22:30" });
    assert.deepEqual([snapMinute(-40), snapMinute(5000), snapMinute(Number.NaN)], [0, 900, 0]);
  });

  it("shows the current-time marker only from 07:00 to 22:00", () => {
    assert.deepEqual([nowMarkerMinute(6, 59), nowMarkerMinute(7, 0), nowMarkerMinute(13, 30), nowMarkerMinute(22, 0), nowMarkerMinute(22, 1)], [null, 0, 390, 900, null]);
  });
});

describe("agenda", () => {
  it("lists days with items, all-day first, then by start time, list order breaking ties", () => {
    const items = [
      timed("late", "2026-05-06", "19:00"),
      timed("none", "2026-05-06", null),
      item("all", "2026-05-06"),
      timed("early", "2026-05-06", "08:00"),
      timed("early2", "2026-05-06", "08:00"),
      item("trip", "2026-05-05", "2026-05-07"),
      item("far", "2026-06-10"),
    ];
    const days = agendaDays(items, "2026-05-05");
    assert.deepEqual(
      days.map((d) => `${d.date}:${d.items.map((i) => i.id).join(",")}`),
      ["2026-05-05:trip", "2026-05-06:all,trip,none,early,early2,late", "2026-05-07:trip"],
    );
    assert.deepEqual(days[1].items.map(agendaTimeLabel), ["종일", "종일", "—", "08:00", "08:00", "19:00"]);
    assert.deepEqual(agendaDays([item("x", "2026-06-04")], "2026-05-05"), []);
    assert.equal(agendaDays([item("x", "2026-06-03")], "2026-05-05").length, 1);
  });
});
