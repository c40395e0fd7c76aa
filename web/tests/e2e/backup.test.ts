// The backup tab in the real app: the start of the dashboard takes the daily
// copy by itself, and "지금 백업" adds one that heads the list, with the
// success message and a new last-backup time; an export with a password
// restores over changed data, and a wrong password answers where the user
// looks.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readdirSync, statSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { openUncovered, startApp, type Browser, type RunningApp } from "./support/app";
import { select, sql } from "./support/sql";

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

/**
 * Native dialogs answered in the page (put in again after every load): the
 * save dialog picks window.__savePath, the open dialog window.__openPath,
 * questions are accepted.
 */
async function answerDialogs(browser: Browser, paths: { save?: string; open?: string }): Promise<void> {
  await browser.execute((save: string | null, open: string | null) => {
    const w = window as unknown as {
      __RASU_INTERNALS__: { invoke: (c: string, a: Record<string, unknown>) => Promise<unknown> };
      __dialogsAnswered?: boolean;
    };
    if (!w.__dialogsAnswered) {
      const original = w.__RASU_INTERNALS__.invoke.bind(w.__RASU_INTERNALS__);
      w.__RASU_INTERNALS__.invoke = (cmd, args) => {
        const paths = w as unknown as { __savePath: string | null; __openPath: string | null };
        if (cmd === "plugin:dialog|save") return Promise.resolve(paths.__savePath);
        if (cmd === "plugin:dialog|open") return Promise.resolve(paths.__openPath);
        if (cmd === "plugin:dialog|message" && args.buttons) return Promise.resolve(args.buttons === "OkCancel" ? "Ok" : true);
        return original(cmd, args);
      };
      w.__dialogsAnswered = true;
    }
    Object.assign(w, { __savePath: save, __openPath: open });
  }, paths.save ?? null, paths.open ?? null);
}

/** The message bar's kind and text once it shows, and whether all of it lies inside the window. */
async function messageInView(browser: Browser, kind: "ok" | "error"): Promise<{ text: string; inView: boolean }> {
  const bar = await browser.$(`[data-backup-message="${kind}"]`);
  await bar.waitForExist({ timeout: 60_000 });
  // Give a scroll that brings it into view one frame.
  await browser.execute(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const inView = await browser.execute((sel: string) => {
    const el = document.querySelector(sel);
    if (!el) return false;
    const r = el.getBoundingClientRect();
    return r.height > 0 && r.top >= 0 && r.bottom <= window.innerHeight && r.left >= 0 && r.right <= window.innerWidth;
  }, `[data-backup-message="${kind}"]`);
  return { text: await bar.getText(), inView };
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

  test("export with a password, change a member, restore: a wrong password answers in view, the right one brings the old member back", async () => {
    await sql(browser, "INSERT INTO people (id, tenant_id, name) VALUES (?, 'local', ?)", ["restore-e2e-1", "김보관"]);
    mkdirSync(join(app.home.home, "라수"), { recursive: true });
    const file = join(app.home.home, "라수", "e2e-backup.rasubak");
    await answerDialogs(browser, { save: file, open: file });

    for (const sel of ["[data-export-password]", "[data-export-confirm]"]) await browser.$(sel).setValue("우리교회 1234");
    await browser.$("[data-export]").click();
    const exported = await messageInView(browser, "ok");
    assert.equal(exported.text, "암호화 백업을 내보냈습니다. 비밀번호를 잊으면 이 파일은 열 수 없습니다.");
    assert.ok(existsSync(file) && statSync(file).size > 0, "no exported file");
    assert.deepEqual(readdirSync(join(app.home.home, "라수")), ["e2e-backup.rasubak"], "a temporary is left beside the export");

    await sql(browser, "UPDATE people SET name = ? WHERE id = ?", ["이바뀜", "restore-e2e-1"]);
    await browser.$("[data-pick-backup]").click();
    await browser.$("[data-picked-backup]").waitForExist({ timeout: 10_000 });

    // The restore button sits above the reset card, the message bar below it:
    // with the button at the bottom of the window, the bar's place is out of sight.
    // At the smallest window the app allows.
    const size = await browser.getWindowSize();
    await browser.setWindowSize(900, 600);
    await browser.$("[data-restore-password]").setValue("틀린 비밀번호");
    // The user has scrolled just far enough to see the button at the window's bottom edge.
    await browser.execute(() => document.querySelector("[data-restore]")?.scrollIntoView({ block: "end" }));
    const placeBelow = await browser.execute(() => {
      const card = document.querySelector("[data-reset-card]")?.getBoundingClientRect();
      return !!card && card.bottom > window.innerHeight;
    });
    assert.ok(placeBelow, "the bar's own place should lie below the window for this check");
    await browser.execute(() => (document.querySelector("[data-restore]") as HTMLButtonElement).click());
    const refused = await messageInView(browser, "error");
    await browser.setWindowSize(size.width, size.height);
    assert.equal(refused.text, "복원 실패: 비밀번호가 올바르지 않거나 파일이 손상되었습니다.");
    assert.equal(refused.inView, true, "the wrong password's message is out of sight");
    assert.deepEqual(await select(browser, "SELECT name FROM people WHERE id = ?", ["restore-e2e-1"]), [{ name: "이바뀜" }]);

    // The refusal clears itself; the next outcome must not be mistaken for it.
    await browser.$('[data-backup-message="error"]').waitForExist({ timeout: 15_000, reverse: true });
    await browser.$("[data-restore-password]").setValue("우리교회 1234");
    await browser.execute(() => void ((window as unknown as { __beforeRestore: boolean }).__beforeRestore = true));
    await browser.$("[data-restore]").click();
    await browser.waitUntil(
      async () =>
        (await browser.execute(() => !(window as unknown as { __beforeRestore?: boolean }).__beforeRestore).catch(() => false)) ||
        (await browser.$('[data-backup-message="error"]').isExisting().catch(() => false)),
      { timeout: 60_000, timeoutMsg: "the restore did not reload the page" },
    );
    const failure = await browser.$('[data-backup-message="error"]');
    assert.equal(await failure.isExisting(), false, `the restore reported: ${(await failure.isExisting()) ? await failure.getText() : ""}`);
    assert.deepEqual(await select(browser, "SELECT name FROM people WHERE id = ?", ["restore-e2e-1"]), [{ name: "김보관" }]);
    await openUncovered(browser, "/dashboard/people", "[data-page-area]");
    // The register lists one member, under the old name.
    await browser.waitUntil(
      async () => {
        const shown = await browser.execute(() => document.querySelector("[data-page-area]")?.textContent ?? "");
        return shown.includes("전체 1명") && shown.includes("김보관") && !shown.includes("이바뀜");
      },
      { timeout: 30_000, timeoutMsg: "the register does not show the old member after the restore" },
    );
  });
});
