// Calendar connection against the real app: the app started under Xvfb,
// 50 pastoral events in its database, the connection switched on in the
// settings section, and the connector started by the MCP SDK's client.
//   1. `calls` list calls in a row (bench/calendar-connector.ts's loop):
//      round trip, files left, the app's resident memory (its process and
//      the web process) before and after. Aim: p95 under 1 s, nothing left,
//      memory flat.
//   2. A create call whose native confirmation nobody answers for
//      `hold` seconds, while session.json is read every 25 ms: the largest
//      age of the session seen (now − heartbeatAt). Aim: never over 1.5 s.
//
//   cd web && xvfb-run -a -s "-screen 0 1600x1000x24" node --import tsx ../bench/calendar-connection-app.ts [calls] [hold]
//   (defaults 1000 and 60; after `npm run build` and `cmake --build build`.)
import { randomUUID } from "node:crypto";
import { existsSync, readFileSync } from "node:fs";
import { availableParallelism, loadavg } from "node:os";
import path from "node:path";

import { startConnector } from "../web/tests/support/calendar-connector";
import { sampleEvents } from "../web/tests/support/calendar-stub-app";
import { appPid, openUncovered, startApp } from "../web/tests/e2e/support/app";
import { sql } from "../web/tests/e2e/support/sql";
import { listCallsInARow, treeRssKiB } from "./calendar-connector";

const calls = Number(process.argv[2] ?? 1000);
const holdSeconds = Number(process.argv[3] ?? 60);
const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

async function main(): Promise<void> {
  const app = await startApp();
  const { browser, home } = app;
  const folder = path.join(home.appConfig, "external-calendar");
  try {
    await openUncovered(browser, "/dashboard/setup?tab=connections", "[data-connections-settings]");
    for (const e of sampleEvents(50)) {
      await sql(
        browser,
        "INSERT INTO pastoral_events (id, tenant_id, title, start_date, end_date, start_time, end_time, is_all_day, location, event_type) VALUES (?, 'local', ?, ?, ?, ?, ?, ?, ?, 'event')",
        [e.id, e.title, e.start_date, e.end_date, e.start_time, e.end_time, e.is_all_day, e.location],
      );
    }
    await browser.$("[data-connection-switch]").click();
    await browser.waitUntil(() => existsSync(path.join(folder, "session.json")), { timeout: 20_000, timeoutMsg: "the connection did not start" });

    const pid = appPid(home);
    const connector = await startConnector({ RASU_CALENDAR_DIR: folder });
    try {
      await listCallsInARow(connector, folder, calls, "the app, 50 events", () => treeRssKiB(pid));

      // A confirmation left open: the native dialog stays up, nobody answers.
      const load0 = loadavg()[0];
      let settled = false;
      const call = connector.client
        .callTool(
          {
            name: "rasu_create_event",
            arguments: {
              request_id: randomUUID(),
              title: "확인 창 유지 측정",
              start_date: "2026-01-15",
              end_date: "2026-01-15",
              is_all_day: true,
              start_time: null,
              end_time: null,
            },
          },
          undefined,
          { timeout: 120_000 },
        )
        .finally(() => (settled = true));
      await sleep(2_000);
      let worst = 0;
      let reads = 0;
      const end = Date.now() + holdSeconds * 1000;
      while (Date.now() < end) {
        try {
          const { heartbeatAt } = JSON.parse(readFileSync(path.join(folder, "session.json"), "utf8"));
          worst = Math.max(worst, Date.now() - heartbeatAt);
          reads += 1;
        } catch {
          // between a tick's rename and the read: the next read sees it
        }
        await sleep(25);
      }
      console.log(`calendar connection, a confirmation open for ${holdSeconds} s:`);
      console.log(`  ${settled ? "the call ended early (the dialog was not open the whole time)" : "the call still waited for the user"}`);
      console.log(`  largest age of the session seen: ${worst} ms (${reads} reads every 25 ms)`);
      console.log(`  load average: ${load0.toFixed(1)} → ${loadavg()[0].toFixed(1)} on ${availableParallelism()} cores`);
      void call.catch(() => undefined);
    } finally {
      await connector.close();
    }
  } finally {
    await app.close();
  }
}

main().catch((err) => {
  console.error(err instanceof Error ? err.message : String(err));
  process.exit(1);
});
