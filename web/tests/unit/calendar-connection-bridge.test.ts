// The app's end of the calendar mailbox (startCalendarBridge) as the app
// runs it: through the shell's file-system plugin (the stdio host's real
// C++ plugin and permission table) and the data service, with the real
// connector driven by the MCP SDK's client where a whole call is meant, and
// requests written straight into the folder where a race is meant.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { mkdir, readFile, readdir, rm, stat, writeFile } from "node:fs/promises";
import path from "node:path";
import { after, afterEach, before, describe, test } from "node:test";

import { startCalendarBridge, type CalendarBridge } from "../../lib/calendar-connection/bridge";
import { shellMailboxFiles, type MailboxFiles } from "../../lib/calendar-connection/files";
import { calendarStore } from "../../lib/calendar-connection/ports";
import { MESSAGES } from "../../lib/calendar-connection/rules";
import { createPastoralEvent, getPastoralEvents } from "../../lib/calendar/data";
import { resultText, startConnector } from "../support/calendar-connector";
import { memoryStore } from "../support/calendar-stub-app";
import { useDataHost } from "../support/data-host";
import { nodeMailboxFiles } from "../support/node-mailbox-files";

const TICK = 100;
const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

async function until(check: () => boolean | Promise<boolean>, what: string, ms = 10_000): Promise<void> {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (await check()) return;
    await sleep(20);
  }
  assert.fail(`gave up waiting for ${what}`);
}

const readJson = async (file: string) => JSON.parse(await readFile(file, "utf8"));
const mode = async (file: string) => (await stat(file)).mode & 0o777;

interface Started {
  bridge: CalendarBridge;
  reports: { text: string; saved: boolean }[];
  confirmations: string[];
  connected: () => boolean;
  /** Switches the owner's wish off, as locking does. */
  unwant: () => void;
}

/** Held dialogs: each confirmation waits until the test answers it. */
function heldDialogs() {
  const waiting: ((yes: boolean) => void)[] = [];
  return {
    confirm: (_text: string) => new Promise<boolean>((resolve) => waiting.push(resolve)),
    open: () => waiting.length,
    answer: (yes: boolean) => waiting.shift()?.(yes),
  };
}

const CREATE = {
  request_id: "6f1c2b3a-4d5e-4f60-8a7b-9c0d1e2f3a4b",
  title: "교사 기도회",
  start_date: "2026-02-01",
  end_date: "2026-02-01",
  is_all_day: false,
  start_time: "13:30",
  end_time: "14:30",
  location: "소예배실",
};

describe("the bridge through the shell's file system and the data service", () => {
  const h = useDataHost();
  let folder = "";
  const running: CalendarBridge[] = [];

  async function start(options: { confirm?: (text: string) => Promise<boolean> } = {}): Promise<Started> {
    const reports: Started["reports"] = [];
    const confirmations: string[] = [];
    let connected = false;
    let wanted = true;
    const bridge = await startCalendarBridge({
      store: calendarStore(h.db),
      files: shellMailboxFiles,
      isWanted: () => wanted,
      confirm: (text) => {
        confirmations.push(text);
        return (options.confirm ?? (async () => true))(text);
      },
      report: (text, saved) => void reports.push({ text, saved }),
      setConnected: (value) => {
        connected = value;
      },
      tickMs: TICK,
    });
    running.push(bridge);
    return { bridge, reports, confirmations, connected: () => connected, unwant: () => (wanted = false) };
  }

  before(() => {
    folder = path.join(h.host.dirs.appDir, "external-calendar");
  });
  afterEach(async () => {
    for (const bridge of running.splice(0)) await bridge.stop();
    await rm(folder, { recursive: true, force: true });
  });

  /** A request as a connector publishes it. */
  async function request(token: string, method: string, args: unknown, fields: Record<string, unknown> = {}) {
    const id = globalThis.crypto.randomUUID();
    const record = { id, token, method, args, expiresAt: Date.now() + 90_000, ...fields };
    await writeFile(path.join(folder, "request.json"), JSON.stringify(record), { mode: 0o600 });
    return id;
  }

  test("keeps an owner-only session beating and removes it on stop, leaving the connector's files", async () => {
    const { bridge } = await start();
    assert.equal(await mode(folder), 0o700, "the folder is the user's alone");
    const session = path.join(folder, "session.json");
    assert.equal(await mode(session), 0o600);
    const first = await readFile(session, "utf8");
    assert.match(first, /^\{"version":1,"token":"[0-9a-f-]{36}","heartbeatAt":\d+,"timezone":"Asia\/Seoul"\}$/);
    assert.equal(JSON.parse(first).token, bridge.token);
    await until(async () => (await readJson(session)).heartbeatAt > JSON.parse(first).heartbeatAt, "a new heartbeat");

    await writeFile(path.join(folder, "client.json"), "{}");
    await writeFile(path.join(folder, "client-1234.tmp"), "{}");
    await bridge.stop();
    assert.deepEqual((await readdir(folder)).sort(), ["client-1234.tmp", "client.json"]);
  });

  test("answers the connector from the database, saves a confirmed event once and sees the connector", async () => {
    await createPastoralEvent(h.db, { title: "새벽기도회", start_date: "2026-02-02", end_date: "2026-02-02", is_all_day: true, event_type: "event" });
    await createPastoralEvent(h.db, {
      title: "제직회",
      start_date: "2026-02-08",
      end_date: "2026-02-08",
      start_time: "13:00",
      end_time: "14:00",
      is_all_day: false,
      description: "내부 안건",
      event_type: "event",
    });
    const app = await start();
    const connector = await startConnector({ RASU_CALENDAR_DIR: folder });
    try {
      await until(() => app.connected(), "the app to see the connector");
      const list = JSON.parse(
        resultText(await connector.client.callTool({ name: "rasu_list_events", arguments: { from: "2026-02-01", to: "2026-02-28" } })),
      );
      assert.deepEqual(
        list.events.map((e: Record<string, unknown>) => [e.title, e.start_date, e.start_time, e.is_all_day, e.location]),
        [
          ["새벽기도회", "2026-02-02", null, true, ""],
          ["제직회", "2026-02-08", "13:00", false, ""],
        ],
      );
      assert.ok(!JSON.stringify(list).includes("내부 안건"), "no description leaves the app");

      const options = { timeout: 120_000 };
      const saved = JSON.parse(resultText(await connector.client.callTool({ name: "rasu_create_event", arguments: CREATE }, undefined, options)));
      assert.equal(saved.status, "saved");
      const again = JSON.parse(resultText(await connector.client.callTool({ name: "rasu_create_event", arguments: CREATE }, undefined, options)));
      assert.equal(again.status, "already_saved");
      assert.equal(app.confirmations.length, 1, "no dialog for the retry");
      assert.deepEqual(app.reports, [
        { text: "Claude의 일정 요청을 처리했습니다.", saved: false },
        { text: "Claude에서 요청한 일정을 저장했습니다.", saved: true },
        { text: "Claude의 일정 요청을 처리했습니다.", saved: false },
      ]);
      const rows = (await getPastoralEvents(h.db)).data.filter((r) => r.id === `external-${CREATE.request_id}`);
      assert.equal(rows.length, 1);
      assert.equal(rows[0].category, "general");
      // Only the session (and, mid-tick, its own temporary file) and the presence remain.
      const left = (await readdir(folder)).filter((f) => !/^session\.json(\.[0-9a-f-]{36}\.tmp)?$|^client\.json$/.test(f));
      assert.deepEqual(left, []);
    } finally {
      await connector.close();
    }
  });

  test("refuses to start while another window's session is fresh, even one 6 s ahead", async () => {
    await mkdir(folder, { recursive: true });
    const session = path.join(folder, "session.json");
    for (const heartbeatAt of [Date.now() - 5_000, Date.now() + 6_000]) {
      await writeFile(session, JSON.stringify({ version: 1, token: globalThis.crypto.randomUUID(), heartbeatAt, timezone: "Asia/Seoul" }));
      await assert.rejects(start(), new Error(MESSAGES.heldElsewhere));
    }
  });

  test("takes over a stale or unreadable session and removes the request and response left behind", async () => {
    await mkdir(folder, { recursive: true });
    for (const stale of [JSON.stringify({ version: 1, token: "x", heartbeatAt: Date.now() - 16_000 }), "{not json"]) {
      await writeFile(path.join(folder, "session.json"), stale);
      await writeFile(path.join(folder, "request.json"), "{}");
      await writeFile(path.join(folder, "response.json"), "{}");
      const { bridge } = await start();
      assert.equal((await readJson(path.join(folder, "session.json"))).token, bridge.token);
      assert.ok(!existsSync(path.join(folder, "request.json")) && !existsSync(path.join(folder, "response.json")));
      await bridge.stop();
    }
  });

  test("a request too large fails each tick and is never answered; one that asks for more than 120 s is ignored", async () => {
    const app = await start();
    await writeFile(path.join(folder, "request.json"), `{"pad":"${"x".repeat(70_000)}"}`);
    await until(() => app.reports.filter((r) => r.text === MESSAGES.tickFailed).length >= 2, "the tick to report twice");
    const session = await readJson(path.join(folder, "session.json"));
    assert.ok(Date.now() - session.heartbeatAt < 2_000, "the session keeps beating");

    await request(app.bridge.token, "list_events", { from: "2026-01-01", to: "2026-01-31" }, { expiresAt: Date.now() + 121_000 });
    await sleep(TICK * 5);
    assert.ok(!existsSync(path.join(folder, "response.json")));
  });

  test("locking while the dialog is open saves nothing and writes no response", async () => {
    const dialogs = heldDialogs();
    const app = await start({ confirm: dialogs.confirm });
    const locked = { ...CREATE, request_id: globalThis.crypto.randomUUID() };
    await request(app.bridge.token, "create_event", locked);
    await until(() => dialogs.open() === 1, "the dialog");
    app.unwant();
    await app.bridge.stop();
    dialogs.answer(true);
    await sleep(TICK * 3);
    assert.equal((await getPastoralEvents(h.db)).data.some((r) => r.id === `external-${locked.request_id}`), false);
    assert.deepEqual(await readdir(folder), [], "no session, request, response or temporary file");
  });

  test("the heartbeat goes on while a confirmation stays open", async () => {
    const dialogs = heldDialogs();
    const app = await start({ confirm: dialogs.confirm });
    await request(app.bridge.token, "create_event", { ...CREATE, request_id: globalThis.crypto.randomUUID() });
    await until(() => dialogs.open() === 1, "the dialog");
    const beats = new Set<number>();
    for (let i = 0; i < 10; i += 1) {
      beats.add((await readJson(path.join(folder, "session.json"))).heartbeatAt);
      await sleep(TICK);
    }
    assert.ok(beats.size >= 5, `the session was rewritten while the dialog was open (${beats.size} heartbeats)`);
    dialogs.answer(false);
    await until(() => existsSync(path.join(folder, "response.json")), "the answer");
    assert.equal((await readJson(path.join(folder, "response.json"))).result.status, "cancelled");
  });

  test("an answer given after the connector stopped waiting, or a dialog that could not open, saves nothing", async () => {
    const dialogs = heldDialogs();
    let failDialog = false;
    const app = await start({ confirm: (text) => (failDialog ? Promise.reject("dialog failed") : dialogs.confirm(text)) });
    const gone = { ...CREATE, request_id: globalThis.crypto.randomUUID() };
    const id = await request(app.bridge.token, "create_event", gone);
    await until(() => dialogs.open() === 1, "the dialog");
    await rm(path.join(folder, "request.json"));
    dialogs.answer(true);
    await until(() => existsSync(path.join(folder, "response.json")), "the answer");
    assert.deepEqual(await readJson(path.join(folder, "response.json")), { id, error: MESSAGES.waitEnded });

    failDialog = true;
    const broken = { ...CREATE, request_id: globalThis.crypto.randomUUID() };
    const second = await request(app.bridge.token, "create_event", broken);
    await until(async () => existsSync(path.join(folder, "response.json")) && (await readJson(path.join(folder, "response.json"))).id === second, "the second answer");
    assert.deepEqual(await readJson(path.join(folder, "response.json")), { id: second, error: MESSAGES.confirmFailed });
    const ids = new Set((await getPastoralEvents(h.db)).data.map((r) => r.id));
    assert.ok(!ids.has(`external-${gone.request_id}`) && !ids.has(`external-${broken.request_id}`));
  });
});

describe("an answer that cannot be written", () => {
  const roots: string[] = [];
  after(async () => {
    for (const dir of roots) await rm(dir, { recursive: true, force: true });
  });

  test("after a saved event still announces the change and asks for a retry, which answers already_saved", async () => {
    const { mkdtemp } = await import("node:fs/promises");
    const { tmpdir } = await import("node:os");
    const root = await mkdtemp(path.join(tmpdir(), "rasu-bridge-"));
    roots.push(root);
    const folder = path.join(root, "external-calendar");
    const files = nodeMailboxFiles(folder);
    let refusals = 1;
    const failing: MailboxFiles = {
      ...files,
      async rename(from, to) {
        if (path.basename(to) === "response.json" && refusals > 0) {
          refusals -= 1;
          throw new Error("No space left on device (os error 28)");
        }
        await files.rename(from, to);
      },
    };
    const store = memoryStore([]);
    const reports: { text: string; saved: boolean }[] = [];
    const bridge = await startCalendarBridge({
      store,
      files: failing,
      isWanted: () => true,
      confirm: async () => true,
      report: (text, saved) => void reports.push({ text, saved }),
      setConnected: () => {},
      tickMs: TICK,
    });
    try {
      const send = async (): Promise<Record<string, unknown>> => {
        const id = globalThis.crypto.randomUUID();
        const record = { id, token: bridge.token, method: "create_event", args: CREATE, expiresAt: Date.now() + 60_000 };
        const responseFile = path.join(folder, "response.json");
        await writeFile(path.join(folder, "request.json"), JSON.stringify(record));
        await until(async () => existsSync(responseFile) && (await readJson(responseFile)).id === id, "an answer");
        const response = await readJson(responseFile);
        await rm(responseFile);
        await rm(path.join(folder, "request.json"));
        return response;
      };
      const first = await send();
      assert.equal(typeof first.error, "string", "the failed answer goes out as an error");
      assert.deepEqual(reports, [{ text: MESSAGES.responseUnsaved, saved: true }]);
      assert.equal((await store.getPastoralEvents()).data.filter((r) => r.id === `external-${CREATE.request_id}`).length, 1);
      reports.length = 0;
      const retry = await send();
      assert.equal((retry.result as { status: string }).status, "already_saved");
      assert.deepEqual(reports.map((r) => r.saved), [false], "the retry saves nothing new");
      assert.equal((await store.getPastoralEvents()).data.length, 1);
    } finally {
      await bridge.stop();
    }
  });
});

describe("stop", () => {
  const roots: string[] = [];
  after(async () => {
    for (const dir of roots) await rm(dir, { recursive: true, force: true });
  });

  test("waits for a response write under way, which then leaves neither the response nor its temporary file", async () => {
    const { mkdtemp } = await import("node:fs/promises");
    const { tmpdir } = await import("node:os");
    const root = await mkdtemp(path.join(tmpdir(), "rasu-bridge-"));
    roots.push(root);
    const folder = path.join(root, "external-calendar");
    const files = nodeMailboxFiles(folder);
    let release: () => void = () => {};
    let writing = false;
    const gated: MailboxFiles = {
      ...files,
      async close(handle) {
        await files.close(handle);
        // Hold the response write between its temporary file and its rename.
        if (writing) return;
        const names = await readdir(folder);
        if (names.some((n) => n.startsWith("response.json.") && n.endsWith(".tmp"))) {
          writing = true;
          await new Promise<void>((resolve) => (release = resolve));
        }
      },
    };
    const bridge = await startCalendarBridge({
      store: memoryStore([]),
      files: gated,
      isWanted: () => true,
      confirm: async () => true,
      report: () => {},
      setConnected: () => {},
      tickMs: TICK,
    });
    const id = globalThis.crypto.randomUUID();
    await writeFile(
      path.join(folder, "request.json"),
      JSON.stringify({ id, token: bridge.token, method: "list_events", args: { from: "2026-01-01", to: "2026-01-02" }, expiresAt: Date.now() + 60_000 }),
    );
    await until(() => writing, "the response write");
    let stopped = false;
    const stopping = bridge.stop().then(() => (stopped = true));
    await sleep(TICK * 2);
    assert.equal(stopped, false, "stop waits for the write");
    release();
    await stopping;
    assert.deepEqual(await readdir(folder), []);
  });
});
