// Calendar connector: list calls in a row through the MCP SDK's own client,
// as an assistant makes them (the connector started over stdio, each call
// carried through the mailbox folder to the app side and back). Prints
// the round trip's median, 95th percentile and worst, the files left in
// the folder and the app side's memory before and after. Aim: p95 under
// 1 s over 1,000 calls, no file left behind, the app's memory flat.
//
//   cd web && node --import tsx ../bench/calendar-connector.ts [calls]
//       (default 1000) against a stand-in app side: a separate Node
//       process answering the mailbox with the app's own rules and request
//       handling over 50 events (tests/support/calendar-stub-app.ts);
//   cd web && node --import tsx ../bench/calendar-connector.ts [calls] --dir FOLDER [--app-pid PID]
//       against the real app, its connection switched on (FOLDER is its
//       mailbox, ~/.config/com.rasu.church/external-calendar; PID, when
//       given, is measured for memory with its child processes);
//   bench/calendar-connection-app.ts starts the app itself and runs this
//   loop against it.
import { spawn, type ChildProcess } from "node:child_process";
import { existsSync, readFileSync, readdirSync } from "node:fs";
import { mkdtemp, readdir, rm } from "node:fs/promises";
import { availableParallelism, loadavg, tmpdir } from "node:os";
import path from "node:path";
import { performance } from "node:perf_hooks";
import { fileURLToPath, pathToFileURL } from "node:url";

import { resultText, startConnector } from "../web/tests/support/calendar-connector";
import { stats } from "./timing";

const HERE = path.dirname(fileURLToPath(import.meta.url));
const WEB = path.resolve(HERE, "..", "web");

function option(name: string): string | undefined {
  const at = process.argv.indexOf(name);
  return at >= 0 ? process.argv[at + 1] : undefined;
}

/** Resident memory in KiB (Linux) of a process and all its descendants (the app's web process too), or null. */
export function treeRssKiB(pid: number | undefined): number | null {
  if (!pid) return null;
  const own = (p: number): number | null => {
    try {
      const m = /VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${p}/status`, "utf8"));
      return m ? Number(m[1]) : null;
    } catch {
      return null;
    }
  };
  const children = (p: number): number[] => {
    try {
      return readdirSync(`/proc/${p}/task`).flatMap((t) =>
        readFileSync(`/proc/${p}/task/${t}/children`, "utf8").split(/\s+/).filter(Boolean).map(Number),
      );
    } catch {
      return [];
    }
  };
  const first = own(pid);
  if (first === null) return null;
  let total = 0;
  const stack = [pid];
  while (stack.length) {
    const p = stack.pop()!;
    total += own(p) ?? 0;
    stack.push(...children(p));
  }
  return total;
}

async function startStub(folder: string): Promise<ChildProcess> {
  const child = spawn(process.execPath, ["--import", "tsx", path.join(WEB, "tests", "support", "calendar-stub-app.ts"), folder, "50"], {
    cwd: WEB,
    stdio: ["pipe", "pipe", "inherit"],
  });
  await new Promise<void>((resolve, reject) => {
    child.once("exit", (code) => reject(new Error(`the stand-in app side ended (${code})`)));
    child.stdout!.on("data", (chunk: Buffer) => {
      if (chunk.toString("utf8").includes("ready")) resolve();
    });
  });
  return child;
}

/**
 * Mailbox files that must not outlive a call: the request, the response and
 * their temporary files. (The session's and the presence's own temporary
 * files come and go with every tick and are not a call's.)
 */
export async function leftovers(folder: string): Promise<string[]> {
  return (await readdir(folder)).filter((f) => /^(request|response)\.json$|\.request\.tmp$|^response\.json\..*\.tmp$/.test(f));
}

/**
 * `calls` list calls in a row through `connector` (after five to warm up);
 * prints the round trip, failures, files left and, when `memory` measures
 * something, the app side's resident memory before and after.
 */
export async function listCallsInARow(
  connector: Awaited<ReturnType<typeof startConnector>>,
  folder: string,
  calls: number,
  label: string,
  memory: () => number | null,
): Promise<void> {
  const args = { from: "2026-01-01", to: "2026-01-31" };
  // Warm-up: the first calls load the app side's code paths.
  for (let i = 0; i < 5; i += 1) await connector.client.callTool({ name: "rasu_list_events", arguments: args });
  const memoryBefore = memory();
  const times: number[] = [];
  let failures = 0;
  let firstFailure = "";
  const load0 = loadavg()[0];
  for (let i = 0; i < calls; i += 1) {
    const t0 = performance.now();
    const result = await connector.client.callTool({ name: "rasu_list_events", arguments: args });
    times.push(performance.now() - t0);
    if (result.isError) {
      failures += 1;
      firstFailure ||= resultText(result);
    }
    if ((i + 1) % 100 === 0) process.stderr.write(`${i + 1}/${calls}\n`);
  }
  const memoryAfter = memory();
  const left = await leftovers(folder);
  console.log(`calendar connector, ${calls} list calls in a row (${label}):`);
  console.log(`  round trip: ${stats(times)}`);
  console.log(`  failed calls: ${failures}${firstFailure ? ` (first: ${firstFailure})` : ""}`);
  console.log(`  files left after the calls: ${left.length ? left.join(", ") : "none"}`);
  if (memoryBefore !== null && memoryAfter !== null) {
    console.log(`  app side resident memory: ${(memoryBefore / 1024).toFixed(1)} MiB → ${(memoryAfter / 1024).toFixed(1)} MiB`);
  }
  console.log(`  load average: ${load0.toFixed(1)} → ${loadavg()[0].toFixed(1)} on ${availableParallelism()} cores`);
}

async function main(): Promise<void> {
  const calls = Number(process.argv[2] && !process.argv[2].startsWith("--") ? process.argv[2] : 1000);
  const realDir = option("--dir");
  const realPid = option("--app-pid");
  const scratch = realDir ? null : await mkdtemp(path.join(tmpdir(), "rasu-connector-bench-"));
  const folder = realDir ? path.resolve(realDir) : path.join(scratch!, "external-calendar");
  const stub = realDir ? null : await startStub(folder);
  const appPid = realPid ? Number(realPid) : stub?.pid;
  if (realDir && !existsSync(path.join(folder, "session.json"))) throw new Error(`no session in ${folder}: switch the connection on in the app`);

  const connector = await startConnector({ RASU_CALENDAR_DIR: folder });
  try {
    await listCallsInARow(connector, folder, calls, realDir ? "the app" : "stand-in app side, 50 events", () => treeRssKiB(appPid));
  } finally {
    await connector.close();
    if (stub) {
      const ended = new Promise((resolve) => stub.once("exit", resolve));
      stub.kill("SIGTERM");
      await ended;
      const left = (await readdir(folder)).filter((f) => f !== "client.json");
      console.log(`  after the app side stopped: ${left.length ? left.join(", ") : "only client.json"}`);
    }
    if (scratch) await rm(scratch, { recursive: true, force: true });
  }
}

if (process.argv[1] && import.meta.url === pathToFileURL(path.resolve(process.argv[1])).href) {
  main().catch((err) => {
    console.error(err instanceof Error ? err.message : String(err));
    process.exit(1);
  });
}
