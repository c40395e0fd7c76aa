import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import path from "node:path";
import { describe, it } from "node:test";
import { fileURLToPath } from "node:url";

import {
  addDaysIso,
  dayNumberOf,
  daysBetween,
  isRealDate,
  isoOfDayNumber,
  nextSundayIso,
  normalizeIsoDate,
  parseIsoDateUtc,
  shiftIso,
  todayIso,
  weekdayOf,
  weekdayOfIso,
} from "../../lib/dates";
import { escapeHtml, formatKrw, formatKrwShort } from "../../lib/format";

describe("formatKrwShort", () => {
  const cases: Array<[number, string]> = [
    [0, "0원"],
    [9_999, "9,999원"],
    [10_000, "1만 원"],
    [15_000, "2만 원"],
    [35_000, "4만 원"],
    [14_999, "1만 원"],
    [99_990_000, "9,999만 원"],
    [100_000_000, "1억 0만 원"],
    [123_456_789, "1억 2,346만 원"],
    [250_000_000, "2억 5,000만 원"],
    // Rounded to ten-thousands before the split: never "1억 10,000만 원".
    [199_999_999, "2억 0만 원"],
    [99_995_000, "1억 0만 원"],
    [1_000_000_000_000, "10000억 0만 원"],
    [-250_000, "-25만 원"],
  ];
  for (const [amount, text] of cases) {
    it(`${amount} → ${text}`, () => assert.equal(formatKrwShort(amount), text));
  }
});

describe("formatKrw", () => {
  const cases: Array<[number | null | undefined, string]> = [
    [1_234_567, "₩1,234,567"],
    [null, "₩0"],
    [undefined, "₩0"],
    [0, "₩0"],
    [999, "₩999"],
    [1000, "₩1,000"],
    [1234.5678, "₩1,234.568"],
    [0.1, "₩0.1"],
    [-1234, "₩-1,234"],
  ];
  for (const [amount, text] of cases) {
    it(`${amount} → ${text}`, () => assert.equal(formatKrw(amount), text));
  }

  it("agrees with the ko-KR locale grouping of this engine", () => {
    for (const n of [0, 7, 1234, 1234567.5, 98765432.125, 1e12]) {
      assert.equal(formatKrw(n), `₩${n.toLocaleString("ko-KR", { maximumFractionDigits: 3 })}`);
    }
  });
});

describe("escapeHtml", () => {
  const cases: Array<[string, string]> = [
    [`<a href="x">'&'</a>`, "&lt;a href=&quot;x&quot;&gt;&apos;&amp;&apos;&lt;/a&gt;"],
    ["<주보> & 순서", "&lt;주보&gt; &amp; 순서"],
    // "&" first: an entity already written is escaped once more, not left as it is.
    ["&lt;", "&amp;lt;"],
    ["교회", "교회"],
    ["", ""],
  ];
  for (const [text, html] of cases) {
    it(`${JSON.stringify(text)} → ${JSON.stringify(html)}`, () => assert.equal(escapeHtml(text), html));
  }
});

describe("business dates", () => {
  it("compute on whole calendar days", () => {
    assert.equal(addDaysIso("2024-12-31", 1), "2025-01-01");
    assert.equal(addDaysIso("2024-03-01", -1), "2024-02-29");
    assert.equal(addDaysIso("2023-03-01", -1), "2023-02-28");
    assert.equal(daysBetween("2024-03-09", "2024-03-11"), 2);
    assert.equal(daysBetween("2024-03-11", "2024-03-09"), -2);
    assert.equal(daysBetween("2024-01-01", "2025-01-01"), 366);
    assert.equal(parseIsoDateUtc("2024-03-10").toISOString(), "2024-03-10T00:00:00.000Z");
    assert.equal(parseIsoDateUtc("0099-01-01").getUTCFullYear(), 99);
  });

  it("take today and the coming Sunday from the local clock", () => {
    assert.equal(todayIso(new Date(2024, 0, 5, 23, 59)), "2024-01-05");
    assert.equal(nextSundayIso(new Date(2024, 2, 10, 9)), "2024-03-10");
    assert.equal(nextSundayIso(new Date(2024, 2, 11, 9)), "2024-03-17");
    assert.equal(nextSundayIso(new Date(2024, 2, 16, 9)), "2024-03-17");
  });

  const normalise: Array<[string, string | null]> = [
    ["2024-02-29", "2024-02-29"],
    ["2023-02-29", null],
    ["2024-02-30", null],
    ["2024-13-01", null],
    ["2024-00-10", null],
    ["2024-1-05", null],
    ["2024-01-05T10:00:00Z", "2024-01-05"],
    ["2024-01-05T10:00", "2024-01-05"],
    ["2024-01-05T10:00:00.123+09:00", "2024-01-05"],
    ["2024-01-05T99", null],
    ["2024-01-05T25:00", null],
    ["2024-01-05T10:60", null],
    ["2024-01-05T", null],
    ["2024-01-05 10:00", null],
    ["2024-01-05x", null],
    ["", null],
    ["not a date", null],
  ];
  for (const [text, expected] of normalise) {
    it(`normalizeIsoDate(${JSON.stringify(text)}) → ${expected}`, () => assert.equal(normalizeIsoDate(text), expected));
  }
});

describe("date arithmetic", () => {
  /** The engine's own UTC calendar: the date `days` after 1 January 2026, and its weekday. */
  const utc = (days: number) => new Date(Date.UTC(2026, 0, 1 + days));

  it("agrees with the engine's UTC calendar over four centuries of spot checks", () => {
    const base = dayNumberOf("2026-01-01") as number;
    for (let k = -80000; k <= 80000; k += 97) {
      const iso = isoOfDayNumber(base + k);
      assert.equal(iso, utc(k).toISOString().slice(0, 10));
      assert.equal(iso, addDaysIso("2026-01-01", k));
      assert.equal(daysBetween("2026-01-01", iso), k);
      assert.equal(weekdayOf(iso), utc(k).getUTCDay());
      assert.equal(weekdayOf(iso), weekdayOfIso(iso));
    }
  });

  it("counts a day or month past its end on into the next, as the UTC calendar does; the checked forms refuse it", () => {
    const cases: Array<[string, number, string]> = [
      ["2026-02-30", 0, "2026-03-02"],
      ["2024-02-30", 0, "2024-03-01"],
      ["2024-03-00", 0, "2024-02-29"],
      ["2024-13-01", 0, "2025-01-01"],
      ["2024-00-10", 0, "2023-12-10"],
      ["2024-1-5", 1, "2024-01-06"],
      ["0099-12-31", 1, "0100-01-01"],
    ];
    for (const [iso, n, expected] of cases) {
      const [y, m, d] = iso.split("-").map(Number);
      const oracle = new Date(Date.UTC(2000, 0, 1));
      oracle.setUTCFullYear(y, m - 1, d + n);
      assert.equal(oracle.toISOString().slice(0, 10), expected, `oracle ${iso}`);
      assert.equal(addDaysIso(iso, n), expected, iso);
      assert.equal(daysBetween(iso, expected), n, iso);
    }
    for (const iso of ["2026-02-30", "2024-13-01", "2024-03-00", "2024-1-5"]) {
      assert.equal(shiftIso(iso, 1), null, iso);
      assert.equal(weekdayOf(iso), null, iso);
    }
    // Text that is no date at all gives no date back, and never throws.
    assert.equal(normalizeIsoDate(addDaysIso("not a date", 1)), null);
    assert.ok(Number.isNaN(daysBetween("not a date", "2024-01-01")));
  });

  it("knows the real dates", () => {
    const cases: Array<[number, number, number, boolean]> = [
      [2024, 2, 29, true],
      [2023, 2, 29, false],
      [1900, 2, 29, false],
      [2000, 2, 29, true],
      [2024, 4, 31, false],
      [2024, 12, 31, true],
      [2024, 13, 1, false],
      [2024, 0, 1, false],
      [2024, 1, 0, false],
      [99, 1, 1, true],
      [2024, 1.5, 1, false],
      [Number.NaN, 1, 1, false],
    ];
    for (const [y, m, d, real] of cases) assert.equal(isRealDate(y, m, d), real, `${y}-${m}-${d}`);
  });
});

describe("date and money helpers answer the same in every time zone", () => {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const probe = path.join(here, "support", "frame-date-probe.ts");
  const expected = {
    todaySpringGap: "2024-03-10",
    todayLateEvening: "2024-11-03",
    todayMidnight: "2024-10-27",
    sundayOnSunday: "2024-03-10",
    sundayFromMonday: "2024-03-17",
    sundayFromSaturday: "2024-10-27",
    daysAcrossSpring: 2,
    daysAcrossAutumn: 9,
    addAcrossSpring: "2024-03-11",
    addAcrossAutumn: "2024-10-28",
    addBack: "2024-02-29",
    parsedWeekday: 0,
    normalisedLocal: "2024-01-05",
    normalisedOffset: "2024-01-05",
    krw: "₩1,234,567.891",
    krwShort: "1억 2,346만 원",
  };
  for (const tz of ["America/New_York", "Europe/Berlin", "Asia/Seoul", "Pacific/Kiritimati", "UTC"]) {
    it(`TZ=${tz}`, () => {
      const output = execFileSync(process.execPath, ["--import", "tsx", probe], {
        env: { ...process.env, TZ: tz },
        encoding: "utf8",
      });
      assert.deepEqual(JSON.parse(output), expected);
    });
  }
});
