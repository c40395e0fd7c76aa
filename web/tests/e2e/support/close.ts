// Closing the app's window the way the user does, from its title bar (the
// build's close_window tool, which WebDriver cannot replace: its own close
// does not ask the page), and waiting for the app to end.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";

import { repoRoot, type Browser } from "./app";

const closeTool = join(repoRoot, "build", "tests", "close_window");
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

/** True while the process runs (a zombie counts as ended). */
export function alive(pid: number): boolean {
  try {
    return !/^\d+ \(.*\) Z/.test(readFileSync(`/proc/${pid}/stat`, "utf8"));
  } catch {
    return false;
  }
}

/**
 * Clicks the close button in the title bar of the app's windows (all of
 * them, or those of one title); false when no such window is open.
 */
export function clickClose(pid: number, title?: string): boolean {
  const out = spawnSync(closeTool, title === undefined ? [String(pid)] : [String(pid), title], { encoding: "utf8" });
  if (out.status !== 0 && out.status !== 1) throw new Error(`close_window: ${out.stderr}`);
  return out.status === 0;
}

export function requestClose(pid: number): void {
  assert.ok(clickClose(pid), "the app has no window to close");
}

export async function waitForExit(pid: number): Promise<void> {
  for (let i = 0; i < 400 && alive(pid); i++) await sleep(25);
  assert.equal(alive(pid), false, "the app is still running after the close");
}

type Bridge = { invoke: (cmd: string, args: unknown) => Promise<unknown> };

/**
 * Starts, without waiting for it, one write transaction of the native write
 * command that runs for minutes: a row into `table`, then a statement that
 * counts a billion rows before it stores anything.
 */
export async function startLongWrite(browser: Browser, table: string): Promise<void> {
  await browser.execute((t: string) => {
    const bridge = (window as unknown as { __RASU_INTERNALS__: Bridge }).__RASU_INTERNALS__;
    const slow =
      `INSERT INTO ${t} SELECT 'during' FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL ` +
      "SELECT i + 1 FROM n WHERE i < 1000000000) SELECT count(*) FROM n)";
    void bridge
      .invoke("execute_sqlite_write_transaction", {
        statements: [{ sql: `INSERT INTO ${t} VALUES ('during-first')`, values: [] }, { sql: slow, values: [] }],
      })
      .catch(() => undefined);
  }, table);
}
