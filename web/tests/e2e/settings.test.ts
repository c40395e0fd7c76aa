// The settings page in the real app: the church form keeps a stored
// inspection month and its saved name completes the start guide's first
// step; a PIN set, changed and switched off in the security tab (the changed
// PIN opens the lock screen after a reload); the display size applied as the
// web view's zoom at once; the data reset after a backup, leaving an empty
// member register and the copy that holds what was removed.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { openPage, openUncovered, startApp, waitForGone, type Browser, type RunningApp } from "./support/app";
import { sql } from "./support/sql";

const LOCK_SCREEN = "[data-lock-screen]";
const BACKUP_NAME = /^rasu-\d{8}-\d{6}\.db$/;

/** Opens a settings tab and waits until its panel is up and not covered. */
async function openTab(browser: Browser, tab: string, marker: string): Promise<void> {
  await openUncovered(browser, `/dashboard/setup?tab=${tab}`, marker);
}

async function typePin(browser: Browser, field: string, pin: string): Promise<void> {
  await browser.$(`[data-pin-field="${field}"]`).setValue(pin);
}

/** Waits for the security tab's message and answers its kind and text. */
async function securityMessage(browser: Browser): Promise<string> {
  const bar = await browser.$("[data-security-message]");
  await bar.waitForExist({ timeout: 60_000 });
  return `${await bar.getAttribute("data-security-message")}: ${await bar.getText()}`;
}

/** Whether the header shows its lock button, asked in the page in one step (the header may be drawn again meanwhile). */
async function headerLockShown(browser: Browser): Promise<boolean> {
  return browser.execute(() => document.querySelector('header button[aria-label="화면 잠금"]') !== null);
}

async function lockStatus(browser: Browser): Promise<string> {
  return browser.$("[data-lock-status]").getText();
}

/** Native confirmations (invisible to WebDriver) are accepted by the test. */
async function acceptNativeConfirms(browser: Browser): Promise<void> {
  await browser.execute(() => {
    const internals = (window as unknown as { __RASU_INTERNALS__: { invoke: (c: string, a: Record<string, unknown>) => Promise<unknown> } })
      .__RASU_INTERNALS__;
    const original = internals.invoke.bind(internals);
    internals.invoke = (cmd, args) => (cmd === "plugin:dialog|message" && args.buttons === "OkCancel" ? Promise.resolve("Ok") : original(cmd, args));
  });
}

describe("settings page", () => {
  let app: RunningApp;
  let browser: Browser;
  before(async () => {
    app = await startApp();
    browser = app.browser;
  });
  after(async () => {
    await app?.close();
  });

  test("church tab: a stored month survives opening; the saved name completes the guide's church step", async () => {
    await openPage(browser, "/dashboard/setup?tab=guide");
    await browser.execute(() =>
      localStorage.setItem("rasu_church_profile", JSON.stringify({ church_name: "", denomination: "kehc", presbytery_inspection_month: 9, member_count: 80 })),
    );
    await openTab(browser, "church", "[data-church-settings]");
    const month = await browser.$('[data-church-field="presbytery_inspection_month"]');
    assert.equal(await month.getValue(), "9");
    assert.match(await browser.$("[data-church-settings]").getText(), /지방회 정기검사 월/);
    assert.equal(await browser.$("[data-church-save]").isEnabled(), false, "no save without a name");

    await browser.$('[data-church-field="church_name"]').setValue("라수교회");
    await browser.$("[data-church-save]").click();
    await browser.waitUntil(async () => (await browser.$("[data-church-save]").getText()).includes("저장 완료!"), {
      timeout: 15_000,
      timeoutMsg: "no saved indication",
    });
    const stored = await browser.execute(() => JSON.parse(localStorage.getItem("rasu_church_profile") ?? "{}"));
    assert.deepEqual([stored.church_name, stored.presbytery_inspection_month, stored.member_count], ["라수교회", 9, 80]);

    await openTab(browser, "guide", "[data-onboarding-guide]");
    const churchStep = await browser.$('[data-guide-step="church"] [data-guide-status]');
    await browser.waitUntil(async () => (await churchStep.getText()) === "완료", { timeout: 15_000, timeoutMsg: "the church step is not done" });
    assert.equal(await browser.$('[data-guide-step="people"] [data-guide-status]').getText(), "시작 전");
    assert.equal(await browser.$("[data-guide-toggle]").isExisting(), false, "the guide tab never collapses");
  });

  test("security tab: a PIN is set, changed (the new one opens the lock screen) and switched off", async () => {
    await openTab(browser, "security", "[data-security-settings]");
    assert.equal(await lockStatus(browser), "사용 안 함");
    assert.equal(await browser.$("[data-lock-change]").isExisting(), false, "no change card while the lock is off");

    await typePin(browser, "newPin", "13a5790");
    assert.equal(await browser.$('[data-pin-field="newPin"]').getValue(), "135790", "letters are dropped");
    await typePin(browser, "confirm", "135791");
    await browser.$("[data-lock-enable]").click();
    assert.equal(await securityMessage(browser), "error: PIN이 서로 일치하지 않습니다.");
    await typePin(browser, "confirm", "135790");
    await browser.$("[data-lock-enable]").click();
    await browser.waitUntil(async () => (await lockStatus(browser)) === "사용 중", { timeout: 60_000, timeoutMsg: "the lock did not switch on" });
    assert.equal(await securityMessage(browser), "ok: 앱 잠금이 설정되었습니다.");
    assert.equal(await browser.$(LOCK_SCREEN).isExisting(), false, "switching on does not lock the screen");
    assert.ok(await headerLockShown(browser), "the header offers the lock now");

    await typePin(browser, "current", "135790");
    await typePin(browser, "changeNew", "246802");
    await typePin(browser, "changeConfirm", "246802");
    await browser.$("[data-lock-change]").click();
    await browser.waitUntil(async () => (await browser.$('[data-pin-field="current"]').getValue()) === "", {
      timeout: 60_000,
      timeoutMsg: "the change did not finish",
    });
    assert.equal(await securityMessage(browser), "ok: PIN이 변경되었습니다.");

    // The changed PIN is the one the lock screen takes after a reload.
    await browser.refresh();
    await browser.$(LOCK_SCREEN).waitForExist({ timeout: 30_000 });
    const field = await browser.$('input[aria-label="잠금 해제 PIN"]');
    await field.waitForEnabled({ timeout: 30_000 });
    await field.setValue("246802");
    await waitForGone(browser, LOCK_SCREEN, 60_000);

    await browser.$("[data-security-settings]").waitForExist({ timeout: 30_000 });
    await typePin(browser, "offCurrent", "135790");
    await browser.$("[data-lock-disable]").click();
    assert.equal(await securityMessage(browser), "error: 현재 PIN이 올바르지 않습니다.");
    assert.equal(await lockStatus(browser), "사용 중");
    await typePin(browser, "offCurrent", "246802");
    await browser.$("[data-lock-disable]").click();
    await browser.waitUntil(async () => (await lockStatus(browser)) === "사용 안 함", { timeout: 60_000, timeoutMsg: "the lock did not switch off" });
    assert.equal(await headerLockShown(browser), false);
    await browser.refresh();
    await browser.$("[data-security-settings]").waitForExist({ timeout: 30_000 });
    assert.equal(await browser.$(LOCK_SCREEN).isExisting(), false, "no lock screen after switching off");
  });

  test("display tab: a size is applied as the zoom at once and kept for this computer", async () => {
    await openTab(browser, "display", "[data-display-settings]");
    const width = () => browser.execute(() => window.innerWidth);
    const normal = await width();
    assert.equal(await browser.$('[data-scale-option="normal"]').getAttribute("aria-checked"), "true");

    await browser.$('[data-scale-option="large"]').click();
    await browser.waitUntil(async () => Math.abs(normal / (await width()) - 1.15) < 0.02, { timeout: 10_000, timeoutMsg: "large did not zoom" });
    assert.equal(await browser.$('[data-scale-option="large"]').getAttribute("aria-checked"), "true");
    assert.equal(await browser.execute(() => localStorage.getItem("rasu:ui:scale")), "large");

    await browser.$('[data-scale-option="small"]').click();
    await browser.waitUntil(async () => Math.abs(normal / (await width()) - 0.93) < 0.02, { timeout: 10_000, timeoutMsg: "small did not zoom" });
    await browser.$('[data-scale-option="normal"]').click();
    await browser.waitUntil(async () => (await width()) === normal, { timeout: 10_000, timeoutMsg: "normal did not restore the zoom" });
  });

  test("backup tab: the reset takes a backup first, then the register is empty and the copy holds the member", async () => {
    await openTab(browser, "backup", "[data-backup-settings]");
    await sql(browser, "INSERT INTO people (id, tenant_id, name) VALUES (?, 'local', ?)", ["reset-e2e-1", "김초기화"]);
    const backups = () => {
      try {
        return readdirSync(join(app.home.appConfig, "backups")).filter((n) => BACKUP_NAME.test(n)).sort();
      } catch {
        return [];
      }
    };
    // The start's own daily copy is written before the reset's.
    await browser.waitUntil(async () => backups().length === 1, { timeout: 30_000, timeoutMsg: "no daily copy at the start" });

    await browser.$("[data-reset-confirm]").setValue("초기화 ");
    assert.equal(await browser.$("[data-reset]").isEnabled(), false, "a trailing blank keeps the button off");
    await browser.$("[data-reset-confirm]").setValue("초기화");
    assert.equal(await browser.$("[data-reset]").isEnabled(), true);
    await acceptNativeConfirms(browser);
    await browser.execute(() => void ((window as unknown as { __beforeReset: boolean }).__beforeReset = true));
    await browser.$("[data-reset]").click();

    // The reset ends with a reload: the old document's marker is gone. The
    // new copy appears before the data is emptied, so it is no sign of the end;
    // leaving the page before the reload would cut the reset off.
    const reloaded = () => browser.execute(() => !(window as unknown as { __beforeReset?: boolean }).__beforeReset).catch(() => false);
    await browser.waitUntil(async () => (await reloaded()) || (await browser.$('[data-backup-message="error"]').isExisting()), {
      timeout: 60_000,
      timeoutMsg: "the reset did not reload the page",
    });
    assert.equal(await browser.$('[data-backup-message="error"]').isExisting(), false, "the reset reported an error");
    assert.equal(backups().length, 2, "no backup before the reset");
    await openTab(browser, "backup", "[data-backup-settings]");
    await openPage(browser, "/dashboard/people");
    const empty = await browser.$("[data-page-area]");
    await browser.waitUntil(async () => (await empty.getText()).includes("아직 등록된 교인이 없어요"), {
      timeout: 30_000,
      timeoutMsg: "the register is not empty",
    });

    const newest = join(app.home.appConfig, "backups", backups()[1]);
    const names = execFileSync("python3", ["-c", "import sqlite3,sys;print([r[0] for r in sqlite3.connect(sys.argv[1]).execute('select name from people')])", newest]);
    assert.equal(names.toString().trim(), "['김초기화']");
  });
});
