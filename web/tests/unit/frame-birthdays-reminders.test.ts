import assert from "node:assert/strict";
import { describe, it } from "node:test";

import {
  birthdayInYear,
  birthdayOccurrencesInYear,
  formatBirthdayShort,
  nextBirthdayOnOrAfter,
} from "../../lib/birthdays";
import { birthdayReminder, eventReminder, generateReminders } from "../../lib/reminders/generate";
import { badgeText, countUnreadNotifications, dueLabel, markAllNotificationsRead } from "../../lib/reminders/notifications";
import type { NotificationRow, NotificationUpsert } from "../../lib/reminders/port";
import { SLICE_ROWS } from "../../lib/slices";

describe("birthdayInYear", () => {
  const cases: Array<[birth: string, lunar: boolean, year: number, expected: string | null]> = [
    ["1990-02-29", false, 2023, "2023-02-28"],
    ["1992-02-29", false, 2024, "2024-02-29"],
    ["1990-04-31", false, 2024, "2024-04-30"],
    ["1990-4-5", false, 2024, "2024-04-05"],
    ["1990-04-05T00:00:00", false, 2024, "2024-04-05"],
    ["1990-13-01", false, 2024, null],
    ["1990-00-10", false, 2024, null],
    ["1990-01-32", false, 2024, null],
    ["no date", false, 2024, null],
    ["", true, 2024, null],
    // Lunar 1/1 (설날).
    ["1970-01-01", true, 2024, "2024-02-10"],
    ["1970-01-01", true, 2025, "2025-01-29"],
    // Lunar 2/30 does not exist in lunar 2025: day 29 is taken.
    ["1980-02-30", true, 2025, "2025-03-28"],
    ["1980-02-30", true, 2024, "2024-04-08"],
    // Lunar 11/13 falls twice in 2026; the one of lunar 2026 is answered.
    ["1970-11-13", true, 2026, "2026-12-21"],
    // …and not at all in 2025 (lunar 2025 lands in 2026, lunar 2024 in 2024).
    ["1970-11-13", true, 2025, null],
    // Lunar 12/1 of 2026 lands in 2027, so 2026 gets the one of lunar 2025.
    ["1970-12-01", true, 2026, "2026-01-19"],
    // Beyond the converter's table.
    ["1990-03-01", true, 2052, null],
  ];
  for (const [birth, lunar, year, expected] of cases) {
    it(`${birth}${lunar ? " (음력)" : ""} in ${year} → ${expected}`, () => {
      assert.equal(birthdayInYear(birth, lunar, year), expected);
    });
  }

  it("never throws, whatever it is given", () => {
    for (const bad of [null, undefined, 42, {}] as unknown as string[]) {
      assert.equal(birthdayInYear(bad, true, 2024), null);
      assert.deepEqual(birthdayOccurrencesInYear(bad, false, 2024), []);
    }
    assert.equal(birthdayInYear("1990-01-01", true, Number.NaN), null);
  });
});

describe("every solar occurrence of a lunar birthday counts", () => {
  it("lists both occurrences of lunar 11/13 in 2026", () => {
    assert.deepEqual(birthdayOccurrencesInYear("1970-11-13", true, 2026), ["2026-01-01", "2026-12-21"]);
    assert.deepEqual(birthdayOccurrencesInYear("1970-11-13", true, 2025), []);
  });

  const next: Array<[today: string, expected: string | null]> = [
    ["2025-12-30", "2026-01-01"],
    ["2026-01-01", "2026-01-01"],
    ["2026-01-02", "2026-12-21"],
    ["2026-12-22", "2027-12-10"],
  ];
  for (const [today, expected] of next) {
    it(`the next lunar 11/13 on or after ${today} is ${expected}`, () => {
      assert.equal(nextBirthdayOnOrAfter("1970-11-13", true, today), expected);
    });
  }

  it("finds a solar birthday early next year from 31 December", () => {
    assert.equal(nextBirthdayOnOrAfter("1980-01-02", false, "2025-12-31"), "2026-01-02");
  });
});

describe("formatBirthdayShort", () => {
  it("drops leading zeros and marks lunar dates", () => {
    assert.equal(formatBirthdayShort("1987-06-13", true), "음 6.13");
    assert.equal(formatBirthdayShort("1987-06-13", false), "6.13");
    assert.equal(formatBirthdayShort("1987-03-07", false), "3.7");
    assert.equal(formatBirthdayShort("없음", false), "없음");
  });
});

const member = (over: Partial<Record<string, unknown>> = {}) => ({
  id: "p1",
  name: "김철수",
  birth_date: "1980-03-15",
  birth_date_is_lunar: 0,
  role: "집사",
  ...over,
});

describe("birthday reminders", () => {
  it("remind from 5 days ahead to the day itself, not 6 days ahead", () => {
    assert.equal(birthdayReminder(member(), "2026-03-09"), null);
    assert.equal(birthdayReminder(member(), "2026-03-10")?.message, "김철수 집사님의 생일이 5일 후입니다. (3월 15일)");
    const today = birthdayReminder(member(), "2026-03-15");
    assert.deepEqual(today, {
      type: "birthday",
      title: "🎂 김철수 집사님 생일",
      message: "김철수 집사님의 생일이 오늘입니다. (3월 15일)",
      related_entity_type: "person",
      related_entity_id: "p1",
      target_date: "2026-03-15",
    });
  });

  it("word lunar birthdays and members without a role", () => {
    const r = birthdayReminder(member({ birth_date: "1970-11-13", birth_date_is_lunar: 1, role: null }), "2025-12-30");
    assert.equal(r?.title, "🎂 김철수님 생일 (음력)");
    assert.equal(r?.message, "김철수님의 음력 생일이 2일 후입니다. (1월 1일)");
    assert.equal(r?.target_date, "2026-01-01");
  });

  it("remind on 31 December of a birthday on 2 January", () => {
    const r = birthdayReminder(member({ birth_date: "1980-01-02" }), "2025-12-31");
    assert.equal(r?.target_date, "2026-01-02");
    assert.match(r?.message ?? "", /2일 후/);
  });
});

describe("event reminders", () => {
  const event = (start: string | null, major = 0) => ({ id: "e1", title: "부활절", start_date: start, is_major_event: major });
  it("cover today to 7 days ahead, with the major-event icon", () => {
    assert.equal(eventReminder(event("2026-04-05", 1), "2026-04-05")?.title, "⛪ 부활절");
    assert.equal(eventReminder(event("2026-04-05"), "2026-04-05")?.message, "부활절이(가) 오늘입니다. (4월 5일)");
    assert.equal(eventReminder(event("2026-04-12"), "2026-04-05")?.title, "📅 부활절");
    assert.equal(eventReminder(event("2026-04-13"), "2026-04-05"), null);
    assert.equal(eventReminder(event("2026-04-04"), "2026-04-05"), null);
    assert.equal(eventReminder(event(null), "2026-04-05"), null);
  });
});

describe("generateReminders", () => {
  it("upserts both kinds and survives a failing read of either", async () => {
    const upserts: NotificationUpsert[] = [];
    const db = {
      getMembersWithBirthdays: async () => ({ data: [member({ birth_date: "1980-01-01" })], error: null }),
      getPastoralEvents: async () => ({ data: [], error: "db down" }),
      upsertNotification: async (f: NotificationUpsert) => {
        upserts.push(f);
        return { data: null, error: "ignored" };
      },
    };
    await generateReminders(db, new Date(2025, 11, 30, 15));
    assert.deepEqual(
      upserts.map((u) => [u.type, u.target_date]),
      [["birthday", "2026-01-01"]],
    );
  });

  it("writes every reminder in one batch where the service offers it; callers meanwhile share the run", async () => {
    let reads = 0;
    const batches: NotificationUpsert[][] = [];
    const db = {
      getMembersWithBirthdays: async () => {
        reads++;
        return { data: [member({ id: "a", birth_date: "1980-01-01" }), member({ id: "b", birth_date: "1990-12-31" })], error: null };
      },
      getPastoralEvents: async () => ({ data: [], error: null }),
      upsertNotifications: async (list: readonly NotificationUpsert[]) => {
        batches.push([...list]);
        return { data: null, error: null };
      },
      upsertNotification: async () => assert.fail("one at a time"),
    };
    const now = new Date(2025, 11, 30, 15);
    await Promise.all([generateReminders(db, now), generateReminders(db, now)]);
    assert.equal(reads, 1);
    assert.deepEqual(batches.map((b) => b.map((u) => u.target_date)), [["2026-01-01", "2025-12-31"]]);
    await generateReminders(db, now);
    assert.equal(reads, 2);
  });

  it("goes through a register larger than a slice without losing a member at a slice's edge", async () => {
    const due = new Set([0, SLICE_ROWS - 1, SLICE_ROWS, 2 * SLICE_ROWS]);
    const members = Array.from({ length: 2 * SLICE_ROWS + 1 }, (_, i) => member({ id: `m${i}`, birth_date: due.has(i) ? "1980-01-01" : "1980-06-01" }));
    const batches: NotificationUpsert[][] = [];
    const db = {
      getMembersWithBirthdays: async () => ({ data: members, error: null }),
      getPastoralEvents: async () => ({ data: [], error: null }),
      upsertNotifications: async (list: readonly NotificationUpsert[]) => {
        batches.push([...list]);
        return { data: null, error: null };
      },
    };
    await generateReminders(db, new Date(2025, 11, 30, 15));
    assert.deepEqual(
      batches.map((b) => b.map((u) => u.related_entity_id)),
      [[...due].map((i) => `m${i}`)],
    );
  });

  it("does nothing on a data service that lacks the operations", async () => {
    await generateReminders({}, new Date());
    assert.equal(await countUnreadNotifications({}), 0);
  });

  it("writes what it could read when an operation throws, and never rejects", async () => {
    const boom = async (): Promise<never> => {
      throw new Error("boom");
    };
    const birthdays = async () => ({ data: [member({ birth_date: "1980-01-01" })], error: null });
    const events = async () => ({ data: [{ id: "e1", title: "송구영신예배", start_date: "2025-12-31", is_major_event: 1 }], error: null });
    const cases: Array<[label: string, reads: Record<string, () => Promise<unknown>>, written: string[]]> = [
      ["the members' read throws", { getMembersWithBirthdays: boom, getPastoralEvents: events }, ["event_reminder"]],
      ["the events' read throws", { getMembersWithBirthdays: birthdays, getPastoralEvents: boom }, ["birthday"]],
      ["both reads throw", { getMembersWithBirthdays: boom, getPastoralEvents: boom }, []],
    ];
    for (const [label, reads, written] of cases) {
      const upserts: NotificationUpsert[] = [];
      const upsertNotifications = async (list: readonly NotificationUpsert[]) => {
        upserts.push(...list);
        return { data: null, error: null };
      };
      await assert.doesNotReject(generateReminders({ ...reads, upsertNotifications }, new Date(2025, 11, 30, 15)), label);
      assert.deepEqual(upserts.map((u) => u.type), written, label);
    }
    await assert.doesNotReject(
      generateReminders({ getMembersWithBirthdays: birthdays, getPastoralEvents: events, upsertNotifications: boom }, new Date(2025, 11, 30, 15)),
      "the write throws",
    );
  });
});

describe("bell", () => {
  const row = (id: string, read: number, dismissed = 0): NotificationRow => ({
    id,
    tenant_id: "local",
    type: "birthday",
    title: id,
    message: "",
    related_entity_type: "person",
    related_entity_id: id,
    target_date: "2026-01-01",
    is_read: read,
    is_dismissed: dismissed,
    created_at: "2026-01-01T00:00:00.000Z",
  });

  it("counts only unread notifications and marks each of them read", async () => {
    const updates: string[] = [];
    const db = {
      getNotifications: async () => ({ data: [row("a", 0), row("b", 1), row("c", 0)], error: null }),
      updateNotification: async (id: string) => {
        updates.push(id);
        return { data: null, error: null };
      },
    };
    assert.equal(await countUnreadNotifications(db), 2);
    await markAllNotificationsRead(db);
    assert.deepEqual(updates, ["a", "c"]);
  });

  it("labels due dates and tones them", () => {
    const today = "2026-03-10";
    assert.deepEqual(dueLabel("2026-03-09", today), { text: "지남", tone: "red" });
    assert.deepEqual(dueLabel("2026-03-10", today), { text: "오늘", tone: "red" });
    assert.deepEqual(dueLabel("2026-03-11", today), { text: "내일", tone: "orange" });
    assert.deepEqual(dueLabel("2026-03-12", today), { text: "2일 후", tone: "orange" });
    assert.deepEqual(dueLabel("2026-03-13", today), { text: "3일 후", tone: "grey" });
    assert.equal(dueLabel(null, today), null);
  });

  it("shows 9 as 9 and 10 as 9+, nothing at 0", () => {
    assert.equal(badgeText(0), null);
    assert.equal(badgeText(9), "9");
    assert.equal(badgeText(10), "9+");
  });
});
