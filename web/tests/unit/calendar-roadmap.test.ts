import assert from "node:assert/strict";
import { describe, it } from "node:test";

import {
  carryOverConfirmText,
  carryOverDoneText,
  easterSunday,
  liturgicalDaysOf,
  oneYearLater,
  planCarryOver,
  planLiturgicalSetup,
  roadmapDayLabel,
  roadmapMonths,
  roadmapYearRows,
  type RoadmapRow,
} from "../../lib/calendar/roadmap";
import { weekdayOfIso } from "../../lib/dates";

describe("easterSunday", () => {
  it("follows the Gregorian computus, earliest and latest dates included", () => {
    const cases: Array<[number, string]> = [
      [1818, "1818-03-22"],
      [1943, "1943-04-25"],
      [2000, "2000-04-23"],
      [2019, "2019-04-21"],
      [2024, "2024-03-31"],
      [2025, "2025-04-20"],
      [2026, "2026-04-05"],
      [2027, "2027-03-28"],
      [2029, "2029-04-01"],
      [2038, "2038-04-25"],
      [2285, "2285-03-22"],
    ];
    for (const [year, date] of cases) {
      assert.equal(easterSunday(year), date);
      assert.equal(weekdayOfIso(date), 0);
    }
  });
});

describe("liturgicalDaysOf", () => {
  const titles = ["재의 수요일(사순절 시작)", "부활주일", "성령강림주일", "맥추감사주일", "추수감사주일", "대림절 1주차", "성탄절"];
  const cases: Array<[number, string[]]> = [
    [2026, ["2026-02-18", "2026-04-05", "2026-05-24", "2026-07-05", "2026-11-15", "2026-11-29", "2026-12-25"]],
    [2027, ["2027-02-10", "2027-03-28", "2027-05-16", "2027-07-04", "2027-11-21", "2027-11-28", "2027-12-25"]],
    // 1 July 2029 is itself a Sunday; 27 November 2029 is a Tuesday.
    [2029, ["2029-02-14", "2029-04-01", "2029-05-20", "2029-07-01", "2029-11-18", "2029-12-02", "2029-12-25"]],
  ];
  for (const [year, dates] of cases) {
    it(`gives the seven days of ${year}`, () => {
      const days = liturgicalDaysOf(year);
      assert.deepEqual(
        days.map((d) => [d.title, d.date]),
        titles.map((t, i) => [t, dates[i]]),
      );
    });
  }

  it("carries the colours and descriptions", () => {
    const [ash, easter, pentecost, , , advent] = liturgicalDaysOf(2026);
    assert.deepEqual([ash.color, ash.description], ["#c084fc", "사순절이 시작되는 회개와 참회의 절기"]);
    assert.deepEqual([easter.color, pentecost.color, advent.color], ["#a1a1aa", "#f87171", "#c084fc"]);
  });
});

describe("automatic set-up of the liturgical days", () => {
  it("adds all seven to an empty year, then nothing", () => {
    const first = planLiturgicalSetup({ data: [], error: null }, 2026);
    assert.equal(first.error, null);
    assert.deepEqual(
      first.data.map((r) => r.start_date),
      ["2026-02-18", "2026-04-05", "2026-05-24", "2026-07-05", "2026-11-15", "2026-11-29", "2026-12-25"],
    );
    assert.deepEqual(first.data[1], {
      title: "부활주일",
      start_date: "2026-04-05",
      end_date: "2026-04-05",
      event_type: "liturgical",
      color: "#a1a1aa",
      is_major_event: 1,
      description: "예수님의 부활을 기념하는 절기",
    });
    const again = planLiturgicalSetup({ data: first.data as RoadmapRow[], error: null }, 2026);
    assert.deepEqual(again, { data: [], error: null });
  });

  it("matches by exact title of this year's liturgical rows only", () => {
    const stored: RoadmapRow[] = [
      { title: "부활절", start_date: "2026-04-05", event_type: "liturgical" },
      { title: "성탄절", start_date: "2026-12-20", event_type: "liturgical" },
      { title: "성령강림주일", start_date: "2026-05-24", event_type: "event" },
      { title: "맥추감사주일", start_date: "2025-07-06", event_type: "liturgical" },
    ];
    const plan = planLiturgicalSetup({ data: stored, error: null }, 2026);
    assert.deepEqual(
      plan.data.map((r) => r.title),
      ["재의 수요일(사순절 시작)", "부활주일", "성령강림주일", "맥추감사주일", "추수감사주일", "대림절 1주차"],
    );
  });

  it("stops with an error when the read failed", () => {
    const plan = planLiturgicalSetup({ data: [], error: "database is locked" }, 2026);
    assert.deepEqual(plan.data, []);
    assert.match(plan.error ?? "", /불러오지 못해.*database is locked/);
  });
});

describe("carry-over of last year's events", () => {
  const stored: RoadmapRow[] = [
    { id: 1, title: "윤일 행사", start_date: "2024-02-29", end_date: "2024-03-02", event_type: "event", color: "#2563eb", is_major_event: 1, description: "메모" },
    { id: 2, title: "저녁 모임", start_date: "2024-11-05", end_date: "2024-11-05", event_type: "event", color: null, is_major_event: 0 },
    { id: 3, title: "부활주일", start_date: "2024-03-31", end_date: "2024-03-31", event_type: "liturgical" },
    { id: 4, title: "올해 행사", start_date: "2025-01-10", end_date: "2025-01-10", event_type: "event" },
  ];

  it("copies last year's events one year ahead, without times, place or rule", () => {
    const withExtras = stored.map((r) => (r.id === 2 ? { ...r, start_time: "19:00", location: "본당", recurrence: '{"freq":"weekly"}' } : r));
    const plan = planCarryOver({ data: withExtras, error: null }, 2025);
    assert.equal(plan.error, null);
    assert.deepEqual(plan.data, [
      { title: "윤일 행사", description: "메모", event_type: "event", color: "#2563eb", is_major_event: 1, start_date: "2025-03-01", end_date: "2025-03-02" },
      { title: "저녁 모임", description: null, event_type: "event", color: null, is_major_event: 0, start_date: "2025-11-05", end_date: "2025-11-05" },
    ]);
    assert.equal(carryOverDoneText(plan.data.length), "2개의 일정이 복사되었습니다. 요일을 확인하여 세부 날짜를 조정해 주세요.");
    assert.equal(carryOverConfirmText(2025), "2024년의 주요 행사를 2025년으로 복사하시겠습니까? (날짜는 동일하게 복사되며 수동 조정이 필요합니다)");
  });

  it("finds nothing to copy only after a successful read", () => {
    assert.deepEqual(planCarryOver({ data: stored, error: null }, 2027), { data: [], error: null });
    const failed = planCarryOver({ data: [], error: "disk I/O error" }, 2025);
    assert.deepEqual(failed.data, []);
    assert.match(failed.error ?? "", /불러오지 못해.*disk I\/O error/);
  });

  it("moves a day the next year lacks to the 1st of the next month", () => {
    assert.deepEqual(
      ["2024-02-29", "2024-02-28", "2025-12-31", "2024-01-01"].map(oneYearLater),
      ["2025-03-01", "2025-02-28", "2026-12-31", "2025-01-01"],
    );
  });
});

describe("year layout", () => {
  it("lists a year's rows by start date under their start month", () => {
    const rows: RoadmapRow[] = [
      { id: "b", title: "수련회", start_date: "2026-03-28", end_date: "2026-04-03" },
      { id: "a", title: "신년 예배", start_date: "2026-01-01", end_date: "2026-01-01" },
      { id: "c", title: "지난해", start_date: "2025-12-31", end_date: "2026-01-02" },
      { id: "d", title: "같은 날 둘째", start_date: "2026-03-28", end_date: "2026-03-28" },
      { id: "e", title: "다음 해", start_date: "2027-01-01", end_date: "2027-01-01" },
    ];
    const year = roadmapYearRows(rows, 2026);
    assert.deepEqual(year.map((r) => r.id), ["a", "b", "d"]);
    const months = roadmapMonths(year);
    assert.deepEqual(months.map((m) => m.length), [1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0]);
    assert.equal(roadmapDayLabel(months[2][0]), "28일 - 3일");
    assert.equal(roadmapDayLabel(months[0][0]), "1일");
  });
});
