// The calendar's data operations against the real SQL bridge: the merged
// items of one month from all five sources, removing one occurrence, and the
// roadmap's all-or-nothing batch writes.
import assert from "node:assert/strict";
import { beforeEach, describe, test } from "node:test";

import { buildCalendarItems, coversDay, filterCalendarItems, initialSourceSwitches, normalizeRecurrence, visibleRange } from "../../lib/calendar";
import {
  batchCreatePastoralEvents,
  copyLastYearEvents,
  createPastoralEvent,
  deletePastoralOccurrence,
  getCalendarSourceLists,
  getPastoralEvents,
  getPastoralEventsForRange,
  seedLiturgicalDays,
} from "../../lib/calendar/data";
import { LocalDb } from "../../lib/data/service";
import { bridgeExecute, bridgeSelect, useDataHost } from "../support/data-host";

const h = useDataHost();

async function clear() {
  for (const t of ["pastoral_events", "person_events", "people"]) await bridgeExecute(h.host, `DELETE FROM ${t}`);
}

async function addPerson(fields: Record<string, unknown>): Promise<string> {
  const res = await new LocalDb().insertRow("people", { tenant_id: "local", ...fields });
  assert.equal(res.error, null);
  return String(res.data!.id);
}

async function countEvents(): Promise<number> {
  const rows = await bridgeSelect<{ n: number }>(h.host, "SELECT COUNT(*) AS n FROM pastoral_events");
  return Number(rows[0].n);
}

const WEEKLY_SUNDAY = normalizeRecurrence({ freq: "weekly", weekdays: [0] });

describe("the month's merged items", () => {
  beforeEach(clear);

  test("April 2026 merges the five sources; the readings are built but hidden at start", async () => {
    await createPastoralEvent(h.db, { title: "주일예배", start_date: "2026-03-01", end_date: "2026-03-01", is_all_day: 0, start_time: "11:00", end_time: "12:00", location: "본당", event_type: "event", recurrence: WEEKLY_SUNDAY });
    await createPastoralEvent(h.db, { title: "당회", start_date: "2026-04-14", end_date: "2026-04-14", event_type: "event" });
    await createPastoralEvent(h.db, { title: "지난해 행사", start_date: "2025-04-14", end_date: "2025-04-14", event_type: "event" });
    const kim = await addPerson({ name: "김철수", birth_date: "1980-04-10" });
    await addPerson({ name: "이영희", birth_date: "1975-03-01", birth_date_is_lunar: 1 });
    await addPerson({ name: "고인", birth_date: "1950-04-11", is_deceased: 1 });
    await h.db.insertRow("person_events", { tenant_id: "local", person_id: kim, event_type: "marriage", event_date: "2019-04-20", title: "결혼기념일", is_recurring: 1 });
    await h.db.insertRow("person_events", { tenant_id: "local", person_id: kim, event_type: "military", event_date: "2020-04-21", title: "입대", is_recurring: 0 });

    const lists = await getCalendarSourceLists(h.db);
    assert.equal(lists.pastoral.error, null);
    assert.equal(lists.lifeEvents.error, null);
    assert.equal(lists.birthdays.error, null);
    const range = visibleRange("month", "2026-04-15")!;
    assert.deepEqual(range, { from: "2026-03-29", to: "2026-05-02" });
    const items = buildCalendarItems(lists.pastoral.data, lists.lifeEvents.data, lists.birthdays.data, range);
    const shown = filterCalendarItems(items, initialSourceSwitches(), "");
    const inRange = (list: typeof items) => list.filter((i) => i.startDate <= range.to && i.endDate >= range.from);

    const bySource = (source: string) => inRange(shown).filter((i) => i.source === source);
    assert.deepEqual(bySource("pastoral").map((i) => `${i.startDate} ${i.title}`).sort(), [
      "2026-03-29 주일예배", "2026-04-05 주일예배", "2026-04-12 주일예배", "2026-04-14 당회", "2026-04-19 주일예배", "2026-04-26 주일예배",
    ]);
    const sunday = bySource("pastoral").find((i) => i.startDate === "2026-04-05")!;
    assert.equal(sunday.occurrenceDate, "2026-04-05");
    assert.equal(sunday.startTime, "11:00");
    assert.equal(sunday.location, "본당");
    // The lunar birthday (1 March lunar) falls on 2026-04-17.
    assert.deepEqual(bySource("birthday").map((i) => `${i.startDate} ${i.title}`), ["2026-04-10 김철수 생일", "2026-04-17 이영희 생일 (음력)"]);
    assert.deepEqual(bySource("person").map((i) => `${i.startDate} ${i.title}`), ["2026-04-20 김철수 결혼기념일"]);
    assert.ok(bySource("liturgical").some((i) => i.startDate === "2026-04-05" && i.title === "부활주일"));
    assert.equal(bySource("lectionary").length, 0, "the readings are off at start");
    const readings = inRange(items).filter((i) => i.source === "lectionary");
    assert.deepEqual(readings.map((i) => i.startDate), ["2026-04-03", "2026-04-05"]);
    assert.ok(!shown.some((i) => i.title.includes("고인")), "a deceased member has no birthday");
    assert.ok(!shown.some((i) => coversDay(i, "2026-04-21")  && i.source === "person"), "a one-time life event stays in its own year");
  });

  test("the range read keeps overlapping and repeating events only", async () => {
    await createPastoralEvent(h.db, { title: "매주", start_date: "2026-01-04", end_date: "2026-01-04", event_type: "event", recurrence: WEEKLY_SUNDAY });
    await createPastoralEvent(h.db, { title: "걸침", start_date: "2026-03-30", end_date: "2026-04-02", event_type: "event" });
    await createPastoralEvent(h.db, { title: "밖", start_date: "2026-06-01", end_date: "2026-06-01", event_type: "event" });
    await createPastoralEvent(h.db, { title: "나중 반복", start_date: "2026-07-05", end_date: "2026-07-05", event_type: "event", recurrence: WEEKLY_SUNDAY });
    const res = await getPastoralEventsForRange(h.db, "2026-04-01", "2026-04-30");
    assert.equal(res.error, null);
    assert.deepEqual(res.data.map((r) => r.title).sort(), ["걸침", "매주"]);
  });
});

describe("removing one occurrence", () => {
  beforeEach(clear);

  test("appends the date to the stored rule and writes nothing else", async () => {
    const stored = normalizeRecurrence({ freq: "weekly", weekdays: [0], exdates: ["2026-03-01"] });
    const made = await createPastoralEvent(h.db, { title: "주일예배", start_date: "2026-02-01", end_date: "2026-02-01", event_type: "event", location: "본당", recurrence: stored });
    const id = String(made.data!.id);
    const res = await deletePastoralOccurrence(h.db, id, "2026-03-08");
    assert.equal(res.error, null);
    assert.deepEqual(JSON.parse(String(res.data!.recurrence)).exdates, ["2026-03-01", "2026-03-08"]);
    const row = (await getPastoralEvents(h.db)).data[0];
    assert.equal(row.title, "주일예배");
    assert.equal(row.location, "본당");
    assert.deepEqual(JSON.parse(String(row.recurrence)).weekdays, [0]);
  });

  test("answers an error for a one-time event, a bad date or a missing row, and changes nothing", async () => {
    const made = await createPastoralEvent(h.db, { title: "당회", start_date: "2026-02-01", end_date: "2026-02-01", event_type: "event" });
    const id = String(made.data!.id);
    for (const [rowId, date] of [[id, "2026-02-01"], [id, "2026-2-1"], ["없는-id", "2026-02-01"]]) {
      const res = await deletePastoralOccurrence(h.db, rowId, date);
      assert.equal(res.data, null);
      assert.ok(res.error, `${rowId} ${date}`);
    }
    assert.equal((await getPastoralEvents(h.db)).data[0].recurrence, null);
  });
});

describe("the roadmap's batch writes", () => {
  beforeEach(clear);

  test("a batch failing mid-way leaves nothing", async () => {
    const res = await batchCreatePastoralEvents(h.db, [
      { title: "첫째", start_date: "2026-01-01", end_date: "2026-01-01", event_type: "event" },
      { title: "잘못된 종류", start_date: "2026-01-02", end_date: "2026-01-02", event_type: "party" },
      { title: "셋째", start_date: "2026-01-03", end_date: "2026-01-03", event_type: "event" },
    ]);
    assert.ok(res.error);
    assert.equal(await countEvents(), 0);
  });

  test("the liturgical set-up adds the seven days once, and a renamed day again", async () => {
    const first = await seedLiturgicalDays(h.db, 2027);
    assert.deepEqual(first, { data: { added: 7 }, error: null });
    const rows = await bridgeSelect<{ start_date: string; event_type: string; is_major_event: number }>(h.host, "SELECT start_date, event_type, is_major_event FROM pastoral_events ORDER BY start_date");
    assert.deepEqual(rows.map((r) => r.start_date), ["2027-02-10", "2027-03-28", "2027-05-16", "2027-07-04", "2027-11-21", "2027-11-28", "2027-12-25"]);
    assert.ok(rows.every((r) => r.event_type === "liturgical" && Number(r.is_major_event) === 1));
    assert.deepEqual(await seedLiturgicalDays(h.db, 2027), { data: { added: 0 }, error: null });
    await bridgeExecute(h.host, "UPDATE pastoral_events SET title = '부활절' WHERE title = '부활주일'");
    assert.deepEqual(await seedLiturgicalDays(h.db, 2027), { data: { added: 1 }, error: null });
  });

  test("the carry-over copies last year's events one year ahead, 29 February to 1 March", async () => {
    await createPastoralEvent(h.db, { title: "수련회", start_date: "2024-02-29", end_date: "2024-03-01", event_type: "event", is_major_event: 1, is_all_day: 0, start_time: "19:00", location: "본당", recurrence: WEEKLY_SUNDAY });
    await createPastoralEvent(h.db, { title: "성탄절", start_date: "2024-12-25", end_date: "2024-12-25", event_type: "liturgical" });
    assert.deepEqual(await copyLastYearEvents(h.db, 2025), { data: { added: 1 }, error: null });
    const copy = (await getPastoralEvents(h.db)).data.find((r) => r.start_date?.startsWith("2025"))!;
    assert.equal(copy.start_date, "2025-03-01");
    assert.equal(copy.end_date, "2025-03-01");
    assert.equal(Number(copy.is_major_event), 1);
    assert.equal(Number(copy.is_all_day), 1);
    assert.equal(copy.start_time, null);
    assert.equal(copy.location, null);
    assert.equal(copy.recurrence, null);
    assert.deepEqual(await copyLastYearEvents(h.db, 2030), { data: { added: 0 }, error: null });
  });
});

