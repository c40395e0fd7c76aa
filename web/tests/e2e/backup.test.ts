// The backup tab in the real app: the start of the dashboard takes the daily
// copy by itself, and "지금 백업" adds one that heads the list, with the
// success message and a new last-backup time; an export with a password
// restores over changed data, and a wrong password answers where the user
// looks. The start-up copy and "지금 백업" started together both finish, and
// an export killed half way leaves no hidden part once the app starts again.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readdirSync, rmSync, statSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { appPid, openPage, openUncovered, startApp, waitUncovered, type Browser, type RunningApp } from "./support/app";
import { alive } from "./support/close";
import { select, sql } from "./support/sql";

const PAGE = "[data-backup-settings]";
const PASSWORD = "우리교회 1234";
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

/** The page's hold on native copies (see the test of copies started together). */
interface HeldCopies {
  __holding: boolean;
  __held: Array<() => void>;
  __errors: string[];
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
  test("the start-up copy and 지금 백업 started together both finish under their own names, with no failure", async () => {
    const before = backupFiles(app);
    // The daily copy is due at the next start of the dashboard.
    await sql(browser, "UPDATE _meta SET value = ? WHERE key = 'last_backup_at'", ["2000-01-01T00:00:00.000Z"]);
    // A page outside the dashboard, whose bridge holds every copy until the
    // test lets them go; the dashboard is then reached inside the same page
    // life, so its start-up copy is the one held.
    await openPage(browser, "/");
    await browser.waitUntil(
      () =>
        browser.execute(() => {
          const w = window as unknown as { next?: { router?: unknown }; __RASU_INTERNALS__?: unknown };
          return document.readyState === "complete" && Boolean(w.next?.router) && Boolean(w.__RASU_INTERNALS__);
        }),
      { timeout: 30_000, timeoutMsg: "the home page did not load" },
    );
    await browser.execute(() => {
      const w = window as unknown as HeldCopies & {
        __RASU_INTERNALS__: { invoke: (c: string, a: Record<string, unknown>) => Promise<unknown> };
        next: { router: { push: (href: string) => void } };
      };
      const original = w.__RASU_INTERNALS__.invoke.bind(w.__RASU_INTERNALS__);
      Object.assign(w, { __holding: true, __held: [], __errors: [] });
      w.__RASU_INTERNALS__.invoke = (cmd, args) => {
        if (cmd !== "plugin:sql|backup_database" || !w.__holding) return original(cmd, args);
        return new Promise((resolve, reject) => w.__held.push(() => void original(cmd, args).then(resolve, reject)));
      };
      const error = console.error.bind(console);
      console.error = (...parts: unknown[]) => {
        w.__errors.push(parts.map(String).join(" "));
        error(...parts);
      };
      w.next.router.push("/dashboard/setup?tab=backup");
    });
    await waitUncovered(browser, PAGE);
    await browser.waitUntil(() => browser.execute(() => (window as unknown as HeldCopies).__held.length === 1), {
      timeout: 30_000,
      timeoutMsg: "the start-up copy did not begin",
    });
    await browser.$("[data-backup-now]").click();
    // Disabled once its click ran, which asked for its copy.
    await browser.waitUntil(async () => !(await browser.$("[data-backup-now]").isEnabled()), {
      timeout: 10_000,
      timeoutMsg: "지금 백업 did not start",
    });
    await browser.execute(() => {
      const w = window as unknown as HeldCopies;
      w.__holding = false;
      for (const go of w.__held.splice(0)) go();
    });

    await browser.waitUntil(() => browser.$("[data-backup-message]").isExisting(), {
      timeout: 60_000,
      timeoutMsg: "지금 백업 did not end",
    });
    assert.equal(await browser.$("[data-backup-message]").getText(), "백업이 완료되었습니다.");
    const files = backupFiles(app);
    const added = files.filter((name) => !before.includes(name));
    assert.equal(added.length, 2, `copies added: ${added.join(", ")}`);
    await browser.waitUntil(async () => (await listedNames(browser)).join() === files.join(), {
      timeout: 10_000,
      timeoutMsg: `the list does not show ${files.join(", ")}`,
    });
    assert.deepEqual(readdirSync(join(app.home.appConfig, "backups")).filter((n) => n.endsWith(".part")), []);
    // The start-up copy reports a failure on the console only.
    const errors = await browser.execute(() => (window as unknown as HeldCopies).__errors);
    assert.deepEqual(errors.filter((e) => e.includes("백업")), []);
    const [{ value }] = await select<{ value: string }>(browser, "SELECT value FROM _meta WHERE key = 'last_backup_at'");
    assert.ok(value > "2000-01-01T00:00:00.000Z", value);
  });

  // Kills the app: the last test of this app life.
  test("an export killed half way leaves no hidden part beside its file once the app starts again", async () => {
    const folder = join(app.home.home, "라수");
    const file = join(folder, "killed.rasubak");
    const part = join(folder, ".killed.rasubak.part");
    const record = join(app.home.appConfig, "export-part.json");
    mkdirSync(folder, { recursive: true });
    const others = readdirSync(folder);
    await openUncovered(browser, "/dashboard/setup?tab=backup", PAGE);
    await answerDialogs(browser, { save: file });
    const pid = appPid(app.home);
    const pause = new Int32Array(new SharedArrayBuffer(4));

    // The part lives while the key is derived and the copy sealed; the app is
    // stopped as soon as the part shows, and killed when it is still there.
    let caught = false;
    for (let attempt = 0; attempt < 5 && !caught; attempt++) {
      for (const sel of ["[data-export-password]", "[data-export-confirm]"]) await browser.$(sel).setValue(PASSWORD);
      await browser.execute(() => (document.querySelector("[data-export]") as HTMLButtonElement).click());
      for (let i = 0; i < 30_000 && !existsSync(part) && !existsSync(file); i++) Atomics.wait(pause, 0, 0, 2);
      if (existsSync(part)) {
        process.kill(pid, "SIGSTOP");
        caught = existsSync(part);
        if (caught) {
          assert.ok(existsSync(record), "the part is not on record");
          process.kill(pid, "SIGKILL");
          break;
        }
        process.kill(pid, "SIGCONT");
      }
      // Finished before it could be caught: again.
      await browser.$('[data-backup-message="ok"]').waitForExist({ timeout: 60_000 });
      rmSync(file, { force: true });
      await browser.$('[data-backup-message="ok"]').waitForExist({ timeout: 15_000, reverse: true });
    }
    assert.ok(caught, "the export was never caught half way");
    for (let i = 0; i < 500 && alive(pid); i++) Atomics.wait(pause, 0, 0, 10);
    assert.equal(alive(pid), false, "the app outlived its kill");
    const home = app.home;
    await app.close({ keepHome: true }).catch(() => undefined);
    assert.ok(existsSync(part), "the kill left no part to clean up");

    app = await startApp({ home });
    browser = app.browser;
    await openUncovered(browser, "/dashboard/setup?tab=backup", PAGE);
    assert.equal(existsSync(part), false, "the part is still there after the start");
    assert.equal(existsSync(record), false, "the record is still there after the start");
    assert.deepEqual(readdirSync(folder).sort(), others.sort(), "the folder holds only what it held before");
  });
});
