// Closing the window from its title bar: the page is asked first and, with
// nothing held back, the app ends at once; what the page wrote into its
// localStorage right before is there at the next start. (The leave-page
// question of an unsaved document cannot be driven here: for a page under
// WebDriver, WebKit accepts that question itself without showing it.)
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, test } from "node:test";

import { appPid, fill, openShellCheck, repoRoot, STORED_KEY, startApp } from "./support/app";

const closeTool = join(repoRoot, "build", "tests", "close_window");
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

function alive(pid: number): boolean {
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
function clickClose(pid: number, title?: string): boolean {
  const out = spawnSync(closeTool, title === undefined ? [String(pid)] : [String(pid), title], { encoding: "utf8" });
  if (out.status !== 0 && out.status !== 1) throw new Error(`close_window: ${out.stderr}`);
  return out.status === 0;
}

function requestClose(pid: number): void {
  assert.ok(clickClose(pid), "the app has no window to close");
}

async function waitForExit(pid: number): Promise<void> {
  for (let i = 0; i < 400 && alive(pid); i++) await sleep(25);
  assert.equal(alive(pid), false, "the app is still running after the close");
}

describe("closing the window", () => {
  test("without unsaved work the app ends at once and keeps what the page just stored", async () => {
    const first = await startApp();
    const home = first.home;
    try {
      await openShellCheck(first.browser);
      await fill(first.browser, "ls-key", STORED_KEY);
      await fill(first.browser, "ls-value", "larger");
      await first.browser.$("#ls-write-run").click();
      assert.equal(await first.browser.$("#ls-result").getText(), "larger");
      // Closed right after the write, from the title bar.
      const pid = appPid(home);
      requestClose(pid);
      await waitForExit(pid);
    } finally {
      await first.close({ keepHome: true });
    }

    const second = await startApp({ home });
    try {
      await openShellCheck(second.browser);
      await fill(second.browser, "ls-key", STORED_KEY);
      await second.browser.$("#ls-read-run").click();
      assert.equal(await second.browser.$("#ls-result").getText(), "larger");
    } finally {
      await second.close();
    }
  });

});
