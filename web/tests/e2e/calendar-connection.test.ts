// The external calendar connection in the real app: switched on in the
// settings section, the connector started by the MCP SDK's own client over
// standard input and output (RASU_CALENDAR_DIR pointing at the app's
// mailbox), list and create calls answered by the app, the confirmation
// answered through the page's dialog call, locking during a confirmation,
// and the Claude installer handing the bundle to the system opener (a
// recording stand-in for xdg-open). Native questions are held by the test
// and answered when it chooses.
import assert from "node:assert/strict";
import { pbkdf2Sync, randomBytes, randomUUID } from "node:crypto";
import { existsSync, mkdirSync, readFileSync, readdirSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { BUNDLE_PATH } from "../../../tools/build-connector.mjs";
import { resultText, startConnector, type Connector, type ToolResult } from "../support/calendar-connector";
import { appPid, openUncovered, openedAddresses, startApp, waitForGone, type Browser, type RunningApp } from "./support/app";
import { localIso } from "./support/page";
import { select, sql } from "./support/sql";

const SECTION = "[data-connections-settings]";
const SETTINGS = "/dashboard/setup?tab=connections";
const CALL = { timeout: 120_000 };
const INSTRUCTIONS_START = "라수 교회 일정 연결. 한국 시간(Asia/Seoul) 기준.";

/**
 * Holds the page's native questions (OK/Cancel) until the test answers
 * them, collects its messages, and answers the save dialog with the path
 * in window.__savePath (none: cancelled). Put in again after every page load.
 */
async function holdDialogs(browser: Browser): Promise<void> {
  await browser.execute(() => {
    type Question = { text: string; title: string; resolve: (yes: boolean) => void };
    const w = window as unknown as {
      __RASU_INTERNALS__: { invoke: (c: string, a?: Record<string, unknown>) => Promise<unknown> };
      __questions: Question[];
      __messages: string[];
      __savePath?: string;
      __held?: boolean;
    };
    if (w.__held) return;
    w.__held = true;
    const bridge = w.__RASU_INTERNALS__;
    const real = bridge.invoke.bind(bridge);
    w.__questions = [];
    w.__messages = [];
    bridge.invoke = (cmd: string, args?: Record<string, unknown>) => {
      if (cmd === "plugin:dialog|message") {
        if (args?.buttons) {
          return new Promise((resolve) => w.__questions.push({ text: String(args.message), title: String(args.title), resolve }));
        }
        w.__messages.push(String(args?.message));
        return Promise.resolve(null);
      }
      if (cmd === "plugin:dialog|save") return Promise.resolve(w.__savePath ?? null);
      return real(cmd, args);
    };
  });
}

async function questions(browser: Browser): Promise<{ text: string; title: string }[]> {
  return browser.execute(() =>
    (window as unknown as { __questions: { text: string; title: string }[] }).__questions.map(({ text, title }) => ({ text, title })),
  );
}

async function answer(browser: Browser, yes: boolean): Promise<void> {
  await browser.execute(
    (y: boolean) => (window as unknown as { __questions: { resolve: (v: boolean) => void }[] }).__questions.shift()!.resolve(y),
    yes,
  );
}

async function messages(browser: Browser): Promise<string[]> {
  return browser.execute(() => (window as unknown as { __messages: string[] }).__messages.slice());
}

const text = (browser: Browser, selector: string) => browser.execute((s: string) => document.querySelector(s)?.textContent ?? null, selector);

async function waitForText(browser: Browser, selector: string, expected: string, timeout = 20_000): Promise<void> {
  let last: string | null = null;
  await browser
    .waitUntil(async () => (last = await text(browser, selector)) === expected, { timeout })
    .catch(() => assert.fail(`${selector} reads ${JSON.stringify(last)}, not ${JSON.stringify(expected)}`));
}

function parsed(result: ToolResult): Record<string, unknown> {
  assert.notEqual(result.isError, true, resultText(result));
  return JSON.parse(resultText(result));
}

describe("external calendar connection", () => {
  let app: RunningApp;
  let browser: Browser;
  let folder = "";
  let connector: Connector | undefined;
  const today = localIso(new Date());
  const requestId = randomUUID();
  const create = {
    request_id: requestId,
    title: "청년부 기도회",
    start_date: today,
    end_date: today,
    is_all_day: false,
    start_time: "19:30",
    end_time: "21:00",
    location: "교육관",
  };

  before(async () => {
    app = await startApp();
    browser = app.browser;
    folder = join(app.home.appConfig, "external-calendar");
    await openUncovered(browser, SETTINGS, SECTION);
    await holdDialogs(browser);
  });
  after(async () => {
    await connector?.close();
    await app?.close();
  });

  test("the section goes from off to waiting to confirmed once the connector runs", async () => {
    await waitForText(browser, "[data-connection-state]", "연결 꺼짐");
    assert.equal(await text(browser, "[data-connection-switch]"), "이미 설치했어요 · 연결 켜기");
    assert.ok(!existsSync(join(folder, "session.json")), "off at the start");

    await browser.$("[data-connection-switch]").click();
    await waitForText(browser, "[data-connection-state]", "외부 앱 연결을 기다리는 중");
    await waitForText(browser, "[data-connection-message]", "외부 일정 연결이 켜져 있습니다.");
    assert.equal(await text(browser, "[data-connection-switch]"), "연결 끄기");
    assert.equal(statSync(folder).mode & 0o777, 0o700);
    assert.equal(statSync(join(folder, "session.json")).mode & 0o777, 0o600);

    connector = await startConnector({ RASU_CALENDAR_DIR: folder });
    await waitForText(browser, "[data-connection-state]", "외부 앱 연결 확인됨");
  });

  test("the connector names itself, gives its instructions and lists both tools", async () => {
    const { client } = connector!;
    assert.deepEqual(client.getServerVersion(), { name: "rasu-calendar", version: "0.2.0" });
    assert.ok(client.getInstructions()?.startsWith(INSTRUCTIONS_START));
    const { tools } = await client.listTools();
    assert.deepEqual(tools.map((t) => t.name).sort(), ["rasu_create_event", "rasu_list_events"]);
  });

  test("list_events is answered from the calendar, with only the shared fields", async () => {
    await sql(
      browser,
      "INSERT INTO pastoral_events (id, tenant_id, title, description, start_date, end_date, is_all_day, location, event_type) VALUES ('e2e-1', 'local', '당회', '비공개 안건', ?, ?, 1, '당회실', 'event')",
      [today, today],
    );
    const answer = parsed(await connector!.client.callTool({ name: "rasu_list_events", arguments: { from: today, to: today } }, undefined, CALL));
    assert.deepEqual(answer, {
      status: "ok",
      timezone: "Asia/Seoul",
      events: [
        { id: "e2e-1", title: "당회", start_date: today, end_date: today, start_time: null, end_time: null, is_all_day: true, location: "당회실" },
      ],
    });
  });

  test("many list calls of a full answer in a row: the same 200 events each time, nothing left behind, no handle kept", async () => {
    // 200 events (the most one answer carries) with the longest title and
    // place a request may give, in a month no other test looks at: an
    // answer of about 330 KB, written by the app in pieces every call.
    const title = "가".repeat(196);
    const place = "나".repeat(300);
    await sql(
      browser,
      `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)
       INSERT INTO pastoral_events (id, tenant_id, title, start_date, end_date, start_time, end_time, is_all_day, location, event_type)
       SELECT printf('bulk-%03d', i), 'local', printf('%03d ', i) || ?, printf('2031-03-%02d', 1 + i % 28), printf('2031-03-%02d', 1 + i % 28),
              '09:00', '10:00', 0, ?, 'event' FROM n`,
      [title, place],
    );
    const pid = appPid(app.home);
    const handles = () => readdirSync(`/proc/${pid}/fd`).length;
    const list = { name: "rasu_list_events", arguments: { from: "2031-03-01", to: "2031-03-31" } };
    const first = parsed(await connector!.client.callTool(list, undefined, CALL));
    const events = first.events as { title: string; start_date: string; location: string }[];
    assert.equal(events.length, 200);
    assert.equal(events[0].start_date, "2031-03-01");
    assert.ok(events.every((e) => e.title.length === 200 && e.title.endsWith(title) && e.location === place));
    // The first calls may open the SQL pool's further readers (each holds its
    // database, journal and shared-memory files); the count is taken once it
    // is at its working size, and must not grow over the calls that follow.
    for (let i = 0; i < 10; i++) {
      assert.deepEqual(parsed(await connector!.client.callTool(list, undefined, CALL)), first, `call ${i + 2}`);
    }
    const before = handles();
    for (let i = 10; i < 40; i++) {
      assert.deepEqual(parsed(await connector!.client.callTool(list, undefined, CALL)), first, `call ${i + 2}`);
    }
    assert.deepEqual(
      readdirSync(folder).filter((f) => /^(request|response)\.json$|\.request\.tmp$|^response\.json\..*\.tmp$/.test(f)),
      [],
      "no request, response or temporary file of a call left",
    );
    assert.ok(handles() <= before + 4, `the app's open files grew from ${before} to ${handles()}`);
    assert.equal(await text(browser, "[data-connection-state]"), "외부 앱 연결 확인됨");
  });

  test("create_event is confirmed in the app and appears in the open calendar; the same request_id answers already_saved", async () => {
    // To the calendar inside the same page life, so the connection stays on.
    await browser.$('[data-rail="fixed"] button[data-area="schedule"]').click();
    await browser.$('[role="menu"] a[href="/dashboard/admin/schedule?tab=monthly"]').click();
    await browser.$('[data-cal-view="month"]').waitForExist({ timeout: 30_000 });

    const call = connector!.client.callTool({ name: "rasu_create_event", arguments: create }, undefined, CALL);
    await browser.waitUntil(async () => (await questions(browser)).length === 1, { timeout: 20_000, timeoutMsg: "no confirmation" });
    assert.deepEqual(await questions(browser), [
      {
        title: "외부 일정 등록 확인",
        text: `Claude에서 요청한 일정을 등록할까요?\n청년부 기도회\n${today} 19:30 ~ ${today} 21:00\n한국 시간 (Asia/Seoul)\n장소: 교육관`,
      },
    ]);
    await answer(browser, true);
    const saved = parsed(await call);
    assert.equal(saved.status, "saved");
    await browser.$('[data-cal-bar][title="청년부 기도회"]').waitForExist({ timeout: 10_000 });

    const again = parsed(await connector!.client.callTool({ name: "rasu_create_event", arguments: create }, undefined, CALL));
    assert.equal(again.status, "already_saved");
    assert.deepEqual(await questions(browser), [], "no second dialog");
    const rows = await select<{ n: number }>(browser, "SELECT COUNT(*) AS n FROM pastoral_events WHERE id = ?", [`external-${requestId}`]);
    assert.equal(rows[0].n, 1);

    await browser.back();
    await browser.$(SECTION).waitForExist({ timeout: 30_000 });
    await waitForText(browser, "[data-connection-message]", "Claude의 일정 요청을 처리했습니다.");
    await waitForText(browser, "[data-connection-state]", "외부 앱 연결 확인됨");
  });

  test("“Claude 연결” writes the bundle byte for byte and hands its path to the opener; Codex is refused on Linux", async () => {
    await browser.$("[data-connect-claude]").click();
    await waitForText(browser, "[data-connection-message]", "Claude에서 설치를 승인해 주세요. 설치가 끝나면 연결 상태를 자동으로 확인합니다.");
    const bundle = join(folder, "rasu-calendar.mcpb");
    assert.ok(readFileSync(BUNDLE_PATH).equals(readFileSync(bundle)), "the same bytes as the built bundle");
    assert.equal(statSync(bundle).mode & 0o777, 0o600);
    assert.deepEqual(openedAddresses(app.home), [bundle]);

    await browser.$("[data-connect-codex]").click();
    await waitForText(browser, "[data-connection-message]", "Codex 자동 연결은 현재 Windows 라수에서 지원합니다.");
    assert.ok((await messages(browser)).includes("Codex 자동 연결은 현재 Windows 라수에서 지원합니다."));
    assert.deepEqual(
      readdirSync(folder).filter((f) => f.startsWith("codex") || f.endsWith(".ps1")),
      [],
      "nothing of Codex is written",
    );
    assert.equal(await text(browser, "[data-connection-switch]"), "연결 끄기", "the connection stays on");

    // "연결 파일을 저장" asks the save dialog (answered here with a place the
    // file scope admits without a real pick) and writes the same bytes there.
    mkdirSync(join(app.home.home, "라수"), { recursive: true });
    const saved = join(app.home.home, "라수", "rasu-calendar.mcpb");
    await browser.execute((p: string) => void ((window as unknown as { __savePath: string }).__savePath = p), saved);
    await browser.$(`${SECTION} summary`).click();
    await browser.$("[data-save-connector]").click();
    await browser
      .waitUntil(() => existsSync(saved) && statSync(saved).size > 0, { timeout: 20_000 })
      .catch(async () => assert.fail(`the file was not saved: ${JSON.stringify(await messages(browser))}`));
    await browser.waitUntil(() => readFileSync(saved).length === readFileSync(BUNDLE_PATH).length, { timeout: 10_000 });
    assert.ok(readFileSync(BUNDLE_PATH).equals(readFileSync(saved)));
  });

  test("locking during a confirmation saves nothing, and after unlocking the connection is off", async () => {
    const pin = "135790";
    const salt = randomBytes(16).toString("hex");
    const hash = pbkdf2Sync(pin, Buffer.from(salt, "hex"), 600_000, 32, "sha256").toString("hex");
    for (const row of [
      ["app_lock_salt", salt],
      ["app_lock_hash", hash],
      ["app_lock_timeout_min", "30"],
      ["app_lock_enabled", "1"],
    ]) {
      await sql(browser, "INSERT OR REPLACE INTO _meta (key, value) VALUES (?, ?)", row);
    }
    // A new start of the page: the lock screen first, and the connection off.
    await browser.refresh();
    const pinField = await browser.$('input[aria-label="잠금 해제 PIN"]');
    await pinField.waitForEnabled({ timeout: 30_000 });
    await pinField.setValue(pin);
    await waitForGone(browser, "[data-lock-screen]", 60_000);
    await holdDialogs(browser);
    await waitForText(browser, "[data-connection-state]", "연결 꺼짐");

    // The page that was left wrote its last session just now, as another
    // window holding the connection would: switching on is refused.
    const session = join(folder, "session.json");
    writeFileSync(session, JSON.stringify({ version: 1, token: randomUUID(), heartbeatAt: Date.now(), timezone: "Asia/Seoul" }));
    await browser.$("[data-connection-switch]").click();
    const held = "다른 라수 창에서 연결이 켜져 있습니다. 그 창의 연결을 먼저 꺼 주세요.";
    await waitForText(browser, "[data-connection-message]", `연결 준비 실패: ${held}`);
    assert.ok((await messages(browser)).includes(`연결 준비 실패\n${held}`));
    assert.equal(await text(browser, "[data-connection-state]"), "연결 꺼짐");
    writeFileSync(session, JSON.stringify({ version: 1, token: randomUUID(), heartbeatAt: Date.now() - 16_000, timezone: "Asia/Seoul" }));
    await browser.$("[data-connection-switch]").click();
    await waitForText(browser, "[data-connection-state]", "외부 앱 연결 확인됨");

    const locked = { ...create, request_id: randomUUID(), title: "잠금 중 요청" };
    const call = connector!.client.callTool({ name: "rasu_create_event", arguments: locked }, undefined, CALL);
    await browser.waitUntil(async () => (await questions(browser)).length === 1, { timeout: 20_000, timeoutMsg: "no confirmation" });
    await browser.$('header button[aria-label="화면 잠금"]').click();
    await browser.$("[data-lock-screen]").waitForExist({ timeout: 10_000 });
    await browser.waitUntil(() => !existsSync(join(folder, "session.json")), { timeout: 10_000, timeoutMsg: "the session stayed" });
    await answer(browser, true);

    const result = await call;
    assert.equal(result.isError, true);
    assert.equal(resultText(result), "라수 연결이 종료되었습니다. 등록 요청이었다면 같은 request_id로 결과를 확인해 주세요.");
    const rows = await select<{ n: number }>(browser, "SELECT COUNT(*) AS n FROM pastoral_events WHERE id = ?", [`external-${locked.request_id}`]);
    assert.equal(rows[0].n, 0);
    assert.deepEqual(readdirSync(folder).filter((f) => /^(session|request|response)\.json/.test(f)), []);

    await (await browser.$('input[aria-label="잠금 해제 PIN"]')).setValue(pin);
    await waitForGone(browser, "[data-lock-screen]", 60_000);
    await waitForText(browser, "[data-connection-state]", "연결 꺼짐");
    assert.equal(await text(browser, "[data-connection-switch]"), "이미 설치했어요 · 연결 켜기");
    assert.equal(await text(browser, "[data-connection-message]"), "앱이 잠겨 연결이 꺼졌습니다. 잠금 해제 후 다시 켜 주세요.");
  });
});
