import assert from "node:assert/strict";
import { describe, it } from "node:test";

import KoreanLunarCalendar from "korean-lunar-calendar";

import {
  LECTIONARY_FIRST_DAY,
  LECTIONARY_LAST_DAY,
  LITURGICAL_COLORS,
  lectionaryEntries,
  lectionaryEntry,
} from "../../lib/calendar/lectionary";
import { LECTIONARY_READINGS } from "../../lib/calendar/lectionary-data";
import { addDaysIso, weekdayOfIso } from "../../lib/dates";

describe("lectionary table", () => {
  const entries = lectionaryEntries();

  it("has one entry for every day from 2025-11-30 to 2026-12-31", () => {
    assert.equal(entries.length, 397);
    assert.equal(LECTIONARY_FIRST_DAY, "2025-11-30");
    assert.equal(LECTIONARY_LAST_DAY, "2026-12-31");
    entries.forEach((entry, i) => {
      assert.equal(entry.date, addDaysIso("2025-11-30", i));
      assert.equal(lectionaryEntry(entry.date), entry);
    });
    for (const outside of ["2025-11-29", "2027-01-01", "", "2026-2-1"]) assert.equal(lectionaryEntry(outside), null);
  });

  it("counts 64 seasons, 52 anniversaries and the colours per run", () => {
    assert.equal(entries.filter((e) => e.season !== undefined).length, 64);
    assert.equal(entries.filter((e) => e.anniversary !== undefined).length, 52);
    const count: Record<string, number> = {};
    for (const e of entries) count[e.color] = (count[e.color] ?? 0) + 1;
    assert.deepEqual(count, { purple: 95, white: 77, green: 216, black: 2, red: 7 });
    // Runs: where the colour changes, and to what.
    const changes: string[] = [];
    entries.forEach((e, i) => {
      if (i === 0 || entries[i - 1].color !== e.color) changes.push(`${e.date} ${e.color}`);
    });
    assert.deepEqual(changes, [
      "2025-11-30 purple",
      "2025-12-25 white",
      "2026-01-12 green",
      "2026-02-15 white",
      "2026-02-16 green",
      "2026-02-18 purple",
      "2026-04-03 black",
      "2026-04-05 white",
      "2026-05-24 red",
      "2026-05-31 white",
      "2026-06-01 green",
      "2026-11-22 white",
      "2026-11-23 green",
      "2026-11-29 purple",
      "2026-12-25 white",
    ]);
  });

  it("keeps the names character for character, spacing and all", () => {
    const cases: Array<[string, string | undefined, string | undefined, string]> = [
      ["2025-11-30", "대림절첫째주일", undefined, "purple"],
      ["2025-12-14", "대림절셋째주일", "성서주일/총회연금재단주일", "purple"],
      ["2025-12-28", "성탄절후첫째주일", undefined, "white"],
      ["2026-02-15", "산상변모주일", "세계선교주일/설날", "white"],
      ["2026-03-01", "사순절 둘째 주일", "삼일절/ 사회봉사주일, 대체공휴일", "purple"],
      ["2026-03-29", "종려주일/ 고난주일", undefined, "purple"],
      ["2026-04-02", "세족목요일/성찬제정일", undefined, "purple"],
      ["2026-04-12", "부활절 둘째주일", "한국기독공보주일", "white"],
      ["2026-05-03", "부활절 다섯째 주일", "어린이주일", "white"],
      ["2026-06-14", "성령강림절후 셋째 주일", "순교·순직자기념주일", "green"],
      ["2026-09-17", undefined, "제111회 총회", "green"],
      ["2026-11-15", "성령강림절후 스물다섯째 주일", "추수감사주일, 농어촌주일", "green"],
      ["2026-11-29", "대림절 첫째 주일", undefined, "purple"],
      ["2026-12-13", "대림절셋째주일", "성서주일/ 총회연금재단주일", "purple"],
      ["2026-12-27", "성탄절 후 첫째 주일", undefined, "white"],
      ["2026-12-31", undefined, "송구영신", "white"],
    ];
    for (const [date, season, anniversary, color] of cases) {
      const e = lectionaryEntry(date);
      assert.deepEqual([e?.season, e?.anniversary, e?.color], [season, anniversary, color], date);
    }
    // The middle dot is U+00B7, not a look-alike.
    assert.ok(lectionaryEntry("2026-06-14")?.anniversary?.includes("\u00B7"));
  });

  it("has readings only on the days the table gives them", () => {
    const withReadings = entries.filter((e) => e.readings.length > 0).map((e) => `${e.date}:${e.readings.length}`);
    assert.deepEqual(withReadings, [
      "2025-11-30:4",
      "2025-12-01:3",
      "2025-12-25:4",
      "2026-02-15:4",
      "2026-02-18:4",
      "2026-04-03:4",
      "2026-04-05:4",
      "2026-05-24:4",
      "2026-12-29:1",
      "2026-12-31:3",
    ]);
    assert.deepEqual(lectionaryEntry("2025-12-25")?.readings, ["사 62:6-12", "시 97", "딛 3:4-7", "눅 2:(1-7), 8-20"]);
    assert.deepEqual(lectionaryEntry("2026-12-29")?.readings, ["마 12:46-50"]);
    assert.deepEqual(lectionaryEntry("2026-04-30")?.readings, []);
    // Every reading key is a covered day, so a full list drops in as it stands.
    for (const date of Object.keys(LECTIONARY_READINGS)) assert.ok(lectionaryEntry(date), date);
  });

  it("gives the day panel's colour labels", () => {
    assert.deepEqual(LITURGICAL_COLORS[lectionaryEntry("2026-04-03")!.color], { hex: "#1F2937", label: "애도 (검은색)" });
    const labour = lectionaryEntry("2026-04-30")!;
    assert.deepEqual([labour.season, labour.anniversary, LITURGICAL_COLORS[labour.color].label], [undefined, "노동주일", "기쁨·거룩 (흰)"]);
    assert.equal(LITURGICAL_COLORS.none.label, "—");
  });
});

describe("public holidays of 2026 in the table", () => {
  function solarOfLunar(month: number, day: number): string {
    const calendar = new KoreanLunarCalendar();
    assert.ok(calendar.setLunarDate(2026, month, day, false));
    const s = calendar.getSolarCalendar();
    return `${s.year}-${String(s.month).padStart(2, "0")}-${String(s.day).padStart(2, "0")}`;
  }

  /** The Monday after a holiday on a weekend. */
  function substituteOf(date: string): string {
    const w = weekdayOfIso(date);
    assert.ok(w === 0 || w === 6, `${date} is no weekend`);
    return addDaysIso(date, w === 6 ? 2 : 1);
  }

  it("places each holiday on its day", () => {
    const cases: Array<[string, string]> = [
      ["2026-01-01", "새해"],
      ["2026-03-01", "삼일절"],
      ["2026-05-01", "근로자의 날"],
      ["2026-05-05", "어린이날"],
      ["2026-06-06", "현충일"],
      ["2026-08-15", "광복절"],
      ["2026-10-03", "개천절"],
      ["2026-10-05", "대체공휴일"],
      ["2026-10-09", "한글날"],
      [solarOfLunar(8, 15), "추석"],
      [substituteOf(solarOfLunar(4, 8)), "석가탄신일 대체공휴일"],
      [substituteOf("2026-08-15"), "대체공휴일"],
    ];
    for (const [date, name] of cases) assert.ok(lectionaryEntry(date)?.anniversary?.includes(name), `${name} on ${date}`);
    assert.equal(substituteOf("2026-10-03"), "2026-10-05");
  });

  it("moves 추석 and the substitutes for 석가탄신일 and 광복절 to their true days", () => {
    assert.equal(lectionaryEntry("2026-09-25")?.anniversary, "추석");
    assert.equal(lectionaryEntry("2026-05-25")?.anniversary, "석가탄신일 대체공휴일");
    assert.equal(lectionaryEntry("2026-08-17")?.anniversary, "대체공휴일");
    for (const wrong of ["2026-09-23", "2026-05-30", "2026-08-22"]) assert.equal(lectionaryEntry(wrong)?.anniversary, undefined, wrong);
    assert.equal(lectionaryEntry("2026-05-25")?.color, "red");
  });
});
