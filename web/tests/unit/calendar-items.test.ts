import assert from "node:assert/strict";
import { describe, it } from "node:test";

import {
  buildCalendarItems,
  buildItemsInRange,
  coversDay,
  filterCalendarItems,
  initialSourceSwitches,
  lifeEventColor,
  readFlag,
  visibleRange,
  type BirthdayMemberRow,
  type CalendarItem,
  type LifeEventRow,
  type PastoralEventRow,
} from "../../lib/calendar/items";
import { agendaDays, monthWeeks } from "../../lib/calendar/views";
import { isoOfDayNumber, dayNumberOf } from "../../lib/dates";

function summary(items: CalendarItem[]): string[] {
  return items.map((i) => `${i.id}|${i.title}|${i.startDate}~${i.endDate}|${i.isAllDay ? "all-day" : `${i.startTime}-${i.endTime}`}|${i.color}`);
}

describe("visibleRange", () => {
  const cases: Array<[Parameters<typeof visibleRange>[0], string, string, string]> = [
    ["day", "2026-04-05", "2026-04-05", "2026-04-05"],
    ["week", "2026-04-08", "2026-04-05", "2026-04-11"],
    ["week", "2026-04-05", "2026-04-05", "2026-04-11"],
    ["month", "2026-04-17", "2026-03-29", "2026-05-02"],
    ["month", "2027-01-15", "2026-12-27", "2027-02-06"],
    ["month", "2026-02-01", "2026-02-01", "2026-02-28"],
    ["agenda", "2026-12-20", "2026-12-20", "2027-01-19"],
  ];
  it("covers the days each view shows", () => {
    for (const [view, current, from, to] of cases) assert.deepEqual(visibleRange(view, current), { from, to }, `${view} ${current}`);
    assert.equal(visibleRange("month", "2026-02-30"), null);
  });
});

describe("readFlag", () => {
  it("reads stored flags of every type", () => {
    const cases: Array<[unknown, boolean, boolean]> = [
      [null, true, true],
      [undefined, false, false],
      [false, true, false],
      [0, true, false],
      [2, false, true],
      [" TRUE ", false, true],
      ["1", false, true],
      ["0", true, false],
      ["", true, false],
      ["yes", true, true],
      ["yes", false, false],
      [{}, true, true],
    ];
    for (const [value, fallback, expected] of cases) assert.equal(readFlag(value, fallback), expected, JSON.stringify([value, fallback]));
  });
});

describe("buildCalendarItems", () => {
  const pastoral: PastoralEventRow[] = [
    { id: "p1", title: "수요 기도회", start_date: "2026-05-06", end_date: "2026-05-06", is_all_day: "0", start_time: "19:30", end_time: "21:00", location: "본당", color: "", recurrence: '{"freq":"weekly","exdates":["2026-05-20"]}' },
    { id: "p2", title: "교사 수련회", start_date: "2026-05-29", end_date: "2026-06-01", is_all_day: null, start_time: "09:00", end_time: "18:00", location: null, color: "#059669", recurrence: null },
    { id: "p3", title: "심방", start_date: "2026-05-12", end_date: "2026-05-12", is_all_day: "yes", start_time: "14:00", recurrence: "{broken" },
  ];
  const life: LifeEventRow[] = [
    { id: "l1", person_id: "m1", event_type: "marriage", event_date: "2019-05-03", title: "결혼기념일", is_recurring: 1, "people.name": "김은혜" },
    { id: "l2", person_id: "m2", event_type: "military", event_date: "2019-05-10", title: "입대", is_recurring: 0, person_name: "이요한" },
    { id: "l3", person_id: "m3", event_type: "other", event_date: "2026-05-15", title: "수술", is_recurring: null, person_name: "" },
  ];
  const members: BirthdayMemberRow[] = [
    { id: "m1", name: "김은혜", birth_date: "1980-05-21", birth_date_is_lunar: 0 },
    { id: "m4", name: "박사랑", birth_date: "1975-04-01", birth_date_is_lunar: "1" },
    { id: "m5", name: "최믿음", birth_date: "", birth_date_is_lunar: 0 },
  ];
  const may = visibleRange("month", "2026-05-15")!;

  it("merges the five sources of one month in source order", () => {
    const items = buildCalendarItems(pastoral, life, members, may);
    const nonTable = items.filter((i) => i.source !== "liturgical" && i.source !== "lectionary");
    assert.deepEqual(summary(nonTable), [
      "pastoral-p1-2026-05-06|수요 기도회|2026-05-06~2026-05-06|19:30-21:00|#3366FF",
      "pastoral-p1-2026-05-13|수요 기도회|2026-05-13~2026-05-13|19:30-21:00|#3366FF",
      "pastoral-p1-2026-05-27|수요 기도회|2026-05-27~2026-05-27|19:30-21:00|#3366FF",
      "pastoral-p1-2026-06-03|수요 기도회|2026-06-03~2026-06-03|19:30-21:00|#3366FF",
      "pastoral-p2|교사 수련회|2026-05-29~2026-06-01|all-day|#059669",
      "pastoral-p3|심방|2026-05-12~2026-05-12|all-day|#3366FF",
      "birthday-m1-2026-05-21|김은혜 생일|2026-05-21~2026-05-21|all-day|#DB2777",
      "birthday-m4-2026-05-17|박사랑 생일 (음력)|2026-05-17~2026-05-17|all-day|#DB2777",
      "person-l1-2026-05-03|김은혜 결혼기념일|2026-05-03~2026-05-03|all-day|#D4537E",
      "person-l2-2019-05-10|이요한 입대|2019-05-10~2019-05-10|all-day|#15803D",
      "person-l3-2026-05-15|성도 수술|2026-05-15~2026-05-15|all-day|#13A452",
    ]);
    assert.equal(nonTable[0].occurrenceDate, "2026-05-06");
    assert.equal(nonTable[4].occurrenceDate, undefined);
    assert.equal(nonTable[0].location, "본당");
    assert.equal(nonTable[0].raw, pastoral[0]);
    // An all-day row keeps its times in the row but not in the item.
    assert.equal((nonTable[4].raw as PastoralEventRow).start_time, "09:00");

    const table = items.filter((i) => i.source === "liturgical" || i.source === "lectionary");
    assert.deepEqual(summary(table.filter((i) => i.startDate >= "2026-05-23" && i.startDate <= "2026-05-25")), [
      "liturgical-season-2026-05-24|성령강림주일|2026-05-24~2026-05-24|all-day|#DC2626",
      "lectionary-2026-05-24|행 2:1-21 또는 민 11:24-30 · 시 104:24-34, 35b · 고전 12:3b-13 또는 행 2:1-21 · 요 20:19-23 또는 요 7:37-39|2026-05-24~2026-05-24|all-day|#94A3B8",
      "liturgical-anniv-2026-05-25|석가탄신일 대체공휴일|2026-05-25~2026-05-25|all-day|#C2410C",
    ]);
    assert.ok(table.every((i) => i.startDate >= may.from && i.startDate <= may.to));

    // The daily readings are built but switched off at the start.
    const shown = filterCalendarItems(items, initialSourceSwitches(), "");
    assert.equal(shown.length, items.length - 1);
    assert.ok(!shown.some((i) => i.source === "lectionary"));
  });

  it("builds birthdays and yearly life events for both years of a grid across New Year", () => {
    const jan = visibleRange("month", "2027-01-10")!;
    const items = buildCalendarItems(
      [],
      [{ id: "l9", event_type: "funeral", event_date: "2020-12-28", title: "추모일", is_recurring: true, person_name: "정하늘" }],
      [{ id: "m9", name: "정하늘", birth_date: "1990-12-30", birth_date_is_lunar: false }],
      jan,
    );
    assert.deepEqual(
      items.filter((i) => i.source === "birthday" || i.source === "person").map((i) => i.id),
      ["birthday-m9-2026-12-30", "birthday-m9-2027-12-30", "person-l9-2026-12-28", "person-l9-2027-12-28"],
    );
    // 2026-12-27 is in the grid but past the table's end on 2027-01-01.
    assert.ok(items.some((i) => i.id === "liturgical-season-2026-12-27"));
    assert.ok(!items.some((i) => i.startDate >= "2027-01-01" && (i.source === "liturgical" || i.source === "lectionary")));
  });

  it("shows every occurrence of a lunar birthday that falls twice in a year", () => {
    const items = buildCalendarItems([], [], [{ id: "m7", name: "한별", birth_date: "1960-11-13", birth_date_is_lunar: 1 }], {
      from: "2026-01-01",
      to: "2026-01-31",
    });
    assert.deepEqual(items.filter((i) => i.source === "birthday").map((i) => i.startDate), ["2026-01-01", "2026-12-21"]);
  });

  it("places the birthdays of a newly read member list, not those of the last one", () => {
    const range = visibleRange("month", "2026-03-10")!;
    const before = [{ id: "m8", name: "서", birth_date: "1990-03-05", birth_date_is_lunar: 0 }];
    const after = [{ id: "m8", name: "서", birth_date: "1990-03-06", birth_date_is_lunar: 0 }];
    const dates = (members: BirthdayMemberRow[]) =>
      buildCalendarItems([], [], members, range).filter((i) => i.source === "birthday").map((i) => i.startDate);
    assert.deepEqual(dates(before), ["2026-03-05"]);
    assert.deepEqual(dates(after), ["2026-03-06"]);
    assert.deepEqual(dates(before), ["2026-03-05"]);
  });

  it("places a yearly 29 February on the 28th in a common year", () => {
    const items = buildCalendarItems(
      [],
      [{ id: "l5", event_type: "birth", event_date: "2024-02-29", title: "출생", is_recurring: 1, person_name: "윤" }],
      [],
      visibleRange("month", "2027-02-01")!,
    );
    assert.deepEqual(items.filter((i) => i.source === "person").map((i) => i.startDate), ["2027-02-28"]);
  });

  it("colours life events by type", () => {
    assert.deepEqual(
      ["marriage", "military", "birth", "memorial", "funeral", "birthday", "other", "baptism", null].map(lifeEventColor),
      ["#D4537E", "#15803D", "#A16207", "#374151", "#374151", "#13A452", "#13A452", "#13A452", "#13A452"],
    );
  });
});

describe("buildItemsInRange", () => {
  // List order differs from date order, two members share a day with a
  // third between them in the list, one lunar birthday falls twice in 2026,
  // and 29 February falls on the 28th in a common year.
  const members: BirthdayMemberRow[] = [
    { id: "late", name: "가", birth_date: "1970-12-30", birth_date_is_lunar: 0 },
    { id: "same1", name: "나", birth_date: "1981-01-02", birth_date_is_lunar: 0 },
    { id: "lunar", name: "다", birth_date: "1960-11-13", birth_date_is_lunar: "1" },
    { id: "early", name: "라", birth_date: "1990-01-01", birth_date_is_lunar: false },
    { id: "same2", name: "마", birth_date: "1999-01-02", birth_date_is_lunar: null },
    { id: "leap", name: "바", birth_date: "1988-02-29", birth_date_is_lunar: 0 },
    { id: "feb28", name: "사", birth_date: "1977-02-28", birth_date_is_lunar: 0 },
    { id: "leap2", name: "차", birth_date: "1992-02-29", birth_date_is_lunar: 0 },
    { id: "none", name: "아", birth_date: "", birth_date_is_lunar: 0 },
    { id: "junk", name: "자", birth_date: "생일", birth_date_is_lunar: 1 },
  ];
  const life: LifeEventRow[] = [
    { id: "l1", event_type: "marriage", event_date: "2010-01-02", title: "결혼기념일", is_recurring: 1, person_name: "나" },
    { id: "l2", event_type: "other", event_date: "2026-12-31", title: "수술", is_recurring: 0, person_name: "가" },
    { id: "l3", event_type: "birth", event_date: "2020-02-29", title: "출생", is_recurring: 1, person_name: "" },
  ];
  const pastoral: PastoralEventRow[] = [
    { id: "e1", title: "신년 수련회", start_date: "2026-12-30", end_date: "2027-01-02", is_all_day: 1, recurrence: null },
    { id: "e2", title: "새벽기도", start_date: "2026-01-01", end_date: "2026-01-01", is_all_day: 0, start_time: "05:30", recurrence: '{"freq":"weekly"}' },
  ];
  const ranges: Array<[string, ReturnType<typeof visibleRange>]> = [
    ["month across New Year", visibleRange("month", "2027-01-15")],
    ["month into the next year", visibleRange("month", "2026-12-01")],
    ["February of a common year", visibleRange("month", "2027-02-10")],
    ["agenda across New Year", visibleRange("agenda", "2026-12-20")],
    ["week", visibleRange("week", "2026-12-31")],
    ["day", visibleRange("day", "2027-01-02")],
  ];

  it("gives the whole build's items of the range, in the same order on every day", () => {
    for (const [name, range] of ranges) {
      const whole = buildCalendarItems(pastoral, life, members, range!);
      const touching = whole.filter((i) => i.endDate >= range!.from && i.startDate <= range!.to);
      // Twice: the second build reads the kept months.
      for (const ranged of [buildItemsInRange(pastoral, life, members, range!), buildItemsInRange(pastoral, life, members, range!)]) {
        const byId = (list: CalendarItem[]) => [...list].sort((a, b) => (a.id < b.id ? -1 : 1));
        assert.deepEqual(byId(ranged), byId(touching), `${name}: the same items`);
        for (let n = dayNumberOf(range!.from)!; n <= dayNumberOf(range!.to)!; n += 1) {
          const day = isoOfDayNumber(n);
          const ids = (list: CalendarItem[]) => list.filter((i) => coversDay(i, day)).map((i) => i.id);
          assert.deepEqual(ids(ranged), ids(whole), `${name}: ${day}`);
        }
        // What the month grid and the agenda draw from either.
        const drawn = (list: CalendarItem[]) => ({
          weeks: monthWeeks(list, range!.from, range!.to, 2).map((w) => [w.lanes.map((l) => l.map((b) => b.item.id)), w.hidden]),
          agenda: agendaDays(list, range!.from).map((d) => [d.date, d.items.map((i) => i.id)]),
        });
        assert.deepEqual(drawn(ranged), drawn(whole), name);
      }
    }
    const jan = buildItemsInRange([], [], members, visibleRange("month", "2027-01-15")!);
    assert.deepEqual(
      jan.filter((i) => i.source === "birthday").map((i) => i.id),
      ["birthday-late-2026-12-30", "birthday-early-2027-01-01", "birthday-same1-2027-01-02", "birthday-same2-2027-01-02"],
    );
    const feb = buildItemsInRange([], life, members, visibleRange("month", "2027-02-10")!);
    assert.deepEqual(feb.filter((i) => i.startDate === "2027-02-28").map((i) => i.id), [
      "birthday-leap-2027-02-28",
      "birthday-feb28-2027-02-28",
      "birthday-leap2-2027-02-28",
      "person-l3-2027-02-28",
    ]);
  });

  it("places the birthdays of a newly read member list, not those kept for the last one", () => {
    const range = visibleRange("month", "2026-03-10")!;
    const dates = (list: BirthdayMemberRow[]) => buildItemsInRange([], [], list, range).map((i) => i.id).filter((id) => id.startsWith("birthday"));
    const before = [{ id: "m8", name: "서", birth_date: "1990-03-05", birth_date_is_lunar: 0 }];
    const after = [{ id: "m8", name: "서", birth_date: "1990-03-06", birth_date_is_lunar: 0 }];
    assert.deepEqual(dates(before), ["birthday-m8-2026-03-05"]);
    assert.deepEqual(dates(after), ["birthday-m8-2026-03-06"]);
    assert.deepEqual(dates(before), ["birthday-m8-2026-03-05"]);
  });
});

describe("filterCalendarItems", () => {
  const base = { startDate: "2026-05-03", endDate: "2026-05-03", startTime: null, endTime: null, isAllDay: true, color: "#000000", raw: { id: "1" } };
  const items: CalendarItem[] = [
    { ...base, id: "a", source: "pastoral", title: "주일예배", location: null },
    { ...base, id: "b", source: "pastoral", title: "찬양 연습", location: "소예배실" },
    { ...base, id: "c", source: "birthday", title: "Worship 생일", location: null },
    { ...base, id: "d", source: "liturgical", title: "예배 없는 날", location: null },
  ];
  const switches = { ...initialSourceSwitches(), liturgical: false };
  const ids = (q: string) => filterCalendarItems(items, switches, q).map((i) => i.id);

  it("keeps switched-on sources and matches title or place, case-insensitively and untrimmed", () => {
    assert.deepEqual(ids(""), ["a", "b", "c"]);
    assert.deepEqual(ids("   "), ["a", "b", "c"]);
    assert.deepEqual(ids("예배"), ["a", "b"]);
    assert.deepEqual(ids(" 예배"), []);
    assert.deepEqual(ids("WORSHIP"), ["c"]);
  });
});
