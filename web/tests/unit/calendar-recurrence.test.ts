import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readdirSync } from "node:fs";
import path from "node:path";
import { describe, it } from "node:test";
import { fileURLToPath } from "node:url";

import {
  describeRecurrence,
  excludeOccurrence,
  expandOccurrences,
  normalizeRecurrence,
  parseRecurrence,
  type RecurrenceDraft,
  type RecurringEventFields,
} from "../../lib/calendar/recurrence";

// Every case of the calendar tests runs in this process and again, through
// child processes, under time zones on both sides of UTC and across the date
// line.
const ZONES = ["UTC", "Asia/Seoul", "America/Los_Angeles", "Pacific/Kiritimati"];
const CHILD_FLAG = "RASU_CALENDAR_TZ_CHILD";

interface Ev extends RecurringEventFields {
  id: string;
}

function ev(id: string, start: string | null, end: string | null, rule: string | null): Ev {
  return { id, start_date: start, end_date: end, recurrence: rule };
}

function spans(events: Ev[], from: string, to: string): string[] {
  return expandOccurrences(events, from, to).map((o) => `${o.event.id}:${o.startDate}~${o.endDate}${o.recurring ? "" : " once"}`);
}

describe("parseRecurrence and normalizeRecurrence", () => {
  it("reads missing, foreign and broken texts as no rule, and expands such an event once", () => {
    for (const text of [null, undefined, "", "null", "[]", "{}", "not json", '{"freq":"hourly"}', "3", '"daily"', '[{"freq":"daily"}]']) {
      assert.equal(parseRecurrence(text), null, String(text));
      assert.deepEqual(spans([ev("a", "2026-05-01", "2026-05-02", text ?? null)], "2026-05-01", "2026-05-31"), [
        "a:2026-05-01~2026-05-02 once",
      ]);
    }
  });

  it("drops wrong weekdays, until and exdates one by one and keeps the rest", () => {
    const rule = parseRecurrence(
      '{"freq":"weekly","weekdays":[7,-1,1.5,"2",3,3],"until":"2026-1-5","exdates":["2026-05-06",5,"2026-5-6","2026-02-30"]}',
    );
    assert.deepEqual(rule, { freq: "weekly", weekdays: [3, 3], monthly: "date", until: null, exdates: ["2026-05-06", "2026-02-30"] });
    assert.equal(normalizeRecurrence(rule), '{"freq":"weekly","weekdays":[3],"exdates":["2026-02-30","2026-05-06"]}');
    assert.deepEqual(parseRecurrence('{"freq":"monthly","monthly":"NTH","weekdays":"1","exdates":"x","until":"2026-02-30"}'), {
      freq: "monthly",
      monthly: "date",
      until: "2026-02-30",
      exdates: [],
    });
  });

  it("writes keys in the fixed order, only those that apply", () => {
    const cases: Array<[RecurrenceDraft | null, string | null]> = [
      [null, null],
      [parseRecurrence('{"freq":"daily"}'), '{"freq":"daily"}'],
      [{ freq: "daily", weekdays: [1], monthly: "nth" }, '{"freq":"daily"}'],
      [{ freq: "monthly" }, '{"freq":"monthly","monthly":"date"}'],
      [{ freq: "weekly", weekdays: [] }, '{"freq":"weekly"}'],
      [
        { exdates: ["2026-03-08", "2026-03-01", "2026-03-08"], until: "2026-12-31", monthly: "nth", freq: "monthly" },
        '{"freq":"monthly","monthly":"nth","until":"2026-12-31","exdates":["2026-03-01","2026-03-08"]}',
      ],
      [{ freq: "weekly", weekdays: [3, 1, 10, 3], until: "" }, '{"freq":"weekly","weekdays":[1,3]}'],
      [{ freq: "yearly", until: null, exdates: [] }, '{"freq":"yearly"}'],
    ];
    for (const [rule, text] of cases) assert.equal(normalizeRecurrence(rule), text, JSON.stringify(rule));
  });

  it("reads its own output back as the same rule", () => {
    const text = '{"freq":"weekly","weekdays":[0,6],"until":"2027-01-01","exdates":["2026-06-07"]}';
    assert.equal(normalizeRecurrence(parseRecurrence(text)), text);
  });
});

describe("describeRecurrence", () => {
  const cases: Array<[RecurrenceDraft | null, string, string]> = [
    [null, "2026-05-05", "반복 안 함"],
    [{ freq: "daily" }, "2026-05-05", "매일"],
    [{ freq: "weekly", weekdays: [3, 1] }, "2026-05-05", "매주 월·수요일"],
    [{ freq: "weekly" }, "2026-05-03", "매주 일요일"],
    [{ freq: "weekly", weekdays: [] }, "2026-05-05", "매주 화요일"],
    [{ freq: "monthly", monthly: "date" }, "2026-05-05", "매월 5일"],
    [{ freq: "monthly", monthly: "nth" }, "2026-03-01", "매월 첫째 주 일요일"],
    [{ freq: "monthly", monthly: "nth" }, "2026-05-29", "매월 마지막 주 금요일"],
    // The 22nd to 28th are the fourth week even when no fifth follows.
    [{ freq: "monthly", monthly: "nth" }, "2026-02-27", "매월 넷째 주 금요일"],
    [{ freq: "monthly", monthly: "nth" }, "2026-03-31", "매월 마지막 주 화요일"],
    [{ freq: "yearly" }, "2026-03-01", "매년 3월 1일"],
    [{ freq: "daily", until: "2026-12-31" }, "2026-05-05", "매일 (2026-12-31까지)"],
    [{ freq: "weekly", until: "2026-12-31" }, "2026-05-05", "매주 화요일 (2026-12-31까지)"],
  ];
  it("gives the exact Korean labels", () => {
    for (const [rule, start, label] of cases) assert.equal(describeRecurrence(rule, start), label, JSON.stringify([rule, start]));
  });
});

describe("expandOccurrences", () => {
  const cases: Array<[name: string, events: Ev[], from: string, to: string, expected: string[]]> = [
    [
      "monthly date from 31 January skips the months without a 31st",
      [ev("m", "2026-01-31", "2026-01-31", '{"freq":"monthly","monthly":"date"}')],
      "2026-01-01",
      "2026-08-31",
      ["m:2026-01-31~2026-01-31", "m:2026-03-31~2026-03-31", "m:2026-05-31~2026-05-31", "m:2026-07-31~2026-07-31", "m:2026-08-31~2026-08-31"],
    ],
    [
      "monthly nth from a fifth Sunday takes the last Sunday of each month",
      [ev("n", "2026-03-29", "2026-03-29", '{"freq":"monthly","monthly":"nth"}')],
      "2026-03-01",
      "2026-06-30",
      ["n:2026-03-29~2026-03-29", "n:2026-04-26~2026-04-26", "n:2026-05-31~2026-05-31", "n:2026-06-28~2026-06-28"],
    ],
    [
      "monthly nth from a fourth Sunday keeps the fourth, not the last",
      [ev("n", "2026-03-22", "2026-03-22", '{"freq":"monthly","monthly":"nth"}')],
      "2026-03-01",
      "2026-06-30",
      ["n:2026-03-22~2026-03-22", "n:2026-04-26~2026-04-26", "n:2026-05-24~2026-05-24", "n:2026-06-28~2026-06-28"],
    ],
    [
      "monthly nth from a last Saturday crosses the year",
      [ev("n", "2026-10-31", "2026-10-31", '{"freq":"monthly","monthly":"nth"}')],
      "2026-11-01",
      "2027-02-28",
      ["n:2026-11-28~2026-11-28", "n:2026-12-26~2026-12-26", "n:2027-01-30~2027-01-30", "n:2027-02-27~2027-02-27"],
    ],
    [
      "yearly from 29 February only in leap years",
      [ev("y", "2024-02-29", "2024-02-29", '{"freq":"yearly"}')],
      "2024-03-01",
      "2028-12-31",
      ["y:2028-02-29~2028-02-29"],
    ],
    [
      "an occurrence that began before the range and runs into it",
      [ev("w", "2026-05-01", "2026-05-03", '{"freq":"weekly"}')],
      "2026-05-09",
      "2026-05-09",
      ["w:2026-05-08~2026-05-10"],
    ],
    [
      "a long daily event already running has one occurrence per start day",
      [ev("d", "2026-01-01", "2026-01-03", '{"freq":"daily"}')],
      "2026-02-10",
      "2026-02-10",
      ["d:2026-02-08~2026-02-10", "d:2026-02-09~2026-02-11", "d:2026-02-10~2026-02-12"],
    ],
    [
      "until limits start days only",
      [ev("u", "2026-05-01", "2026-05-03", '{"freq":"weekly","until":"2026-05-08"}')],
      "2026-05-01",
      "2026-06-30",
      ["u:2026-05-01~2026-05-03", "u:2026-05-08~2026-05-10"],
    ],
    [
      "an until that names no real date still bounds by its text",
      [ev("u", "2026-02-25", "2026-02-25", '{"freq":"daily","until":"2026-02-30"}')],
      "2026-02-01",
      "2026-03-31",
      ["u:2026-02-25~2026-02-25", "u:2026-02-26~2026-02-26", "u:2026-02-27~2026-02-27", "u:2026-02-28~2026-02-28"],
    ],
    [
      "an exclusion of the start date removes that occurrence only",
      [ev("x", "2026-05-04", "2026-05-04", '{"freq":"weekly","exdates":["2026-05-04","2026-05-19"]}')],
      "2026-05-01",
      "2026-05-31",
      ["x:2026-05-11~2026-05-11", "x:2026-05-18~2026-05-18", "x:2026-05-25~2026-05-25"],
    ],
    [
      "the start date is an occurrence only when it matches the rule",
      [ev("w", "2026-05-05", "2026-05-05", '{"freq":"weekly","weekdays":[1,3]}')],
      "2026-05-01",
      "2026-05-12",
      ["w:2026-05-06~2026-05-06", "w:2026-05-11~2026-05-11"],
    ],
    [
      "an empty weekday list repeats on the start's weekday",
      [ev("w", "2026-05-05", "2026-05-05", '{"freq":"weekly","weekdays":[]}')],
      "2026-05-01",
      "2026-05-19",
      ["w:2026-05-05~2026-05-05", "w:2026-05-12~2026-05-12", "w:2026-05-19~2026-05-19"],
    ],
    [
      "an end before the start is length 0; a one-time one shows only where its texts overlap",
      [
        ev("r", "2026-05-10", "2026-05-05", '{"freq":"weekly"}'),
        ev("o", "2026-05-10", "2026-05-07", null),
        ev("q", "2026-05-10", "2026-05-05", null),
        ev("p", "2026-05-20", "2026-05-15", null),
      ],
      "2026-05-06",
      "2026-05-17",
      ["r:2026-05-10~2026-05-10", "r:2026-05-17~2026-05-17", "o:2026-05-10~2026-05-07 once"],
    ],
    [
      "a start after the range, an until before the start, and missing dates yield nothing",
      [
        ev("late", "2026-07-01", "2026-07-01", '{"freq":"daily"}'),
        ev("ended", "2026-05-10", "2026-05-10", '{"freq":"daily","until":"2026-05-01"}'),
        ev("nodate", null, "2026-05-10", '{"freq":"daily"}'),
        ev("empty", "2026-05-10", "", null),
      ],
      "2026-05-01",
      "2026-06-30",
      [],
    ],
    [
      "one-time events are not clipped; events stay in input order",
      [ev("b", "2026-05-20", "2026-05-20", '{"freq":"daily"}'), ev("a", "2026-04-28", "2026-06-03", null)],
      "2026-05-20",
      "2026-05-21",
      ["b:2026-05-20~2026-05-20", "b:2026-05-21~2026-05-21", "a:2026-04-28~2026-06-03 once"],
    ],
  ];
  for (const [name, events, from, to, expected] of cases) {
    it(name, () => assert.deepEqual(spans(events, from, to), expected));
  }

  it("hands back the row itself", () => {
    const row = ev("s", "2026-05-01", "2026-05-01", '{"freq":"daily"}');
    const [first] = expandOccurrences([row], "2026-05-01", "2026-05-01");
    assert.equal(first.event, row);
  });
});

describe("excludeOccurrence", () => {
  it("appends the day to the rule stored in the row", () => {
    assert.deepEqual(excludeOccurrence('{"freq":"weekly","weekdays":[0],"exdates":["2026-03-01"]}', "2026-03-08"), {
      data: '{"freq":"weekly","weekdays":[0],"exdates":["2026-03-01","2026-03-08"]}',
      error: null,
    });
    assert.deepEqual(excludeOccurrence('{"freq":"daily","exdates":["2026-03-08"]}', "2026-03-08"), {
      data: '{"freq":"daily","exdates":["2026-03-08"]}',
      error: null,
    });
  });

  it("refuses a row that does not repeat and a date that is none", () => {
    for (const [text, date] of [[null, "2026-03-08"], ["garbage", "2026-03-08"], ['{"freq":"daily"}', "2026-02-30"]] as const) {
      const res = excludeOccurrence(text, date);
      assert.equal(res.data, null);
      assert.match(res.error ?? "", /[가-힣]/);
    }
  });
});

if (process.env[CHILD_FLAG] === "1") {
  it("runs in the requested time zone", () => {
    assert.equal(Intl.DateTimeFormat().resolvedOptions().timeZone, process.env.TZ);
  });
} else {
  describe("in several time zones", () => {
    const dir = path.dirname(fileURLToPath(import.meta.url));
    const files = readdirSync(dir)
      .filter((name) => name.startsWith("calendar-") && name.endsWith(".test.ts"))
      .map((name) => path.join(dir, name));
    for (const zone of ZONES) {
      it(`the calendar tests pass under TZ=${zone}`, () => {
        const child = spawnSync(process.execPath, ["--import", "tsx", "--test", "--test-reporter=dot", ...files], {
          env: { ...process.env, TZ: zone, [CHILD_FLAG]: "1" },
          encoding: "utf8",
        });
        assert.equal(child.status, 0, `${child.stdout}\n${child.stderr}`);
      });
    }
  });
}
