// The connector as an assistant runs it: server.mjs started by the MCP
// SDK's own client over standard input and output, with RASU_CALENDAR_DIR
// pointing at a folder whose app side is the stand-in of
// tests/support/calendar-stub-app (the app's own bridge over an in-memory
// calendar and Node's file system).
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { mkdtemp, readdir, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import { CONNECTOR_NODE, SERVER_PATH, resultText, startConnector, type Connector } from "../support/calendar-connector";
import { sampleEvents, startStubApp, type StubApp } from "../support/calendar-stub-app";

const REQUEST_ID = "3f0c2a61-8d4b-4e2f-9a7c-1b2d3e4f5a6b";
const INSTRUCTIONS =
  "라수 교회 일정 연결. 한국 시간(Asia/Seoul) 기준. 날짜·오전/오후가 모호하면 먼저 확인한다. 신규 등록은 라수 확인 창에서 사용자가 승인해야 저장된다. saved/already_saved 결과만 저장 성공이다. 시간 초과·취소·오프라인을 성공으로 말하지 않는다. 같은 일정 등록 재시도에는 같은 request_id UUID를 재사용한다. 명부·생일·애경사 조회 도구가 아니다.";

const roots: string[] = [];
after(async () => {
  for (const dir of roots) await rm(dir, { recursive: true, force: true });
});

async function tempRoot(): Promise<string> {
  const dir = await mkdtemp(path.join(tmpdir(), "rasu-connector-"));
  roots.push(dir);
  return dir;
}

async function until(check: () => boolean, what: string): Promise<void> {
  for (let i = 0; i < 1_000; i += 1) {
    if (check()) return;
    await new Promise((r) => setTimeout(r, 10));
  }
  assert.fail(`gave up waiting for ${what}`);
}

const createArgs = {
  request_id: REQUEST_ID,
  title: "  청년부 수련회 준비 모임 ",
  start_date: "2026-01-10",
  end_date: "2026-01-10",
  is_all_day: false,
  start_time: "14:00",
  end_time: "16:00",
  location: "교육관",
};

describe("connector with the app on", () => {
  let folder = "";
  let app: StubApp;
  let connector: Connector;

  before(async () => {
    folder = path.join(await tempRoot(), "external-calendar");
    app = await startStubApp(folder, { tickMs: 100, events: sampleEvents(30) });
    connector = await startConnector({ RASU_CALENDAR_DIR: folder });
  });
  after(async () => {
    await connector?.close();
    await app?.stop();
  });

  test("names itself, gives its instructions and lists both tools with their schemas and annotations", async () => {
    assert.deepEqual(connector.client.getServerVersion(), { name: "rasu-calendar", version: "0.2.0" });
    assert.equal(connector.client.getInstructions(), INSTRUCTIONS);
    const { tools } = await connector.client.listTools();
    const byName = new Map(tools.map((t) => [t.name, t]));
    assert.deepEqual([...byName.keys()].sort(), ["rasu_create_event", "rasu_list_events"]);
    const list = byName.get("rasu_list_events")!;
    assert.equal(list.title, "라수 교회 일정 조회");
    assert.deepEqual(list.inputSchema.required, ["from", "to"]);
    assert.deepEqual(list.annotations, { readOnlyHint: true, destructiveHint: false, idempotentHint: true, openWorldHint: false });
    const create = byName.get("rasu_create_event")!;
    assert.equal(create.title, "라수 일정 등록");
    assert.deepEqual(create.inputSchema.required, ["request_id", "title", "start_date", "end_date", "is_all_day", "start_time", "end_time"]);
    assert.deepEqual(Object.keys(create.inputSchema.properties ?? {}), [...create.inputSchema.required!, "location"]);
    assert.deepEqual(create.annotations, { readOnlyHint: false, destructiveHint: false, idempotentHint: true, openWorldHint: false });
  });

  test("its presence makes the app see a connected assistant", async () => {
    await until(() => app.connected, "the app to see the connector");
  });

  test("list_events is answered from the app's calendar as compact JSON", async () => {
    const result = await connector.client.callTool({ name: "rasu_list_events", arguments: { from: "2026-01-01", to: "2026-01-07" } });
    assert.equal(result.isError, undefined);
    const text = resultText(result);
    const answer = JSON.parse(text);
    assert.equal(text, JSON.stringify(answer), "compact");
    assert.equal(answer.status, "ok");
    assert.equal(answer.events.length, sampleEvents(30).filter((e) => e.start_date <= "2026-01-07").length);
    assert.ok(answer.events.every((e: { start_date: string }) => e.start_date <= "2026-01-07"));
    assert.deepEqual(await readdir(folder).then((n) => n.filter((f) => /^(request|response)\.json$|\.request\.tmp$/.test(f))), []);
  });

  test("create_event is confirmed with the trimmed title and saved once; the same request_id answers already_saved", async () => {
    const before = app.confirmations.length;
    const saved = JSON.parse(resultText(await connector.client.callTool({ name: "rasu_create_event", arguments: createArgs })));
    assert.equal(saved.status, "saved");
    assert.equal(saved.event.id, `external-${REQUEST_ID}`);
    assert.equal(saved.event.title, "청년부 수련회 준비 모임");
    assert.equal(app.confirmations.length, before + 1);
    const again = JSON.parse(resultText(await connector.client.callTool({ name: "rasu_create_event", arguments: createArgs })));
    assert.equal(again.status, "already_saved");
    assert.equal(app.confirmations.length, before + 1, "no second dialog");
  });

  test("input the schemas refuse is answered by the SDK and never reaches the app", async () => {
    const answered = app.answered.length;
    const cases: Record<string, unknown>[] = [
      { ...createArgs, request_id: "not-a-uuid" },
      { ...createArgs, start_time: "2:00" },
      { ...createArgs, title: "   " },
      { ...createArgs, location: "가".repeat(301) },
      { ...createArgs, end_time: undefined },
    ];
    for (const args of cases) {
      const result = await connector.client.callTool({ name: "rasu_create_event", arguments: args });
      assert.equal(result.isError, true, JSON.stringify(args));
    }
    const bad = await connector.client.callTool({ name: "rasu_list_events", arguments: { from: "2026-1-1", to: "2026-01-31" } });
    assert.equal(bad.isError, true);
    assert.equal(app.answered.length, answered);
  });

  test("the app's refusal comes back as an error result with its message", async () => {
    const result = await connector.client.callTool({ name: "rasu_list_events", arguments: { from: "2026-01-01", to: "2027-12-31" } });
    assert.equal(result.isError, true);
    assert.equal(resultText(result), "조회 기간은 시작일부터 최대 1년으로 지정해 주세요.");
  });

  test("standard output carries only the protocol: the connector logs to standard error", () => {
    assert.match(connector.stderr(), /rasu-calendar: 0\.2\.0 started, mailbox /);
  });
});

describe("connector without a usable app", () => {
  test("with the app closed a call fails at once with what the user must do", async () => {
    const folder = path.join(await tempRoot(), "external-calendar");
    const connector = await startConnector({ RASU_CALENDAR_DIR: folder });
    try {
      const result = await connector.client.callTool({ name: "rasu_list_events", arguments: { from: "2026-01-01", to: "2026-01-31" } });
      assert.equal(result.isError, true);
      assert.equal(resultText(result), "라수를 실행하고 잠금을 해제한 뒤 설정 → 외부 연결에서 연결을 켜 주세요.");
    } finally {
      await connector.close();
    }
  });

  test("a relative RASU_CALENDAR_DIR fails every call; an empty one means the default folder", async () => {
    const relative = await startConnector({ RASU_CALENDAR_DIR: "external-calendar" });
    try {
      const result = await relative.client.callTool({ name: "rasu_list_events", arguments: { from: "2026-01-01", to: "2026-01-31" } });
      assert.equal(resultText(result), "확장 프로그램 설정에 라수 설정 → 외부 연결의 폴더 경로를 입력해 주세요.");
    } finally {
      await relative.close();
    }

    const home = await tempRoot();
    const app = await startStubApp(path.join(home, ".config", "com.rasu.church", "external-calendar"), { tickMs: 100 });
    const connector = await startConnector({ RASU_CALENDAR_DIR: "", HOME: home, XDG_CONFIG_HOME: "" });
    try {
      const result = await connector.client.callTool({ name: "rasu_list_events", arguments: { from: "2026-01-01", to: "2026-01-31" } });
      assert.deepEqual(JSON.parse(resultText(result)), { status: "ok", timezone: "Asia/Seoul", events: [] });
    } finally {
      await connector.close();
      await app.stop();
    }
  });
});

test("the end of standard input stops presence, cancels a waiting call and ends the process", { timeout: 30_000 }, async () => {
  const folder = path.join(await tempRoot(), "external-calendar");
  // The user never answers the dialog, so the call waits.
  const app = await startStubApp(folder, { tickMs: 100, confirm: () => new Promise<boolean>(() => {}) });
  const child = spawn(CONNECTOR_NODE, [SERVER_PATH], {
    env: { ...process.env, RASU_CALENDAR_DIR: folder },
    stdio: ["pipe", "pipe", "pipe"],
  });
  const exited = new Promise<{ code: number | null; signal: NodeJS.Signals | null }>((resolve) =>
    child.once("exit", (code, signal) => resolve({ code, signal })),
  );
  try {
    const send = (message: unknown) => child.stdin.write(`${JSON.stringify(message)}\n`);
    send({
      jsonrpc: "2.0",
      id: 1,
      method: "initialize",
      params: { protocolVersion: "2025-06-18", capabilities: {}, clientInfo: { name: "raw", version: "1" } },
    });
    send({ jsonrpc: "2.0", method: "notifications/initialized" });
    send({ jsonrpc: "2.0", id: 2, method: "tools/call", params: { name: "rasu_create_event", arguments: createArgs } });
    await until(() => app.confirmations.length === 1, "the dialog to open");
    assert.ok(existsSync(path.join(folder, "client.json")), "presence wrote");
    assert.ok(existsSync(path.join(folder, "request.json")), "the call waits");

    child.stdin.end();
    assert.deepEqual(await exited, { code: 0, signal: null }, "the process ended by itself");
    // session.json and its temporary copies are the app side's, written on its own tick.
    const left = (await readdir(folder)).filter((f) => !f.startsWith("session.json") && f !== "client.json");
    assert.deepEqual(left, [], "no request and no temporary file of presence or of the call");
  } finally {
    if (child.exitCode === null && child.signalCode === null) child.kill();
    await app.stop();
  }
});
