#!/usr/bin/env node
// The calendar connector: an MCP server over standard input and output
// that an assistant starts as its child. It offers two tools and carries
// each call through the mailbox folder to the running app (./mailbox.mjs),
// which answers it; it has no network access, no key and no database of
// its own.
//
// Standard output carries the MCP stream only: every log line goes to
// standard error. Presence (./discovery.mjs) starts once the transport is
// connected and stops when the MCP connection closes or standard input
// ends; the SDK's stdio transport does not notice the end of its input, so
// that end also closes the server, which cancels calls still waiting (they
// remove their request files). Runs on Node.js 18 or later.

import { McpServer } from "@modelcontextprotocol/sdk/server/mcp.js";
import { StdioServerTransport } from "@modelcontextprotocol/sdk/server/stdio.js";
import { z } from "zod";
import { defaultCalendarDirectory, startPresence } from "./discovery.mjs";
import { callRasu } from "./mailbox.mjs";
import { CONNECTOR_VERSION, MESSAGES } from "./rules.mjs";

const INSTRUCTIONS =
  "라수 교회 일정 연결. 한국 시간(Asia/Seoul) 기준. 날짜·오전/오후가 모호하면 먼저 확인한다. 신규 등록은 라수 확인 창에서 사용자가 승인해야 저장된다. saved/already_saved 결과만 저장 성공이다. 시간 초과·취소·오프라인을 성공으로 말하지 않는다. 같은 일정 등록 재시도에는 같은 request_id UUID를 재사용한다. 명부·생일·애경사 조회 도구가 아니다.";

const date = () => z.string().regex(/^\d{4}-\d{2}-\d{2}$/);
const time = () => z.string().regex(/^([01]\d|2[0-3]):[0-5]\d$/).nullable();

const log = (line) => process.stderr.write(`rasu-calendar: ${line}\n`);

function mailboxFolder() {
  const configured = process.env.RASU_CALENDAR_DIR;
  return configured ? configured : defaultCalendarDirectory();
}

/** A tool's handler: one mailbox call, its outcome as a tool result. */
function mailboxTool(folder, method) {
  return async (args, extra) => {
    try {
      const result = await callRasu(folder, method, args, { signal: extra.signal });
      return { content: [{ type: "text", text: JSON.stringify(result) }] };
    } catch (err) {
      const message = err instanceof Error && err.message ? err.message : MESSAGES.fallback;
      log(`${method} failed: ${message}`);
      return { isError: true, content: [{ type: "text", text: message }] };
    }
  };
}

function createServer(folder) {
  const server = new McpServer({ name: "rasu-calendar", version: CONNECTOR_VERSION }, { instructions: INSTRUCTIONS });
  server.registerTool(
    "rasu_list_events",
    {
      title: "라수 교회 일정 조회",
      description:
        "연결이 켜진 라수에서 지정한 날짜 범위와 겹치는 교회 일정을 조회한다. 최대 1년/200개. 교인 명부·개인 애경사·생일은 제외된다.",
      inputSchema: { from: date(), to: date() },
      annotations: { readOnlyHint: true, destructiveHint: false, idempotentHint: true, openWorldHint: false },
    },
    mailboxTool(folder, "list_events"),
  );
  server.registerTool(
    "rasu_create_event",
    {
      title: "라수 일정 등록",
      description:
        "한국 시간 기준 일정 등록. 먼저 제목·날짜·시간을 확정하고 호출한다. 사용자는 라수 창에서 내용을 확인해야 한다. request_id는 일정 한 건에 새 UUID를 만들고, 결과 불명 또는 시간 초과 재시도에는 반드시 같은 UUID와 내용을 유지한다. 라수에서 실제 저장을 확인한 결과만 성공으로 보고한다.",
      inputSchema: {
        request_id: z.uuid(),
        title: z.string().trim().min(1).max(200),
        start_date: date(),
        end_date: date(),
        is_all_day: z.boolean(),
        start_time: time(),
        end_time: time(),
        location: z.string().max(300).optional(),
      },
      annotations: { readOnlyHint: false, destructiveHint: false, idempotentHint: true, openWorldHint: false },
    },
    mailboxTool(folder, "create_event"),
  );
  return server;
}

async function main() {
  const folder = mailboxFolder();
  const server = createServer(folder);
  await server.connect(new StdioServerTransport());
  log(`${CONNECTOR_VERSION} started, mailbox ${folder}`);

  const stopPresence = startPresence(folder);
  let ended = false;
  const end = (why) => {
    if (ended) return;
    ended = true;
    log(why);
    void stopPresence();
  };
  server.server.onclose = () => end("connection closed");
  process.stdin.once("end", () => {
    end("standard input ended");
    server.close().catch((err) => log(`close failed: ${err instanceof Error ? err.message : String(err)}`));
  });
}

main().catch((err) => {
  log(`start failed: ${err instanceof Error ? (err.stack ?? err.message) : String(err)}`);
  process.exitCode = 1;
});
