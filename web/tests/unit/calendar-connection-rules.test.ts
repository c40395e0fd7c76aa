// The calendar mailbox's rules on both sides, as tables against a fixed
// clock: the connector's (integrations/calendar-connector/rules.mjs) and
// the app's (lib/calendar-connection/rules.ts), the records each writes and
// whether the other side accepts them, and where the connector looks for
// the folder on each platform.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import * as connector from "../../../integrations/calendar-connector/rules.mjs";
import { defaultCalendarDirectory } from "../../../integrations/calendar-connector/discovery.mjs";
import * as app from "../../lib/calendar-connection/rules";

const NOW = 1_767_225_600_000; // 2026-01-01T00:00:00Z
const TOKEN = "0f8fad5b-d9cb-469f-a165-70867728950e";
const OTHER = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
const ID = "a3bb189e-8bf9-3888-9912-ace4e6543002";

const session = (heartbeatAt: unknown, extra: Record<string, unknown> = {}) => ({
  version: 1,
  token: TOKEN,
  heartbeatAt,
  timezone: "Asia/Seoul",
  ...extra,
});

describe("connector: session usable for a new call", () => {
  const cases: [string, unknown, boolean][] = [
    ["fresh", session(NOW - 700), true],
    ["exactly 15 s old", session(NOW - 15_000), true],
    ["15 s and 1 ms old", session(NOW - 15_001), false],
    ["5 s in the future", session(NOW + 5_000), true],
    ["6 s in the future", session(NOW + 6_000), false],
    ["heartbeat not finite", session(Number.POSITIVE_INFINITY), false],
    ["heartbeat as text", session(String(NOW)), false],
    ["version 2", session(NOW, { version: 2 }), false],
    ["version as text", session(NOW, { version: "1" }), false],
    ["token in upper case", session(NOW, { token: TOKEN.toUpperCase() }), true],
    ["token too short", session(NOW, { token: TOKEN.slice(1) }), false],
    ["token with other letters", session(NOW, { token: TOKEN.replace(/a/g, "z") }), false],
    ["token missing", session(NOW, { token: undefined }), false],
    ["not an object", [session(NOW)], false],
    ["null", null, false],
  ];
  for (const [name, record, usable] of cases) {
    test(name, () => assert.equal(connector.isSessionUsable(record, NOW), usable));
  }
});

describe("connector: session alive while waiting, worth acknowledging by presence", () => {
  const cases: [string, unknown, boolean, boolean][] = [
    // name, session, alive for TOKEN, acknowledged
    ["fresh", session(NOW - 1_000), true, true],
    ["exactly 15 s old", session(NOW - 15_000), true, true],
    ["stale", session(NOW - 15_001), false, false],
    ["6 s in the future", session(NOW + 6_000), true, true],
    ["another token (a new start of the connection)", session(NOW, { token: OTHER }), false, true],
    ["token of any text", session(NOW, { token: "x" }), false, true],
    ["token not text", session(NOW, { token: 7 }), false, false],
    ["version 2", session(NOW, { version: 2 }), true, false],
    ["heartbeat missing", session(undefined), false, false],
  ];
  for (const [name, record, alive, acknowledged] of cases) {
    test(name, () => {
      assert.equal(connector.isSessionAlive(record, TOKEN, NOW), alive, "alive");
      assert.equal(connector.isSessionWorthAcknowledging(record, NOW), acknowledged, "acknowledged");
    });
  }
});

describe("connector: the outcome of its own response", () => {
  const cases: [string, Record<string, unknown>, { error?: string; result?: unknown }][] = [
    ["result", { id: ID, result: { status: "ok" } }, { result: { status: "ok" } }],
    ["error", { id: ID, error: "요청 형식이 올바르지 않습니다." }, { error: "요청 형식이 올바르지 않습니다." }],
    ["error wins over result", { id: ID, error: "x", result: {} }, { error: "x" }],
    ["empty error", { id: ID, error: "" }, { error: connector.MESSAGES.fallback }],
    ["neither", { id: ID }, { error: connector.MESSAGES.noResult }],
    ["null result", { id: ID, result: null }, { result: null }],
  ];
  for (const [name, response, outcome] of cases) {
    test(name, () => assert.deepEqual(connector.responseOutcome(response), outcome));
  }
});

describe("app: assistant connected (presence under 10 s)", () => {
  const presence = (heartbeatAt: unknown, token = TOKEN) => ({ token, heartbeatAt, version: "0.2.0" });
  const cases: [string, unknown, boolean][] = [
    ["just written", presence(NOW), true],
    ["9.999 s old", presence(NOW - 9_999), true],
    ["exactly 10 s old", presence(NOW - 10_000), false],
    ["5 s in the future", presence(NOW + 5_000), true],
    ["5.001 s in the future", presence(NOW + 5_001), false],
    ["the previous session's token", presence(NOW, OTHER), false],
    ["heartbeat as text", presence(String(NOW)), false],
    ["no file", null, false],
  ];
  for (const [name, record, connected] of cases) {
    test(name, () => assert.equal(app.isAssistantConnected(record, TOKEN, NOW), connected));
  }
});

describe("app: another window holds the connection", () => {
  const cases: [string, unknown, boolean][] = [
    ["fresh", { heartbeatAt: NOW - 14_999 }, true],
    ["exactly 15 s old", { heartbeatAt: NOW - 15_000 }, false],
    ["6 s in the future counts as fresh", { heartbeatAt: NOW + 6_000 }, true],
    ["heartbeat as text", { heartbeatAt: String(NOW) }, false],
    ["no file or unreadable", null, false],
  ];
  for (const [name, record, held] of cases) {
    test(name, () => assert.equal(app.isSessionHeldElsewhere(record, NOW), held));
  }
});

describe("app: request accepted (the 120 s bound)", () => {
  const request = (extra: Record<string, unknown> = {}) => ({
    id: ID,
    token: TOKEN,
    method: "list_events",
    args: { from: "2026-01-01", to: "2026-01-31" },
    expiresAt: NOW + 90_000,
    ...extra,
  });
  const cases: [string, unknown, string, boolean][] = [
    ["a connector's usual request", request(), "", true],
    ["expiring exactly 120 s ahead", request({ expiresAt: NOW + 120_000 }), "", true],
    ["expiring 120.001 s ahead", request({ expiresAt: NOW + 120_001 }), "", false],
    ["expiring now", request({ expiresAt: NOW }), "", false],
    ["expiry as text", request({ expiresAt: String(NOW + 1_000) }), "", false],
    ["the previous session's token", request({ token: OTHER }), "", false],
    ["the id last taken", request(), ID, false],
    ["another id than the last taken", request(), OTHER, true],
    ["id in upper case", request({ id: ID.toUpperCase() }), "", true],
    ["id without hyphens", request({ id: ID.replace(/-/g, "") }), "", false],
    ["id not text", request({ id: 1 }), "", false],
    ["not an object", "request", "", false],
  ];
  for (const [name, record, last, accepted] of cases) {
    test(name, () => assert.equal(app.acceptRequest(record, TOKEN, last, NOW), accepted));
  }

  test("a request stays live while the connection is on and it has not expired", () => {
    assert.equal(app.isRequestLive(true, NOW + 1, NOW), true);
    assert.equal(app.isRequestLive(true, NOW, NOW), false);
    assert.equal(app.isRequestLive(false, NOW + 1, NOW), false);
    assert.equal(app.isRequestLive(true, undefined, NOW), false);
  });
});

describe("app: reading, writing and stopping", () => {
  test("a file is read only up to 65,536 bytes", () => {
    assert.equal(app.readLimitError(65_536), null);
    assert.equal(app.readLimitError(65_537), "연결 요청 크기가 너무 큽니다.");
  });

  test("only a JSON object is a record", () => {
    assert.deepEqual(app.parseRecord('{"a":1}'), { data: { a: 1 }, error: null });
    for (const text of ["[1]", "null", "1", "{", ""]) {
      assert.equal(app.parseRecord(text).error, app.MESSAGES.unreadable, text);
    }
  });

  test("records are compact UTF-8 JSON with their keys in order, temporary names carry the token", () => {
    const decode = (bytes: Uint8Array) => new TextDecoder().decode(bytes);
    assert.equal(
      decode(app.encodeRecord(app.sessionRecord(TOKEN, NOW))),
      `{"version":1,"token":"${TOKEN}","heartbeatAt":${NOW},"timezone":"Asia/Seoul"}`,
    );
    assert.equal(decode(app.encodeRecord(app.resultResponse(ID, { status: "ok" }))), `{"id":"${ID}","result":{"status":"ok"}}`);
    assert.equal(decode(app.encodeRecord(app.errorResponse(ID, "일정"))), `{"id":"${ID}","error":"일정"}`);
    assert.equal(decode(app.encodeRecord(app.errorResponse(ID, ""))), `{"id":"${ID}","error":"일정 요청 처리 실패"}`);
    const bytes = app.encodeRecord(app.errorResponse(ID, "일정"));
    assert.notEqual(bytes[0], 0xef, "no byte-order mark");
    assert.notEqual(bytes[bytes.length - 1], 0x0a, "no trailing newline");
    assert.equal(app.tempPathFor("/m/session.json", TOKEN), `/m/session.json.${TOKEN}.tmp`);
  });

  test("a request that vanished between exists and the read is no error; one still there failed", () => {
    assert.equal(app.requestReadOutcome(false), "none");
    assert.equal(app.requestReadOutcome(true), "failed");
  });

  test("stop waits for a running tick and for a response write between its temporary file and its rename", () => {
    const cases: [boolean, number, boolean][] = [
      [false, 0, false],
      [true, 0, true],
      [false, 1, true],
      [true, 2, true],
    ];
    for (const [tickRunning, responseWrites, wait] of cases) {
      assert.equal(app.stopMustWait({ tickRunning, responseWrites }), wait, `${tickRunning}/${responseWrites}`);
    }
  });

  test("the user's answer counts only while request.json is still this request", () => {
    const request = { id: ID, token: TOKEN };
    assert.equal(app.isSameRequest({ ...request, method: "create_event" }, request), true);
    assert.equal(app.isSameRequest({ id: OTHER, token: TOKEN }, request), false);
    assert.equal(app.isSameRequest({ id: ID, token: OTHER }, request), false);
    assert.equal(app.isSameRequest(null, request), false);
  });
});

describe("the two sides agree", () => {
  test("a session the app writes is usable by a connector, and its presence makes the app see an assistant", () => {
    const written = JSON.parse(new TextDecoder().decode(app.encodeRecord(app.sessionRecord(TOKEN, NOW))));
    assert.equal(connector.isSessionUsable(written, NOW + 700), true);
    assert.equal(connector.isSessionWorthAcknowledging(written, NOW + 700), true);
    const presence = JSON.parse(connector.encodeRecord(connector.presenceRecord(written.token, NOW + 700)).toString("utf8"));
    assert.deepEqual(Object.keys(presence), ["token", "heartbeatAt", "version"]);
    assert.equal(app.isAssistantConnected(presence, TOKEN, NOW + 1_400), true);
  });

  test("a request a connector writes is taken by the app once", () => {
    const record = connector.requestRecord(ID, TOKEN, "list_events", { from: "2026-01-01", to: "2026-01-02" }, NOW + connector.DEFAULT_TIMEOUT_MS);
    const text = connector.encodeRecord(record).toString("utf8");
    assert.equal(text, `{"id":"${ID}","token":"${TOKEN}","method":"list_events","args":{"from":"2026-01-01","to":"2026-01-02"},"expiresAt":${NOW + 90_000}}`);
    const parsed = app.parseRecord(text).data;
    assert.equal(app.acceptRequest(parsed, TOKEN, "", NOW + 700), true);
    assert.equal(app.acceptRequest(parsed, TOKEN, ID, NOW + 1_400), false);
  });

  test("the app's 120 s bound leaves room for the connector's wait", () => {
    assert.ok(connector.DEFAULT_TIMEOUT_MS <= app.REQUEST_MAX_AHEAD_MS);
    assert.ok(app.READ_LIMIT < connector.READ_LIMIT);
  });
});

describe("defaultCalendarDirectory", () => {
  const cases: [string, string, Record<string, string>, string, string][] = [
    ["Windows with APPDATA", "win32", { APPDATA: "D:\\Users\\kim\\AppData\\Roaming" }, "C:\\Users\\kim", "D:\\Users\\kim\\AppData\\Roaming\\com.rasu.church\\external-calendar"],
    ["Windows without APPDATA", "win32", {}, "C:\\Users\\kim", "C:\\Users\\kim\\AppData\\Roaming\\com.rasu.church\\external-calendar"],
    ["Windows with an empty APPDATA", "win32", { APPDATA: "" }, "C:\\Users\\kim", "C:\\Users\\kim\\AppData\\Roaming\\com.rasu.church\\external-calendar"],
    ["macOS", "darwin", { XDG_CONFIG_HOME: "/ignored" }, "/Users/kim", "/Users/kim/Library/Application Support/com.rasu.church/external-calendar"],
    ["Linux without XDG_CONFIG_HOME", "linux", {}, "/home/kim", "/home/kim/.config/com.rasu.church/external-calendar"],
    ["Linux with XDG_CONFIG_HOME", "linux", { XDG_CONFIG_HOME: "/srv/conf" }, "/home/kim", "/srv/conf/com.rasu.church/external-calendar"],
    ["Linux with a relative XDG_CONFIG_HOME (ignored, as the app does)", "linux", { XDG_CONFIG_HOME: "conf" }, "/home/kim", "/home/kim/.config/com.rasu.church/external-calendar"],
    ["another Unix", "freebsd", {}, "/home/kim", "/home/kim/.config/com.rasu.church/external-calendar"],
  ];
  for (const [name, platform, env, home, expected] of cases) {
    test(name, () => assert.equal(defaultCalendarDirectory(platform, env, home), expected));
  }

  test("defaults to this process's platform, environment and home folder", () => {
    const expected = defaultCalendarDirectory(process.platform, process.env, process.env.HOME);
    assert.equal(defaultCalendarDirectory(), expected);
  });
});
