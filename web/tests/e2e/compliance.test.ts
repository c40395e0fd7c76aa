// The compliance page in the real app: the legacy browser marks move into the
// database once, the church profile chooses the checklist, an upload marks
// its requirement complete, and marks outlive a reload.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { openPage, startApp, type Browser, type RunningApp } from "./support/app";

const PAGE = "[data-compliance-page]";
const PROFILE = {
  tenant_id: "local",
  church_name: "새빛교회",
  denomination: "pck_tonghap",
  organization_type: "organized",
  has_elders: true,
  member_count: 120,
};

async function openCompliance(browser: Browser): Promise<void> {
  await openPage(browser, "/dashboard/compliance");
  await browser.$(PAGE).waitForExist({ timeout: 30_000 });
  await browser.waitUntil(
    () => browser.execute((sel: string) => document.querySelector(sel)?.closest("[inert]") === null, PAGE),
    { timeout: 30_000, timeoutMsg: "the page stayed covered" },
  );
}

function item(browser: Browser, key: string) {
  return browser.$(`[data-compliance-item="${key}"]`);
}

async function waitStatus(browser: Browser, key: string, status: "complete" | "open"): Promise<void> {
  await browser.waitUntil(async () => (await item(browser, key).getAttribute("data-status")) === status, {
    timeout: 20_000,
    timeoutMsg: `${key} did not become ${status}`,
  });
}

async function count(browser: Browser, key: string): Promise<string> {
  return browser.$(`[data-count="${key}"]`).getText();
}

describe("compliance page", () => {
  let app: RunningApp;
  let browser: Browser;

  before(async () => {
    app = await startApp();
    browser = app.browser;
    await openPage(browser, "/dashboard/records");
    await browser.$("[data-records-page]").waitForExist({ timeout: 30_000 });
  });
  after(async () => {
    await app?.close();
  });

  test("without a profile the page asks for one; the legacy marks move into the database", async () => {
    await browser.execute(() => {
      localStorage.removeItem("rasu_church_profile");
      localStorage.setItem("rasu_compliance_statuses", JSON.stringify({ stats_annual: "complete", x: "done" }));
    });
    await openCompliance(browser);
    await browser.$("[data-compliance-no-profile]").waitForExist({ timeout: 20_000 });
    assert.match(await browser.$("[data-compliance-no-profile]").getText(), /교회 프로필을 먼저 설정해주세요/);
    await browser.waitUntil(() => browser.execute(() => localStorage.getItem("rasu_compliance_statuses") === null), {
      timeout: 20_000,
      timeoutMsg: "the legacy key was not moved",
    });
  });

  test("the profile chooses the list; an upload marks its item complete, kept across a reload", async () => {
    await browser.execute((p: string) => localStorage.setItem("rasu_church_profile", p), JSON.stringify(PROFILE));
    await openCompliance(browser);
    await browser.$("[data-compliance-checklist]").waitForExist({ timeout: 20_000 });
    assert.equal((await browser.$$("[data-compliance-item]")).length, 17);
    const bar = await browser.$("[data-compliance-profile]").getText();
    assert.match(bar, /새빛교회/);
    assert.match(bar, /대한예수교장로회 통합/);
    assert.match(bar, /노회 검사 4월/);
    assert.match(await browser.$("[data-compliance-due]").getText(), /^노회 검사 /);
    // moved from the legacy key
    await waitStatus(browser, "stats_annual", "complete");
    assert.equal(await count(browser, "complete"), "완료\n1건");

    const source = join(app.home.root, "compliance-upload");
    mkdirSync(source, { recursive: true });
    writeFileSync(join(source, "세례교인 명부.txt"), "세례교인 명부");
    await item(browser, "register_baptized").$("[data-compliance-upload]").click();
    await browser.$("[data-upload-dialog]").waitForExist();
    assert.equal(await browser.$("#upload-category").getValue(), "교적 명부");
    await browser.$("[data-upload-input]").addValue(join(source, "세례교인 명부.txt"));
    await browser.waitUntil(async () => (await browser.$$("[data-upload-files] li").length) === 1);
    await browser.$("[data-upload-submit]").click();
    await waitStatus(browser, "register_baptized", "complete");
    assert.equal(await browser.$("[data-upload-dialog]").isExisting(), false);
    assert.equal(await count(browser, "complete"), "완료\n2건");

    await browser.refresh();
    await openCompliance(browser);
    await waitStatus(browser, "register_baptized", "complete");
    await waitStatus(browser, "stats_annual", "complete");
    assert.equal(await browser.$("[data-compliance-error]").isExisting(), false);
  });

  test("되돌리기 sets an item back; another year has its own marks", async () => {
    await item(browser, "stats_annual").$("[data-compliance-revert]").click();
    await waitStatus(browser, "stats_annual", "open");
    const next = String(new Date().getFullYear() + 1);
    await browser.$("[data-compliance-year]").selectByAttribute("value", next);
    await waitStatus(browser, "register_baptized", "open");
    await browser.refresh();
    await openCompliance(browser);
    await waitStatus(browser, "register_baptized", "complete");
    await waitStatus(browser, "stats_annual", "open");
  });
});
