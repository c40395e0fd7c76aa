// The app as the desktop starts it: no driver, closed like a user closes it.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { existsSync, readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";

import { appBinary, appEnv, makeHome, removeHome } from "./support/app";

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

function hasWebProcess(pid: number): boolean {
  try {
    const children = readdirSync(`/proc/${pid}/task`).flatMap((t) =>
      readFileSync(`/proc/${pid}/task/${t}/children`, "utf8").split(/\s+/).filter(Boolean),
    );
    return children.some((c) => {
      try {
        return readFileSync(`/proc/${c}/cmdline`, "utf8").includes("WebKitWebProcess");
      } catch {
        return false;
      }
    });
  } catch {
    return false;
  }
}

test("closing the window ends the app with status 0, database already in place", async () => {
  const home = makeHome();
  const app = spawn(appBinary, [], { env: appEnv(home), stdio: ["ignore", "ignore", "pipe"] });
  let stderr = "";
  app.stderr?.on("data", (c: Buffer) => (stderr += c.toString()));
  const exit = new Promise<number | null>((r) => app.once("exit", (code) => r(code)));
  try {
    for (let i = 0; i < 400 && !hasWebProcess(app.pid ?? 0); i++) await sleep(50);
    assert.ok(hasWebProcess(app.pid ?? 0), `the window did not come up: ${stderr}`);
    assert.ok(existsSync(join(home.appConfig, "rasu.db")));
  } finally {
    // SIGTERM closes the window the way the user does.
    app.kill("SIGTERM");
  }
  assert.equal(await exit, 0, stderr);
  removeHome(home);
});
