import assert from "node:assert/strict";
import { describe, it } from "node:test";

import { complianceChipText, homeComplianceSummary, needsComplianceWarning } from "../../lib/home/compliance";
import { loadHomeCompliance, loadHomeStats, loadWeekSchedule, type HomeReads } from "../../lib/home/load";
import {
  buildWeekSchedule,
  countUpcoming,
  eventTimeText,
  givingWeek,
  homeNotifications,
  monthBirthdays,
  parseStoredTime,
  relativeTime,
  weeklyGivingTotal,
  type ScheduleEvent,
} from "../../lib/home/rules";
import { batchedSettingReader } from "../../lib/home/work-queue";

// Local times, so the local calendar date is the one named.
const WEDNESDAY = new Date(2026, 5, 17, 10, 0); // 2026-06-17

function event(fields: Partial<ScheduleEvent> & { start_date: string; end_date: string }): ScheduleEvent {
  return { title: "행사", recurrence: null, ...fields };
}

describe("the week's giving", () => {
  it("runs from the Sunday of today's week to its Saturday; a Sunday starts its own week", () => {
    const cases: Array<[string, string, string]> = [
      ["2026-06-14", "2026-06-14", "2026-06-20"], // Sunday
      ["2026-06-17", "2026-06-14", "2026-06-20"], // Wednesday
      ["2026-06-20", "2026-06-14", "2026-06-20"], // Saturday
      ["2027-01-01", "2026-12-27", "2027-01-02"], // across the year
    ];
    for (const [today, from, to] of cases) assert.deepEqual(givingWeek(today), { from, to }, today);
  });

  it("adds only gifts whose status is exactly completed, other amounts counting 0", () => {
    const total = weeklyGivingTotal([
      { amount: 10000, status: "completed" },
      { amount: 5000, status: "pending" },
      { amount: 7000, status: "draft" },
      { amount: 3000, status: "Completed" },
      { amount: "2500", status: "completed" },
      { amount: "abc", status: "completed" },
      { amount: null, status: "completed" },
      { amount: Number.NaN, status: "completed" },
    ]);
    assert.equal(total, 12500);
  });
});

describe("upcoming occurrences and the seven-day card", () => {
  it("counts an event still running and every repetition within 30 days", () => {
    const events = [
      event({ start_date: "2026-06-16", end_date: "2026-06-18" }), // yesterday to tomorrow
      event({ start_date: "2026-06-01", end_date: "2026-06-01" }), // past
      event({ start_date: "2026-07-17", end_date: "2026-07-17" }), // today + 30
      event({ start_date: "2026-07-18", end_date: "2026-07-18" }), // today + 31
      event({ start_date: "2026-06-03", end_date: "2026-06-03", recurrence: JSON.stringify({ freq: "weekly", interval: 1 }) }),
    ];
    // 1 running + 1 on the last day + Wednesdays 06-17, 06-24, 07-01, 07-08, 07-15.
    assert.equal(countUpcoming(events, "2026-06-17"), 7);
  });

  it("shows the time range only for events marked not all-day with a start time", () => {
    const cases: Array<[Partial<ScheduleEvent>, string]> = [
      [{ is_all_day: 0, start_time: "10:00", end_time: "11:30" }, "10:00–11:30"],
      [{ is_all_day: "0", start_time: "10:00", end_time: null }, "10:00"],
      [{ start_time: "10:00", end_time: "11:30" }, "종일"],
      [{ is_all_day: 1, start_time: "10:00", end_time: "11:30" }, "종일"],
      [{ is_all_day: "true", start_time: "10:00" }, "종일"],
      [{ is_all_day: 0, start_time: "  " }, "종일"],
    ];
    for (const [fields, text] of cases) {
      assert.equal(eventTimeText(event({ ...fields, start_date: "2026-06-17", end_date: "2026-06-17" })), text, JSON.stringify(fields));
    }
  });

  it("puts events and birthdays on their days, all-day items first, continuing days marked", () => {
    const days = buildWeekSchedule(
      [
        event({ title: "수련회", start_date: "2026-06-16", end_date: "2026-06-18", is_major_event: 1 }),
        event({ title: "성경공부", start_date: "2026-06-17", end_date: "2026-06-17", is_all_day: 0, start_time: "19:30", end_time: "21:00" }),
        event({ title: "새벽기도", start_date: "2026-06-17", end_date: "2026-06-17", is_all_day: 0, start_time: "05:00" }),
        event({ title: "성령강림절", start_date: "2026-06-23", end_date: "2026-06-23", event_type: "liturgical" }),
      ],
      [
        { name: "김하나", role: "집사", birth_date: "1970-06-17" },
        { name: "이둘", birth_date: "1980-06-19" },
        { name: "박음력", birth_date: "1960-05-05", birth_date_is_lunar: 1 }, // lunar 5.5 → 2026-06-19
        { name: "나중", birth_date: "1990-06-24" }, // outside the seven days
      ],
      WEDNESDAY,
    );
    assert.deepEqual(
      days.map((d) => [d.day, d.date, d.isoDate]),
      [
        ["수", 17, "2026-06-17"],
        ["목", 18, "2026-06-18"],
        ["금", 19, "2026-06-19"],
        ["토", 20, "2026-06-20"],
        ["일", 21, "2026-06-21"],
        ["월", 22, "2026-06-22"],
        ["화", 23, "2026-06-23"],
      ],
    );
    assert.deepEqual(days[0].items, [
      { label: "수련회", time: "종일 (계속)", tone: "blue" },
      { label: "김하나 집사님 생일", time: "종일", tone: "rose" },
      { label: "새벽기도", time: "05:00", tone: "violet" },
      { label: "성경공부", time: "19:30–21:00", tone: "violet" },
    ]);
    assert.deepEqual(days[1].items, [{ label: "수련회", time: "종일 (계속)", tone: "blue" }]);
    assert.deepEqual(
      days[2].items.map((i) => i.label),
      ["이둘님 생일", "박음력님 생일 (음력)"],
    );
    assert.deepEqual(days[6].items, [{ label: "성령강림절", time: "종일", tone: "emerald" }]);
  });

  it("a week across the new year finds birthdays in both years", () => {
    const days = buildWeekSchedule([], [{ name: "일월", birth_date: "2000-01-02" }, { name: "십이월", birth_date: "2000-12-31" }], new Date(2026, 11, 29));
    assert.deepEqual(
      days.filter((d) => d.items.length > 0).map((d) => d.isoDate),
      ["2026-12-31", "2027-01-02"],
    );
  });
});

describe("the month's birthday card", () => {
  it("keeps the five nearest to today, the coming one before the past one at equal distance, shown by date", () => {
    const now = new Date(2026, 5, 15, 9);
    const card = monthBirthdays(
      ["1990-06-12", "1990-06-18", "1990-06-15", "1990-06-14", "1990-06-16", "1990-06-13", "1990-07-01"].map((birth_date, i) => ({
        name: `교인${i}`,
        birth_date,
      })),
      now,
    );
    assert.equal(card.month, 6);
    assert.equal(card.total, 6);
    assert.equal(card.more, 1);
    assert.deepEqual(
      card.shown.map((b) => [b.date, b.offset]),
      [
        ["2026-06-13", -2],
        ["2026-06-14", -1],
        ["2026-06-15", 0],
        ["2026-06-16", 1],
        ["2026-06-18", 3],
      ],
    );
  });

  it("labels lunar birth dates with their lunar day", () => {
    const card = monthBirthdays([{ name: "박음력", role: "권사", birth_date: "1960-05-05", birth_date_is_lunar: 1 }], new Date(2026, 5, 1));
    assert.deepEqual(card.shown, [{ name: "박음력", role: "권사", date: "2026-06-19", offset: 18, lunarLabel: "음 5.5" }]);
  });
});

describe("notifications on the home page", () => {
  const now = new Date(Date.UTC(2026, 5, 17, 12, 0, 0));

  it("reads stored times by pattern, a time without a zone as UTC", () => {
    const cases: Array<[string | null, number | null]> = [
      ["2026-06-17T11:00:00.000Z", Date.UTC(2026, 5, 17, 11)],
      ["2026-06-17 11:00:00", Date.UTC(2026, 5, 17, 11)],
      ["2026-06-17T20:00:00+09:00", Date.UTC(2026, 5, 17, 11)],
      ["2026-06-17", Date.UTC(2026, 5, 17)],
      ["어제", null],
      [null, null],
    ];
    for (const [text, t] of cases) assert.equal(parseStoredTime(text), t, String(text));
  });

  it("says how long ago, then the month and day from seven days on", () => {
    const ago = (ms: number) => new Date(now.getTime() - ms).toISOString();
    const eight = new Date(now.getTime() - 8 * 86_400_000);
    const cases: Array<[string | null, string]> = [
      [null, "방금 전"],
      ["알 수 없음", "방금 전"],
      [ago(30_000), "방금 전"],
      [ago(5 * 60_000), "5분 전"],
      [ago(3 * 3_600_000 + 59_000), "3시간 전"],
      [ago(6 * 86_400_000), "6일 전"],
      [eight.toISOString(), `${eight.getMonth() + 1}월 ${eight.getDate()}일`],
    ];
    for (const [text, want] of cases) assert.equal(relativeTime(text, now), want, String(text));
  });

  it("keeps the five newest that are neither birthdays nor dismissed; event titles lose their icon", () => {
    const rows = [
      { type: "birthday", title: "🎂 김하나님 생일", message: "m", created_at: "2026-06-17T11:59:00Z" },
      { type: "event_reminder", title: "📅 구역 모임", message: "구역 모임이(가) 내일입니다.", created_at: "2026-06-17T11:58:00Z" },
      { type: "event_reminder", title: "⛪  부활절", message: "m", created_at: "2026-06-17T11:57:00Z" },
      { type: "notice", title: "📅 공지", message: "m", created_at: "2026-06-17T11:56:00Z" },
      { type: "notice", title: "숨김", message: "m", created_at: "2026-06-17T11:59:30Z", is_dismissed: 1 },
      { type: "notice", title: "다섯", message: "m", created_at: "2026-06-17T11:00:00Z" },
      { type: "notice", title: "여섯", message: "m", created_at: "2026-06-17T10:00:00Z" },
      { type: "notice", title: "일곱", message: "m", created_at: "2026-06-16T10:00:00Z" },
    ];
    const shown = homeNotifications(rows, now);
    assert.deepEqual(
      shown.map((n) => [n.title, n.icon, n.tone]),
      [
        ["구역 모임", "calendar", "info"],
        ["부활절", "calendar", "info"],
        ["📅 공지", "bell", "neutral"],
        ["다섯", "bell", "neutral"],
        ["여섯", "bell", "neutral"],
      ],
    );
    assert.equal(shown[0].time, "2분 전");
  });
});

describe("the required documents summary", () => {
  const profile = { church_name: "새빛교회", denomination: "pck_tonghap", organization_type: "organized", presbytery_inspection_month: 8 };

  it("gives the chip text for every state", () => {
    const cases: Array<[Parameters<typeof complianceChipText>[0], string]> = [
      [null, "—"],
      ["no-profile", "교회 설정 필요"],
      ["error", "확인 필요"],
      [{ critical: 0, warning: 0, inspectionLabel: "", presbyteryLabel: "노회" }, "모두 준비"],
      [{ critical: 2, warning: 1, inspectionLabel: "", presbyteryLabel: "노회" }, "긴급 2 · 주의 1"],
    ];
    for (const [summary, text] of cases) assert.equal(complianceChipText(summary), text);
  });

  it("counts the open items of the profile's list and names the body and the due time", () => {
    const summary = homeComplianceSummary(profile, {}, new Date(2026, 5, 17));
    assert.ok(needsComplianceWarning(summary));
    assert.ok(summary.critical > 0);
    assert.equal(summary.presbyteryLabel, "노회");
    assert.equal(summary.inspectionLabel, "노회 검사 2개월 전");
  });

  const reads = (overrides: Partial<HomeReads>): HomeReads => ({
    gifts: async () => ({ data: [], error: null }),
    newcomers: async () => ({ data: [], error: null }),
    events: async () => ({ data: [], error: null }),
    birthdays: async () => ({ data: [], error: null }),
    notifications: async () => [],
    profile: () => null,
    complianceStatuses: async () => ({ data: {}, error: null }),
    ...overrides,
  });

  it("is no-profile without a stored profile and error when the statuses cannot be read", async () => {
    const now = new Date(2026, 5, 17);
    assert.equal(await loadHomeCompliance(reads({}), now), "no-profile");
    assert.equal(await loadHomeCompliance(reads({ profile: () => profile, complianceStatuses: async () => ({ data: {}, error: "x" }) }), now), "error");
    assert.equal(
      await loadHomeCompliance(
        reads({
          profile: () => profile,
          complianceStatuses: async () => {
            throw new Error("gone");
          },
        }),
        now,
      ),
      "error",
    );
  });

  it("statistics are loaded even when reads fail, with what could be read", async () => {
    const stats = await loadHomeStats(
      reads({
        gifts: async () => ({ data: [{ amount: 5000, status: "completed" }], error: null }),
        newcomers: async () => {
          throw new Error("gone");
        },
        events: async () => ({ data: [], error: "no table" }),
      }),
      WEDNESDAY,
    );
    assert.deepEqual(stats, { weeklyGiving: 5000, newcomers: 0, upcomingEvents: 0, loaded: true });
  });

  it("asks for the week of today and newcomers registered from 31 days back", async () => {
    const asked: unknown[] = [];
    await loadHomeStats(
      reads({
        gifts: async (range) => (asked.push(range), { data: [], error: null }),
        newcomers: async (since) => (asked.push(since), { data: [], error: null }),
      }),
      WEDNESDAY,
    );
    assert.deepEqual(asked, [{ from: "2026-06-14", to: "2026-06-20" }, "2026-05-17"]);
  });

  it("the seven days stay listed when the reads fail", async () => {
    const days = await loadWeekSchedule(reads({ events: async () => ({ data: [], error: "x" }), birthdays: async () => ({ data: [], error: "x" }) }), WEDNESDAY);
    assert.equal(days.length, 7);
  });
});


describe("the work queue's display states", () => {
  it("are read together, in slices of at most 500 keys, each caller getting its own key's answer", async () => {
    const slices: number[] = [];
    const read = batchedSettingReader(async (keys) => {
      slices.push(keys.length);
      if (keys.includes("k-1100")) throw new Error("disk");
      return { data: Object.fromEntries(keys.filter((k) => k.endsWith("7")).map((k) => [k, `v:${k}`])), error: null };
    });
    const keys = Array.from({ length: 1200 }, (_, i) => `k-${i}`);
    const answers = await Promise.all([...keys.map((k) => read(k)), read("k-7")]);
    assert.deepEqual(slices, [500, 500, 200]);
    assert.deepEqual(answers[7], { data: "v:k-7", error: null });
    assert.deepEqual(answers[1200], { data: "v:k-7", error: null });
    assert.deepEqual(answers[8], { data: null, error: null });
    assert.deepEqual(answers[1000], { data: null, error: "disk" });
    // A later turn reads again.
    assert.deepEqual(await read("k-17"), { data: "v:k-17", error: null });
    assert.deepEqual(slices, [500, 500, 200, 1]);
  });
});
