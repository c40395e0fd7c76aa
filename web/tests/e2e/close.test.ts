// Closing the window from its title bar: the page is asked first and, with
// nothing held back, the app ends at once; what the page wrote into its
// localStorage right before is there at the next start. (The leave-page
// question of an unsaved document cannot be driven here: for a page under
// WebDriver, WebKit accepts that question itself without showing it.)
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { appPid, fill, openShellCheck, STORED_KEY, startApp, type Browser } from "./support/app";
import { requestClose, startLongWrite, waitForExit } from "./support/close";
import { sql } from "./support/sql";

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

type Bridge = { invoke: (cmd: string, args: unknown) => Promise<unknown> };

/** The rows of `query` on the app's database, through the page's bridge. */
async function select(browser: Browser, query: string): Promise<unknown[]> {
  const out = await browser.executeAsync((q: string, done: (r: { rows?: unknown[]; error?: string }) => void) => {
    const bridge = (window as unknown as { __RASU_INTERNALS__: Bridge }).__RASU_INTERNALS__;
    bridge
      .invoke("plugin:sql|load", { db: "sqlite:rasu.db" })
      .then(() => bridge.invoke("plugin:sql|select", { db: "sqlite:rasu.db", query: q, values: [] }))
      .then(
        (rows) => done({ rows: rows as unknown[] }),
        (e) => done({ error: String(e) }),
      );
  }, query);
  assert.equal(out.error, undefined);
  return out.rows ?? [];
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


  test("during a long write the app still ends at once, and the next start has the data from before the write", async (t) => {
    const first = await startApp();
    const home = first.home;
    try {
      await openShellCheck(first.browser);
      await sql(first.browser, "CREATE TABLE close_probe (v TEXT)", []);
      await sql(first.browser, "INSERT INTO close_probe VALUES ('before')", []);
      await startLongWrite(first.browser, "close_probe");
      await sleep(1000);
      const pid = appPid(home);
      const start = performance.now();
      requestClose(pid);
      await waitForExit(pid);
      const took = performance.now() - start;
      t.diagnostic(`close to exit: ${Math.round(took)} ms`);
      // A generous bound (the write alone runs for minutes); the figure is
      // in the diagnostic line.
      assert.ok(took < 3000, `the app took ${Math.round(took)} ms to end`);
    } finally {
      await first.close({ keepHome: true });
    }

    const second = await startApp({ home });
    try {
      await openShellCheck(second.browser);
      assert.deepEqual(await select(second.browser, "SELECT v FROM close_probe ORDER BY rowid"), [{ v: "before" }]);
    } finally {
      await second.close();
    }
  });
});
