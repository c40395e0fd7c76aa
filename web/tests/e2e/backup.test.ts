// The backup tab in the real app: the start of the dashboard takes the daily
// copy by itself, and "지금 백업" adds one that heads the list, with the
// success message and a new last-backup time.
import assert from "node:assert/strict";
import { readdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { openUncovered, startApp, type Browser, type RunningApp } from "./support/app";

const PAGE = "[data-backup-settings]";
const BACKUP_NAME = /^rasu-\d{8}-\d{6}\.db$/;

function backupFiles(app: RunningApp): string[] {
  try {
    return readdirSync(join(app.home.appConfig, "backups")).filter((n) => BACKUP_NAME.test(n)).sort().reverse();
  } catch {
    return [];
  }
}

async function listedNames(browser: Browser): Promise<string[]> {
  return browser.execute(() =>
    Array.from(document.querySelectorAll("[data-backup-list] li span[title]")).map((s) => s.textContent ?? ""),
  );
}

describe("backup tab", () => {
  let app: RunningApp;
  let browser: Browser;

  before(async () => {
    app = await startApp();
    browser = app.browser;
    await openUncovered(browser, "/dashboard/setup?tab=backup", PAGE);
  });
  after(async () => {
    await app?.close();
  });

  test("the first start takes the daily copy by itself", async () => {
    await browser.waitUntil(async () => backupFiles(app).length === 1, {
      timeout: 30_000,
      timeoutMsg: "no automatic copy after the start",
    });
  });

  test("지금 백업: the new copy heads the list, the success message shows, the last time is set", async () => {
    // Names are to the second: the new copy must not share the first one's.
    const first = backupFiles(app)[0];
    await browser.$("[data-backup-now]").click();
    const message = await browser.$('[data-backup-message="ok"]');
    await message.waitForExist({ timeout: 30_000 });
    assert.equal(await message.getText(), "백업이 완료되었습니다.");
    const files = backupFiles(app);
    assert.equal(files.length, 2);
    assert.ok(files[0] > first);
    await browser.waitUntil(async () => (await listedNames(browser))[0] === files[0], {
      timeout: 10_000,
      timeoutMsg: `the list does not start with ${files[0]}`,
    });
    assert.deepEqual(await listedNames(browser), files);
    assert.match(await browser.$("[data-last-backup]").getText(), /^마지막 백업: \d{4}-\d{2}-\d{2} \d{2}:\d{2}$/);
  });

  test("a three-character export password is refused before any dialog opens", async () => {
    for (const sel of ["[data-export-password]", "[data-export-confirm]"]) {
      await browser.$(sel).setValue("abc");
    }
    await browser.$("[data-export]").click();
    const message = await browser.$('[data-backup-message="error"]');
    await message.waitForExist({ timeout: 10_000 });
    assert.equal(await message.getText(), "백업 비밀번호는 4자 이상이어야 합니다.");
  });
});
