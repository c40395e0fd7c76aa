// The window's web process ending under the page (a crash, or WebKit ending
// it for the memory it took): the shell loads the app page again and tells
// the user in Korean. Run without a driver: WebKitWebDriver ends its
// session when the page's process ends, so the app is watched from outside.
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { readFileSync, readdirSync, readlinkSync } from "node:fs";
import { basename, join } from "node:path";
import { test } from "node:test";

import { appBinary, appEnv, makeHome, removeHome, repoRoot } from "./support/app";

const closeTool = join(repoRoot, "build", "tests", "close_window");
// The notice's title (src/host_gtk/window_rules.h).
const RESTARTED_TITLE = "화면 다시 불러옴";
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

/** Every process below `pid`. */
function descendants(pid: number): number[] {
  let children: number[] = [];
  try {
    children = readdirSync(`/proc/${pid}/task`).flatMap((t) =>
      readFileSync(`/proc/${pid}/task/${t}/children`, "utf8").split(/\s+/).filter(Boolean).map(Number),
    );
  } catch {
    return [];
  }
  return children.flatMap((c) => [c, ...descendants(c)]);
}

function webProcesses(pid: number): number[] {
  return descendants(pid).filter((p) => {
    try {
      return basename(readlinkSync(`/proc/${p}/exe`)) === "WebKitWebProcess";
    } catch {
      return false;
    }
  });
}

function threads(pid: number): number {
  try {
    return readdirSync(`/proc/${pid}/task`).length;
  } catch {
    return 0;
  }
}

/** The app started as the desktop starts it, with its output kept. */
function launch(extraEnv: Record<string, string> = {}) {
  const home = makeHome();
  const child = spawn(appBinary, [], { env: { ...appEnv(home), ...extraEnv }, stdio: ["ignore", "pipe", "pipe"] });
  const out = { stdout: "", stderr: "" };
  child.stdout?.on("data", (c: Buffer) => (out.stdout += c.toString()));
  child.stderr?.on("data", (c: Buffer) => (out.stderr += c.toString()));
  const exit = new Promise<number | null>((r) => child.once("exit", (code) => r(code)));
  const pid = child.pid ?? 0;
  return { home, child, out, exit, pid };
}

async function waitFor<T>(what: string, probe: () => T | undefined | false, timeoutMs: number): Promise<T> {
  for (const end = Date.now() + timeoutMs; Date.now() < end; await sleep(20)) {
    const v = probe();
    if (v) return v;
  }
  throw new Error(`${what}: not within ${timeoutMs} ms`);
}

test("the first page's web process is killed: the app page loads again and becomes usable", async () => {
  // The start-up benchmark's switch makes the app print "frame_ms" once its
  // dashboard frame is usable and "home_ms" once the home page is shown, and
  // end.
  const app = launch({ RASU_BENCH_STARTUP: "1" });
  try {
    // Ended once it has started up (WebKit ends the app when its web process
    // dies while being launched) and while its page is still loading: the
    // process starts its threads long before the page is usable.
    const first = await waitFor(
      "a started web process",
      () => {
        const found = webProcesses(app.pid);
        return found.length > 0 && found.every((p) => threads(p) >= 8) && found;
      },
      30_000,
    );
    assert.doesNotMatch(app.out.stdout, /frame_ms/, "the first page was usable before its process could be ended");
    for (const p of first) process.kill(p, "SIGKILL");
    const code = await Promise.race([app.exit, sleep(60_000).then(() => "still running")]);
    assert.equal(code, 0, app.out.stderr);
    assert.match(app.out.stdout, /frame_ms [\d.]+\nhome_ms [\d.]+\n/);
    assert.match(app.out.stderr, /the page's web process ended \(crashed\); loading the app again/);
  } finally {
    app.child.kill("SIGKILL");
    removeHome(app.home);
  }
});

test("a loaded page's web process is killed: a Korean notice says the page was loaded again", async () => {
  const app = launch();
  try {
    const first = await waitFor("a web process", () => webProcesses(app.pid).length > 0 && webProcesses(app.pid), 20_000);
    await sleep(3000);
    for (const p of first) process.kill(p, "SIGKILL");
    // The notice is a window of its own; closing it answers it.
    await waitFor(
      `the notice "${RESTARTED_TITLE}"`,
      () => spawnSync(closeTool, [String(app.pid), RESTARTED_TITLE], { encoding: "utf8" }).status === 0,
      15_000,
    );
    const next = await waitFor(
      "a new web process",
      () => webProcesses(app.pid).filter((p) => !first.includes(p)).length > 0,
      15_000,
    );
    assert.ok(next);
    app.child.kill("SIGTERM");
    assert.equal(await app.exit, 0, app.out.stderr);
  } finally {
    app.child.kill("SIGKILL");
    removeHome(app.home);
  }
});
