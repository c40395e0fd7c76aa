// The connector's side of one mailbox call (`callRasu`) and its presence
// loop, against a real folder. The clock is fake: each pause of the call
// moves it on and lets the test act as the app (answer, restart, stop) at
// that moment, so the 90 s time-out and the 15 s session bound run in
// milliseconds and every race happens at a known point.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { mkdtemp, readFile, readdir, rm, stat, unlink, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, describe, test } from "node:test";

import { callRasu } from "../../../integrations/calendar-connector/mailbox.mjs";
import { startPresence } from "../../../integrations/calendar-connector/discovery.mjs";
import { MESSAGES, READ_LIMIT } from "../../../integrations/calendar-connector/rules.mjs";

const START = 1_767_225_600_000;
const TOKEN = "0f8fad5b-d9cb-469f-a165-70867728950e";
const NEW_TOKEN = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
const FOREIGN_ID = "a3bb189e-8bf9-3888-9912-ace4e6543002";
const LIST_ARGS = { from: "2026-01-01", to: "2026-01-31" };

const folders: string[] = [];
after(async () => {
  for (const dir of folders) await rm(dir, { recursive: true, force: true });
});

async function mailbox(): Promise<string> {
  const dir = await mkdtemp(path.join(tmpdir(), "rasu-mailbox-"));
  folders.push(dir);
  return dir;
}

const put = (dir: string, name: string, record: unknown) => writeFile(path.join(dir, name), JSON.stringify(record));
const writeSession = (dir: string, heartbeatAt: number, token = TOKEN) =>
  put(dir, "session.json", { version: 1, token, heartbeatAt, timezone: "Asia/Seoul" });

async function readJson(dir: string, name: string): Promise<Record<string, unknown>> {
  return JSON.parse(await readFile(path.join(dir, name), "utf8"));
}

async function names(dir: string): Promise<string[]> {
  return (await readdir(dir)).sort();
}

/**
 * A fake clock for one call: `now` starts at START; every pause of the call
 * moves it on by the pause and then runs `onPause` with the pause's number
 * (1, 2, …), which plays the app.
 */
function fakeClock(onPause: (n: number, now: number) => Promise<void> | void = () => {}) {
  const clock = {
    t: START,
    pauses: 0,
    now: () => clock.t,
    sleep: async (ms: number) => {
      clock.t += ms;
      clock.pauses += 1;
      await onPause(clock.pauses, clock.t);
    },
  };
  return clock;
}

/** The app's answer to the pending request, with a fresh heartbeat. */
async function answer(dir: string, now: number, body: Record<string, unknown>): Promise<string> {
  const request = await readJson(dir, "request.json");
  await writeSession(dir, now);
  await put(dir, "response.json", { id: request.id, ...body });
  return String(request.id);
}

describe("callRasu", () => {
  test("publishes its request, answers the app's result and leaves nothing behind", async () => {
    const dir = await mailbox();
    await writeSession(dir, START - 300);
    let seen: { text: string; mode: number; links: number; temp: string[] } | null = null;
    const clock = fakeClock(async (n, now) => {
      if (n === 1) {
        const file = path.join(dir, "request.json");
        const info = await stat(file);
        seen = {
          text: await readFile(file, "utf8"),
          mode: info.mode & 0o777,
          links: info.nlink,
          temp: (await names(dir)).filter((f) => f.endsWith(".request.tmp")),
        };
        await writeSession(dir, now);
      }
      if (n === 3) await answer(dir, now, { result: { status: "ok", timezone: "Asia/Seoul", events: [] } });
    });
    const result = await callRasu(dir, "list_events", LIST_ARGS, { now: clock.now, sleep: clock.sleep });
    assert.deepEqual(result, { status: "ok", timezone: "Asia/Seoul", events: [] });
    assert.ok(seen, "the request was seen while pending");
    const { text, mode, links, temp } = seen as { text: string; mode: number; links: number; temp: string[] };
    const request = JSON.parse(text);
    assert.match(request.id, /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    assert.equal(
      text,
      JSON.stringify({ id: request.id, token: TOKEN, method: "list_events", args: LIST_ARGS, expiresAt: START + 90_000 }),
      "compact, keys in order, 90 s to wait",
    );
    assert.equal(mode, 0o600);
    assert.equal(links, 2, "request.json is a hard link of the temporary file");
    assert.deepEqual(temp, [`${request.id}.request.tmp`]);
    assert.deepEqual(await names(dir), ["session.json"]);
  });

  test("an answer carrying an error fails the call with the app's message; one without a result too", async () => {
    const cases: [Record<string, unknown>, string][] = [
      [{ error: "조회 기간은 시작일부터 최대 1년으로 지정해 주세요." }, "조회 기간은 시작일부터 최대 1년으로 지정해 주세요."],
      [{}, MESSAGES.noResult],
    ];
    for (const [body, message] of cases) {
      const dir = await mailbox();
      await writeSession(dir, START);
      const clock = fakeClock(async (n, now) => {
        if (n === 1) await answer(dir, now, body);
      });
      await assert.rejects(callRasu(dir, "list_events", LIST_ARGS, clock), { message });
      assert.deepEqual(await names(dir), ["session.json"]);
    }
  });

  test("a response with another id is ignored until the app overwrites it", async () => {
    const dir = await mailbox();
    await writeSession(dir, START);
    await put(dir, "response.json", { id: FOREIGN_ID, result: { status: "ok", events: ["stale"] } });
    const clock = fakeClock(async (n, now) => {
      await writeSession(dir, now);
      if (n === 4) await answer(dir, now, { result: { status: "ok", events: [] } });
    });
    assert.deepEqual(await callRasu(dir, "list_events", LIST_ARGS, clock), { status: "ok", events: [] });
    assert.equal(clock.pauses, 4, "the left-over answer did not end the wait");
  });

  test("a response too large or not JSON ends the call, and the request is still removed", async () => {
    const cases: [string, string][] = [
      ["x".repeat(READ_LIMIT + 1), MESSAGES.tooLarge],
      ['{"id":', MESSAGES.unreadable],
    ];
    for (const [text, message] of cases) {
      const dir = await mailbox();
      await writeSession(dir, START);
      const clock = fakeClock(async (n) => {
        if (n === 1) await writeFile(path.join(dir, "response.json"), text);
      });
      await assert.rejects(callRasu(dir, "list_events", LIST_ARGS, clock), { message });
      assert.deepEqual(await names(dir), ["response.json", "session.json"], "only the app's bad file stays");
    }
  });

  test("a response of exactly 1 MiB is read", async () => {
    const dir = await mailbox();
    await writeSession(dir, START);
    let padding = 0;
    const clock = fakeClock(async (n, now) => {
      if (n !== 1) return;
      const request = await readJson(dir, "request.json");
      const head = `{"id":"${request.id}","result":{"pad":"`;
      const tail = '"}}';
      padding = READ_LIMIT - head.length - tail.length;
      await writeSession(dir, now);
      await writeFile(path.join(dir, "response.json"), head + "x".repeat(padding) + tail);
    });
    const result = (await callRasu(dir, "list_events", LIST_ARGS, clock)) as { pad: string };
    assert.equal(result.pad.length, padding);
  });

  test("a second publisher fails at once and does not disturb the pending call", async () => {
    const dir = await mailbox();
    await writeSession(dir, START);
    let second: unknown = null;
    const clock = fakeClock(async (n, now) => {
      if (n !== 1) return;
      const pending = await readJson(dir, "request.json");
      second = await callRasu(dir, "create_event", { title: "둘째" }, fakeClock()).catch((err: Error) => err.message);
      assert.equal((await readJson(dir, "request.json")).id, pending.id, "the first request is still in place");
      assert.deepEqual(
        (await names(dir)).filter((f) => f.endsWith(".tmp")),
        [`${pending.id}.request.tmp`],
        "the second call removed its temporary file",
      );
      await answer(dir, now, { result: { status: "ok", events: [] } });
    });
    assert.deepEqual(await callRasu(dir, "list_events", LIST_ARGS, clock), { status: "ok", events: [] });
    assert.equal(second, MESSAGES.busy);
    assert.deepEqual(await names(dir), ["session.json"]);
  });

  test("a request left by a connector that died blocks publication and stays untouched", async () => {
    const dir = await mailbox();
    await writeSession(dir, START);
    await put(dir, "request.json", { id: FOREIGN_ID });
    await assert.rejects(callRasu(dir, "list_events", LIST_ARGS, fakeClock()), { message: MESSAGES.busy });
    assert.deepEqual(await names(dir), ["request.json", "session.json"]);
    assert.equal((await readJson(dir, "request.json")).id, FOREIGN_ID);
  });

  describe("the session ends while the call waits", () => {
    const cases: [string, (dir: string, now: number) => Promise<void>, string][] = [
      [
        "switched off: the app deletes its files (the request vanishes under the connector)",
        async (dir) => {
          for (const f of ["session.json", "request.json"]) await unlink(path.join(dir, f));
        },
        MESSAGES.sessionGone,
      ],
      ["locked and switched on again: a new token", (dir, now) => writeSession(dir, now, NEW_TOKEN), MESSAGES.sessionChanged],
      ["the app stopped beating more than 15 s ago", async () => {}, MESSAGES.sessionChanged],
      ["the session file is no longer JSON", (dir) => writeFile(path.join(dir, "session.json"), "{"), MESSAGES.sessionGone],
    ];
    for (const [name, act, message] of cases) {
      test(name, async () => {
        const dir = await mailbox();
        await writeSession(dir, START);
        const clock = fakeClock(async (n, now) => {
          if (n === 2) await act(dir, now);
        });
        await assert.rejects(callRasu(dir, "create_event", { title: "행사" }, clock), { message });
        const left = (await names(dir)).filter((f) => f !== "session.json");
        assert.deepEqual(left, [], "neither the request nor its temporary file is left");
      });
    }

    test("a stale session ends the wait only past 15 s", async () => {
      const dir = await mailbox();
      await writeSession(dir, START);
      const clock = fakeClock();
      await assert.rejects(callRasu(dir, "list_events", LIST_ARGS, clock), { message: MESSAGES.sessionChanged });
      assert.equal(clock.t - START, 15_200);
    });

    test("after a restart, the new session's request and response are not the connector's to delete", async () => {
      const dir = await mailbox();
      await writeSession(dir, START);
      const clock = fakeClock(async (n, now) => {
        if (n !== 1) return;
        // The app restarts: it removes the old request, and another
        // connector publishes into the new session and gets its answer.
        await unlink(path.join(dir, "request.json"));
        await writeSession(dir, now, NEW_TOKEN);
        await put(dir, "request.json", { id: FOREIGN_ID, token: NEW_TOKEN });
        await put(dir, "response.json", { id: FOREIGN_ID, result: {} });
      });
      await assert.rejects(callRasu(dir, "list_events", LIST_ARGS, clock), { message: MESSAGES.sessionChanged });
      assert.deepEqual(await names(dir), ["request.json", "response.json", "session.json"]);
      assert.equal((await readJson(dir, "request.json")).id, FOREIGN_ID);
      assert.equal((await readJson(dir, "response.json")).id, FOREIGN_ID);
    });
  });

  test("cancelling a waiting call removes its request, so the app can no longer confirm it", async () => {
    const dir = await mailbox();
    await writeSession(dir, START);
    const controller = new AbortController();
    const clock = fakeClock(async (n, now) => {
      await writeSession(dir, now);
      if (n === 2) controller.abort();
    });
    await assert.rejects(callRasu(dir, "create_event", { title: "행사" }, { ...clock, signal: controller.signal }), {
      message: MESSAGES.waitCancelled,
    });
    assert.deepEqual(await names(dir), ["session.json"]);
  });

  test("cancelling wakes a call in the middle of its pause", { timeout: 20_000 }, async () => {
    const dir = await mailbox();
    await writeSession(dir, Date.now() + 4_000);
    const controller = new AbortController();
    const call = callRasu(dir, "list_events", LIST_ARGS, { signal: controller.signal, pollMs: 60_000 });
    for (let i = 0; i < 500 && !existsSync(path.join(dir, "request.json")); i += 1) await new Promise((r) => setTimeout(r, 10));
    controller.abort();
    await assert.rejects(call, { message: MESSAGES.waitCancelled });
    assert.deepEqual(await names(dir), ["session.json"]);
  });

  test("a call cancelled before it publishes writes nothing", async () => {
    const dir = await mailbox();
    await writeSession(dir, START);
    const controller = new AbortController();
    controller.abort();
    await assert.rejects(callRasu(dir, "list_events", LIST_ARGS, { ...fakeClock(), signal: controller.signal }), {
      message: MESSAGES.cancelled,
    });
    assert.deepEqual(await names(dir), ["session.json"]);
  });

  test("after 90 s without an answer the call times out and leaves nothing, not even the app's stale files", async () => {
    const dir = await mailbox();
    await writeSession(dir, START);
    await put(dir, "response.json", { id: FOREIGN_ID, result: {} });
    const clock = fakeClock((_n, now) => writeSession(dir, now));
    await assert.rejects(callRasu(dir, "create_event", { title: "행사" }, clock), { message: MESSAGES.timeout });
    assert.equal(clock.t - START, 90_000);
    assert.equal(clock.pauses, 450);
    assert.deepEqual(await names(dir), ["response.json", "session.json"], "only the answer to another call stays");
    assert.equal((await readJson(dir, "response.json")).id, FOREIGN_ID);
  });

  describe("refused before anything is written", () => {
    const cases: [string, string | null, (dir: string) => Promise<void>, string][] = [
      ["the app is not running", null, async () => {}, MESSAGES.noSession],
      ["the session is 6 s in the future", null, (dir) => writeSession(dir, START + 6_000), MESSAGES.notResponding],
      ["the session is 16 s old", null, (dir) => writeSession(dir, START - 16_000), MESSAGES.notResponding],
      [
        "the session is larger than 1 MiB",
        null,
        (dir) => writeFile(path.join(dir, "session.json"), " ".repeat(READ_LIMIT + 1)),
        MESSAGES.noSession,
      ],
      ["the session is not JSON", null, (dir) => writeFile(path.join(dir, "session.json"), "{"), MESSAGES.noSession],
      ["a relative folder", "external-calendar", (dir) => writeSession(dir, START), MESSAGES.folder],
      ["an empty folder path", "", (dir) => writeSession(dir, START), MESSAGES.folder],
    ];
    for (const [name, folder, prepare, message] of cases) {
      test(name, async () => {
        const dir = await mailbox();
        await prepare(dir);
        const before = await names(dir);
        await assert.rejects(callRasu(folder ?? dir, "list_events", LIST_ARGS, fakeClock()), { message });
        assert.deepEqual(await names(dir), before);
      });
    }
  });
});

describe("startPresence", () => {
  async function until(check: () => boolean | Promise<boolean>, what: string): Promise<void> {
    for (let i = 0; i < 500; i += 1) {
      if (await check()) return;
      await new Promise((r) => setTimeout(r, 10));
    }
    assert.fail(`gave up waiting for ${what}`);
  }

  test("acknowledges a fresh session through its own temporary file, and stops cleanly", async () => {
    const dir = await mailbox();
    await writeSession(dir, START - 1_000);
    let now = START;
    const stop = startPresence(dir, { now: () => now, intervalMs: 20 });
    const client = path.join(dir, "client.json");
    await until(() => existsSync(client), "client.json");
    assert.equal(await readFile(client, "utf8"), `{"token":"${TOKEN}","heartbeatAt":${START},"version":"0.2.0"}`);
    assert.equal((await stat(client)).mode & 0o777, 0o600);
    now = START + 2_000;
    await until(async () => (await readJson(dir, "client.json")).heartbeatAt === START + 2_000, "a second write");
    await stop();
    assert.deepEqual(await names(dir), ["client.json", "session.json"], "no temporary file is left");
    await unlink(client);
    await new Promise((r) => setTimeout(r, 100));
    assert.equal(existsSync(client), false, "nothing is written after stop");
  });

  test("acknowledges a session whose heartbeat lies 6 s in the future", async () => {
    const dir = await mailbox();
    await writeSession(dir, START + 6_000);
    const stop = startPresence(dir, { now: () => START, intervalMs: 20 });
    await until(() => existsSync(path.join(dir, "client.json")), "client.json");
    await stop();
  });

  test("writes nothing for a stale, foreign-version, unreadable or missing session", async () => {
    const cases: [string, (dir: string) => Promise<void>][] = [
      ["stale", (dir) => writeSession(dir, START - 15_001)],
      ["version 2", (dir) => put(dir, "session.json", { version: 2, token: TOKEN, heartbeatAt: START })],
      ["token not text", (dir) => put(dir, "session.json", { version: 1, token: 1, heartbeatAt: START })],
      ["unreadable", (dir) => writeFile(path.join(dir, "session.json"), "{")],
      ["missing", async () => {}],
    ];
    for (const [name, prepare] of cases) {
      const dir = await mailbox();
      await prepare(dir);
      let ticks = 0;
      const stop = startPresence(dir, {
        now: () => {
          ticks += 1;
          return START;
        },
        intervalMs: 10,
      });
      // Let several ticks run (the clock is asked once a tick, after the read).
      await new Promise((r) => setTimeout(r, 150));
      await stop();
      assert.equal(existsSync(path.join(dir, "client.json")), false, name);
      assert.deepEqual((await names(dir)).filter((f) => f.startsWith("client-")), [], name);
      if (name !== "unreadable" && name !== "missing") assert.ok(ticks > 1, `${name}: ticks ran`);
    }
  });
});
