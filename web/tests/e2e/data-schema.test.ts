// The schema of the app's database as the real window opens it: a file an
// older build left with a few tables, and a first start cut off by a kill,
// are both finished by the next start, their rows kept; a version-12 file
// stays at 12, and a file of a newer version is refused, not changed.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";

import { LATEST_SCHEMA_VERSION, NEWER_SCHEMA_MESSAGE } from "../../lib/data/migrations";
import { TABLE_NAMES } from "../../lib/data/schema";
import { appBinary, appEnv, makeHome, openPage, removeHome, startApp, type Browser, type Home } from "./support/app";
import { select, sql } from "./support/sql";

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

/** Waits until the page has opened the database: every table there, the latest version stored. */
async function waitForCompleteSchema(browser: Browser): Promise<void> {
  const expected = [...TABLE_NAMES].sort().join(",");
  await browser.waitUntil(
    async () => {
      const tables = await select<{ name: string }>(
        browser,
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name",
      );
      if (tables.map((t) => t.name).join(",") !== expected) return false;
      const version = await select<{ value: string }>(browser, "SELECT value FROM _meta WHERE key = 'schema_version'");
      return version[0]?.value === String(LATEST_SCHEMA_VERSION);
    },
    { timeout: 30_000, interval: 200, timeoutMsg: "the page did not bring the database to the whole schema" },
  );
}

test("a file an older build left with four tables is finished when the app opens it, its rows kept", async () => {
  const home = makeHome();
  const first = await startApp({ home });
  try {
    await waitForCompleteSchema(first.browser);
    // What an interrupted statement-by-statement script of an older build left.
    const keep = new Set(["_sync_log", "_meta", "people", "person_events"]);
    for (const table of [...TABLE_NAMES].reverse()) {
      if (!keep.has(table)) await sql(first.browser, `DROP TABLE ${table}`, []);
    }
    await sql(first.browser, "UPDATE _meta SET value = '1' WHERE key = 'schema_version'", []);
    await sql(first.browser, "INSERT INTO people (id, name) VALUES ('kept', '남은 교인')", []);
    const left = await select(first.browser, "SELECT COUNT(*) AS n FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    assert.deepEqual(left, [{ n: 4 }]);
  } finally {
    await first.close({ keepHome: true });
  }

  const second = await startApp({ home });
  try {
    await waitForCompleteSchema(second.browser);
    assert.deepEqual(await select(second.browser, "SELECT name FROM people"), [{ name: "남은 교인" }]);
    const text = await second.browser.$("body").getText();
    assert.ok(!text.includes("no such table"), text.slice(0, 500));
  } finally {
    await second.close();
  }
});

test("a first start killed as the window comes up is finished on the next start", async () => {
  const home: Home = makeHome();
  try {
    for (const delayMs of [0, 300]) {
      const app = spawn(appBinary, [], { env: appEnv(home), stdio: "ignore" });
      const exited = new Promise((r) => app.once("exit", r));
      for (let i = 0; i < 400 && !existsSync(join(home.appConfig, "rasu.db")); i++) await sleep(10);
      await sleep(delayMs);
      app.kill("SIGKILL");
      await exited;
    }
    const again = await startApp({ home });
    try {
      await waitForCompleteSchema(again.browser);
    } finally {
      await again.close({ keepHome: true });
    }
  } finally {
    removeHome(home);
  }
});

test("a version-12 file made before the member list's index opens at 12 with the index; a newer file is refused and left as it was", async () => {
  assert.equal(LATEST_SCHEMA_VERSION, 12, "files this build writes must open in every build of version 12");
  const home = makeHome();
  const indexRows = (browser: Browser) =>
    select(browser, "SELECT name FROM sqlite_master WHERE type = 'index' AND name = 'idx_people_tenant_created'");
  const version = async (browser: Browser) =>
    (await select<{ value: string }>(browser, "SELECT value FROM _meta WHERE key = 'schema_version'"))[0]?.value;
  try {
    const first = await startApp({ home });
    try {
      await waitForCompleteSchema(first.browser);
      await sql(first.browser, "INSERT INTO people (id, name) VALUES ('old', '오래된 교인')", []);
      await sql(first.browser, "DROP INDEX idx_people_tenant_created", []);
      assert.deepEqual(await indexRows(first.browser), []);
    } finally {
      await first.close({ keepHome: true });
    }

    const second = await startApp({ home });
    try {
      await second.browser.waitUntil(async () => (await indexRows(second.browser)).length === 1, {
        timeout: 30_000,
        timeoutMsg: "the opening did not make the member list's index again",
      });
      assert.equal(await version(second.browser), "12");
      assert.deepEqual(await select(second.browser, "SELECT name FROM people WHERE id = 'old'"), [{ name: "오래된 교인" }]);
      // What a later build would leave: the same file, one version up.
      await sql(second.browser, "UPDATE _meta SET value = ? WHERE key = 'schema_version'", [String(LATEST_SCHEMA_VERSION + 1)]);
    } finally {
      await second.close({ keepHome: true });
    }

    const third = await startApp({ home });
    try {
      await openPage(third.browser, "/dashboard/people");
      await third.browser.waitUntil(async () => (await third.browser.$("body").getText()).includes(NEWER_SCHEMA_MESSAGE), {
        timeout: 30_000,
        timeoutMsg: "the page did not say that the data is of a newer version",
      });
      assert.equal(await version(third.browser), String(LATEST_SCHEMA_VERSION + 1));
      assert.deepEqual(await select(third.browser, "SELECT name FROM people WHERE id = 'old'"), [{ name: "오래된 교인" }]);
    } finally {
      await third.close({ keepHome: true });
    }
  } finally {
    removeHome(home);
  }
});
