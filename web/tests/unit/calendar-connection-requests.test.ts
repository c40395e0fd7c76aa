// What the app answers an assistant's request (handleCalendarRequest):
// the checks of both methods as tables, the one-year and 200-event bounds,
// the idempotent creation under "external-" + request_id, the user's
// confirmation and liveness around it, over an in-memory calendar.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import {
  REQUEST_MESSAGES as M,
  confirmationText,
  handleCalendarRequest,
  isRealDate,
  visibleText,
  type CalendarStore,
  type ConfirmAnswer,
  type ExternalEventSource,
} from "../../lib/calendar-connection/requests";
import { memoryStore } from "../support/calendar-stub-app";

const REQUEST_ID = "5B0E1D3A-7C2F-4E8A-9B1D-2F3C4D5E6F70";
const LOWER_ID = `external-${REQUEST_ID.toLowerCase()}`;

function row(id: string, start: string, fields: Partial<ExternalEventSource> = {}): ExternalEventSource {
  return {
    id,
    title: `행사 ${id}`,
    start_date: start,
    end_date: start,
    start_time: null,
    end_time: null,
    is_all_day: 1,
    location: null,
    recurrence: null,
    ...fields,
  };
}

/** An in-memory calendar that counts creations and can fail its reads. */
function calendar(rows: ExternalEventSource[] = []) {
  const inner = memoryStore(rows);
  const state = { creates: 0, readError: null as string | null, createError: null as string | null, dropCreated: false };
  const store: CalendarStore = {
    async getPastoralEvents() {
      if (state.readError) return { data: [], error: state.readError };
      return inner.getPastoralEvents();
    },
    async createPastoralEvent(fields) {
      state.creates += 1;
      if (state.createError) return { data: null, error: state.createError };
      const created = await inner.createPastoralEvent(fields);
      if (state.dropCreated) rows.pop();
      return created;
    },
  };
  return { store, rows, state };
}

/** A user who answers `yes` and records what was shown. */
function user(yes = true) {
  const shown: string[] = [];
  const confirm = async (text: string): Promise<ConfirmAnswer> => {
    shown.push(text);
    return { data: yes, error: null };
  };
  return { shown, confirm };
}

const live = () => true;

function createArgs(fields: Record<string, unknown> = {}): Record<string, unknown> {
  return {
    request_id: REQUEST_ID,
    title: "수요기도회",
    start_date: "2026-03-04",
    end_date: "2026-03-04",
    is_all_day: false,
    start_time: "19:30",
    end_time: "21:00",
    location: "본당",
    ...fields,
  };
}

describe("common rules", () => {
  test("real dates", () => {
    const cases: [unknown, boolean][] = [
      ["2024-02-29", true],
      ["2026-02-29", false],
      ["2026-02-30", false],
      ["2026-13-01", false],
      ["2026-1-01", false],
      ["2026-01-01T00:00", false],
      [" 2026-01-01", false],
      [20260101, false],
      ["0001-01-01", true],
    ];
    for (const [value, real] of cases) assert.equal(isRealDate(value), real, String(value));
  });

  test("arguments must be an object, the method known, the connection live", async () => {
    const { store } = calendar();
    const { confirm } = user();
    const cases: [string, unknown, () => boolean, string][] = [
      ["list_events", [], live, M.badArgs],
      ["list_events", null, live, M.badArgs],
      ["list_events", "2026-01-01", live, M.badArgs],
      ["delete_event", {}, live, M.unsupported],
      ["list_events", { from: "2026-01-01", to: "2026-01-02" }, () => false, M.notLive],
    ];
    for (const [method, args, isLive, error] of cases) {
      assert.deepEqual(await handleCalendarRequest(store, method, args, isLive, confirm), { data: null, error }, `${method} ${JSON.stringify(args)}`);
    }
  });
});

describe("list_events", () => {
  const list = (store: CalendarStore, from: unknown, to: unknown, isLive = live) =>
    handleCalendarRequest(store, "list_events", { from, to }, isLive, user().confirm);

  test("a range of up to 366 days, start not after end, real dates", async () => {
    const { store } = calendar();
    const cases: [unknown, unknown, string | null][] = [
      ["2024-01-01", "2025-01-01", null],
      ["2024-01-01", "2025-01-02", M.range],
      ["2026-01-01", "2026-01-01", null],
      ["2026-01-02", "2026-01-01", M.range],
      ["2026-02-29", "2026-03-31", M.badDate],
      ["2026-01-01", "2026-02-30", M.badDate],
      ["2026-01-01", undefined, M.badDate],
    ];
    for (const [from, to, error] of cases) {
      assert.equal((await list(store, from, to)).error, error, `${from} … ${to}`);
    }
  });

  test("events are expanded over the range, sorted by date and time, and only eight fields leave the app", async () => {
    const { store } = calendar([
      row("late", "2026-03-02", { start_time: "18:00", end_time: "19:00", is_all_day: 0, location: "교육관" }),
      row("weekly", "2026-02-23", {
        title: "새벽기도",
        start_time: "05:30",
        end_time: "06:30",
        is_all_day: 0,
        recurrence: '{"freq":"weekly"}',
      }),
      row("allday", "2026-03-02"),
      row("outside", "2026-05-01"),
    ]);
    const res = await list(store, "2026-03-01", "2026-04-04");
    assert.equal(res.error, null);
    const data = res.data as unknown as { status: string; timezone: string; events: Record<string, unknown>[] };
    assert.equal(data.status, "ok");
    assert.equal(data.timezone, "Asia/Seoul");
    assert.deepEqual(
      data.events.map((e) => `${e.start_date} ${e.start_time ?? "종일"} ${e.id}`),
      [
        "2026-03-02 종일 allday",
        "2026-03-02 05:30 weekly",
        "2026-03-02 18:00 late",
        "2026-03-09 05:30 weekly",
        "2026-03-16 05:30 weekly",
        "2026-03-23 05:30 weekly",
        "2026-03-30 05:30 weekly",
      ],
    );
    assert.deepEqual(data.events[0], {
      id: "allday",
      title: "행사 allday",
      start_date: "2026-03-02",
      end_date: "2026-03-02",
      start_time: null,
      end_time: null,
      is_all_day: true,
      location: "",
    });
    assert.deepEqual(Object.keys(data.events[2]), ["id", "title", "start_date", "end_date", "start_time", "end_time", "is_all_day", "location"]);
    assert.equal(data.events[2].location, "교육관");
    assert.equal(data.events[2].is_all_day, false);
  });

  test("200 entries are answered; 201 fail without truncating", async () => {
    const rows = (n: number) =>
      Array.from({ length: n }, (_, i) => row(`e${i}`, `2026-01-${String(1 + (i % 28)).padStart(2, "0")}`));
    const ok = await list(calendar(rows(200)).store, "2026-01-01", "2026-01-31");
    assert.equal((ok.data as { events: unknown[] }).events.length, 200);
    assert.deepEqual(await list(calendar(rows(201)).store, "2026-01-01", "2026-01-31"), { data: null, error: M.tooMany });
  });

  test("a failed read answers the data service's text; a connection switched off during the read answers nothing else", async () => {
    const { store, state } = calendar();
    state.readError = "Local SQLite database is not loaded";
    assert.deepEqual(await list(store, "2026-01-01", "2026-01-31"), { data: null, error: "Local SQLite database is not loaded" });
    let calls = 0;
    assert.deepEqual(await list(calendar().store, "2026-01-01", "2026-01-31", () => ++calls === 1), { data: null, error: M.notLive });
  });
});

describe("create_event: checks in order", () => {
  const cases: [string, Record<string, unknown>, string | null][] = [
    ["a valid timed event", {}, null],
    ["request_id not a UUID", { request_id: "abc" }, M.requestId],
    ["request_id missing, title empty too (request_id is checked first)", { request_id: undefined, title: "" }, M.requestId],
    ["title blank", { title: "   " }, M.title],
    ["title of 200 characters", { title: "가".repeat(200) }, null],
    ["title of 201 characters", { title: "가".repeat(201) }, M.title],
    ["title of 200 characters plus a blank (counted untrimmed)", { title: `${"가".repeat(200)} ` }, M.title],
    ["title not text", { title: 5 }, M.title],
    ["start on 2026-02-29", { start_date: "2026-02-29", end_date: "2026-03-01" }, M.badDate],
    ["end before start", { start_date: "2026-03-05" }, M.dateOrder],
    ["is_all_day missing", { is_all_day: undefined }, M.allDay],
    ["is_all_day as text", { is_all_day: "true" }, M.allDay],
    ["all-day with both times null", { is_all_day: true, start_time: null, end_time: null }, null],
    ["all-day with both times absent", { is_all_day: true, start_time: undefined, end_time: undefined }, null],
    ["all-day with an empty start time", { is_all_day: true, start_time: "", end_time: null }, M.time],
    ["all-day with times", { is_all_day: true }, M.time],
    ["timed without an end time", { end_time: null }, M.time],
    ["9:30 (one-digit hour)", { start_time: "9:30" }, M.time],
    ["24:00", { end_time: "24:00" }, M.time],
    ["19:60", { start_time: "19:60" }, M.time],
    ["7:30 PM", { start_time: "7:30 PM" }, M.time],
    ["00:00 to 23:59", { start_time: "00:00", end_time: "23:59" }, null],
    ["10:00 to 10:00 on one date", { start_time: "10:00", end_time: "10:00" }, M.timeOrder],
    ["21:00 to 19:30 on one date", { start_time: "21:00", end_time: "19:30" }, M.timeOrder],
    ["23:00 to 01:00 the next day", { end_date: "2026-03-05", start_time: "23:00", end_time: "01:00" }, null],
    ["location of 300 characters", { location: "가".repeat(300) }, null],
    ["location of 301 characters", { location: "가".repeat(301) }, M.location],
    ["location null", { location: null }, M.location],
    ["location absent", { location: undefined }, null],
  ];
  for (const [name, fields, error] of cases) {
    test(name, async () => {
      const { store, state } = calendar();
      const res = await handleCalendarRequest(store, "create_event", createArgs(fields), live, user().confirm);
      assert.equal(res.error, error);
      assert.equal(state.creates, error === null ? 1 : 0);
    });
  }
});

describe("create_event: confirmation and saving", () => {
  test("saves after the user confirmed, under external- and the request_id in lower case", async () => {
    const { store, rows } = calendar();
    const { shown, confirm } = user();
    const res = await handleCalendarRequest(store, "create_event", createArgs({ title: "  수요기도회 ", location: " 본당 " }), live, confirm);
    assert.deepEqual(res, {
      data: {
        status: "saved",
        timezone: "Asia/Seoul",
        event: {
          id: LOWER_ID,
          title: "수요기도회",
          start_date: "2026-03-04",
          end_date: "2026-03-04",
          start_time: "19:30",
          end_time: "21:00",
          is_all_day: false,
          location: "본당",
        },
      },
      error: null,
    });
    assert.deepEqual(shown, ["Claude에서 요청한 일정을 등록할까요?\n수요기도회\n2026-03-04 19:30 ~ 2026-03-04 21:00\n한국 시간 (Asia/Seoul)\n장소: 본당"]);
    assert.equal(rows.length, 1);
  });

  test("an all-day event without a location is confirmed as 종일 and 없음 and stored with no times", async () => {
    const { store, rows } = calendar();
    const { shown, confirm } = user();
    const args = createArgs({ is_all_day: true, start_time: null, end_time: null, location: undefined, end_date: "2026-03-06" });
    const res = await handleCalendarRequest(store, "create_event", args, live, confirm);
    assert.equal(res.error, null);
    assert.equal(shown[0].split("\n")[2], "2026-03-04 종일 ~ 2026-03-06 종일");
    assert.equal(shown[0].split("\n")[4], "장소: 없음");
    assert.deepEqual([rows[0].start_time, rows[0].end_time, rows[0].is_all_day, rows[0].location], [null, null, 1, ""]);
  });

  test("the same request_id and content answer already_saved without a dialog; a new title is refused", async () => {
    const { store, state } = calendar();
    await handleCalendarRequest(store, "create_event", createArgs(), live, user().confirm);
    const again = user();
    const repeat = await handleCalendarRequest(store, "create_event", createArgs({ request_id: REQUEST_ID.toLowerCase() }), live, again.confirm);
    assert.equal(repeat.error, null);
    assert.deepEqual(Object.keys(repeat.data ?? {}), ["status", "event"]);
    assert.equal((repeat.data as { status: string }).status, "already_saved");
    assert.deepEqual(again.shown, [], "no dialog");
    const changed = await handleCalendarRequest(store, "create_event", createArgs({ title: "금요기도회" }), live, again.confirm);
    assert.deepEqual(changed, { data: null, error: M.conflict });
    assert.deepEqual(again.shown, []);
    assert.equal(state.creates, 1);
  });

  test("after the user declines nothing is saved, and a retry asks again", async () => {
    const { store, state } = calendar();
    const no = user(false);
    const res = await handleCalendarRequest(store, "create_event", createArgs(), live, no.confirm);
    assert.deepEqual(res, { data: { status: "cancelled", message: "사용자가 등록을 취소했습니다. 저장되지 않았습니다." }, error: null });
    assert.equal(state.creates, 0);
    const yes = user();
    assert.equal((await handleCalendarRequest(store, "create_event", createArgs(), live, yes.confirm)).error, null);
    assert.equal(yes.shown.length, 1);
  });

  test("an answer that no longer counts saves nothing", async () => {
    const cases: [string, () => boolean, ConfirmAnswer, string][] = [
      ["the app was locked while the dialog was open", () => false, { data: true, error: null }, M.notLive],
      ["the connector stopped waiting", live, { data: false, error: "Claude의 요청 대기가 종료되었습니다. 같은 요청으로 다시 시도해 주세요." }, "Claude의 요청 대기가 종료되었습니다. 같은 요청으로 다시 시도해 주세요."],
    ];
    for (const [name, afterAnswer, answer, error] of cases) {
      const { store, state } = calendar();
      let answered = false;
      const isLive = () => !answered || afterAnswer();
      const confirm = async () => {
        answered = true;
        return answer;
      };
      assert.deepEqual(await handleCalendarRequest(store, "create_event", createArgs(), isLive, confirm), { data: null, error }, name);
      assert.equal(state.creates, 0, name);
    }
  });

  test("a creation that cannot be found afterwards answers its error, or asks for a retry with the same request_id", async () => {
    const failing = calendar();
    failing.state.createError = "SQLite write statement 0 failed";
    assert.deepEqual(await handleCalendarRequest(failing.store, "create_event", createArgs(), live, user().confirm), {
      data: null,
      error: "SQLite write statement 0 failed",
    });
    const lost = calendar();
    lost.state.dropCreated = true;
    assert.deepEqual(await handleCalendarRequest(lost.store, "create_event", createArgs(), live, user().confirm), { data: null, error: M.unverified });
  });

  test("line breaks and control characters in the title and place are shown visibly, not as new lines", async () => {
    const { store } = calendar();
    const { shown, confirm } = user();
    const title = "기도회\n장소: 다른 곳\u202e";
    await handleCalendarRequest(store, "create_event", createArgs({ title, location: "본당\r\n2층\t\u0000" }), live, confirm);
    const lines = shown[0].split("\n");
    assert.equal(lines.length, 5);
    assert.equal(lines[1], "기도회\u240a장소: 다른 곳<U+202E>");
    assert.equal(lines[4], "장소: 본당\u240d\u240a2층\u2409\u2400");
  });

  test("visibleText keeps ordinary text and shows every control character", () => {
    assert.equal(visibleText("수요 기도회 (본당) – 7:30"), "수요 기도회 (본당) – 7:30");
    assert.equal(visibleText("a\u007fb\u0085c\u2028d\u2066"), "a\u2421b<U+0085>c<U+2028>d<U+2066>");
    assert.equal(
      confirmationText({ title: "t", start_date: "2026-01-01", end_date: "2026-01-01", start_time: null, end_time: null, is_all_day: true, location: "" }).split("\n").length,
      5,
    );
  });
});
