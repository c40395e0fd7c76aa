// The dashboard frame in the real app: rail and navigation, the app lock at
// start with its waits across a reload, and the display scale across a
// restart.
import assert from "node:assert/strict";
import { pbkdf2Sync, randomBytes } from "node:crypto";
import { after, before, describe, it } from "node:test";

import { navAreas, subHref } from "../../lib/navigation";
import { APP_ORIGIN, openPage, startApp, waitForGone, waitUncovered, type Browser, type RunningApp } from "./support/app";
import { sql } from "./support/sql";

const FRAME = "[data-dashboard-frame]";
const LOCK_SCREEN = "[data-lock-screen]";
const PIN_FIELD = 'input[aria-label="잠금 해제 PIN"]';

/** Waits until the frame is up and open (its lock settings read, no lock screen). */
async function waitForFrame(browser: Browser): Promise<void> {
  await waitUncovered(browser, FRAME);
}

/** Path and query of the current address. */
async function location(browser: Browser): Promise<string> {
  const url = new URL(await browser.getUrl());
  return url.pathname + url.search;
}

async function setPin(browser: Browser, pin: string): Promise<void> {
  const salt = randomBytes(16).toString("hex");
  const hash = pbkdf2Sync(pin, Buffer.from(salt, "hex"), 600_000, 32, "sha256").toString("hex");
  const rows: [string, string][] = [
    ["app_lock_salt", salt],
    ["app_lock_hash", hash],
    ["app_lock_timeout_min", "5"],
    ["app_lock_enabled", "1"],
  ];
  for (const row of rows) await sql(browser, "INSERT OR REPLACE INTO _meta (key, value) VALUES (?, ?)", row);
}

async function lockStatus(browser: Browser): Promise<string> {
  return (await browser.$(`${LOCK_SCREEN} [role="status"]`).getText()).trim();
}

async function enterPin(browser: Browser, pin: string): Promise<void> {
  const field = await browser.$(PIN_FIELD);
  await field.waitForEnabled({ timeout: 30_000 });
  await field.setValue(pin);
}

// Areas whose page is built show it; every other area shows the "준비 중" page.
const BUILT_PAGES: Record<string, string> = {
  "/dashboard": "[data-home-page]",
  "/dashboard/records": "[data-records-page]",
  "/dashboard/people": "[data-people-page]",
  "/dashboard/bulletin": "[data-bulletin-editor]",
  "/dashboard/bulletin/builder": "[data-design-picker]",
  "/dashboard/admin/schedule?tab=monthly": "[data-pastoral-calendar]",
  "/dashboard/admin/schedule?tab=yearly": "[data-yearly-roadmap]",
  "/dashboard/setup?tab=guide": "[data-onboarding-guide]",
  "/dashboard/setup?tab=church": "[data-church-settings]",
  "/dashboard/setup?tab=display": "[data-display-settings]",
  "/dashboard/setup?tab=security": "[data-security-settings]",
  "/dashboard/setup?tab=backup": "[data-backup-settings]",
  "/dashboard/setup?tab=connections": "[data-connections-settings]",
  "/dashboard/compliance": "[data-compliance-page]",
  "/dashboard/documents": "[data-documents-page]",
  "/dashboard/finance?tab=transactions": "[data-finance-page]",
  "/dashboard/finance?tab=receipts": "[data-receipts-tab]",
  "/dashboard/finance?tab=expenses": "[data-expenses-tab]",
  "/dashboard/finance?tab=budget": "[data-budget-tab]",
  "/dashboard/finance?tab=reports": "[data-reports-tab]",
  "/dashboard/migration": "[data-member-import]",
  "/dashboard/website": "[data-website-builder]",
  "/dashboard/sermons": "[data-sermons-page]",
  "/dashboard/messages": "[data-messages-page]",
  "/dashboard/community": "[data-community-page]",
  "/dashboard/app": "[data-app-intro]",
};

describe("dashboard frame", () => {
  let app: RunningApp;
  before(async () => {
    app = await startApp();
  });
  after(async () => {
    await app?.close();
  });

  it("opens on /dashboard with the rail, the header and the desktop theme", async () => {
    const { browser } = app;
    await waitForFrame(browser);
    assert.equal(await location(browser), "/dashboard");
    assert.ok(await browser.$('nav[aria-label="주 메뉴"]').isDisplayed());
    const crumbs = await browser.execute(() => document.querySelector('nav[aria-label="현재 위치"]')?.textContent);
    assert.equal(crumbs, "교회 전체 현황");
    assert.ok(await browser.execute(() => document.documentElement.classList.contains("rasu-desktop")));
    assert.equal(await browser.$(LOCK_SCREEN).isExisting(), false, "no lock screen without a PIN");
    // The exported page's "desktop app only" notice, shown until hydration
    // elsewhere, is never drawn inside the shell.
    const noticeDisplay = await browser.execute(() => {
      const probe = document.createElement("div");
      probe.setAttribute("data-desktop-only-page", "");
      document.body.append(probe);
      const display = getComputedStyle(probe).display;
      probe.remove();
      return display;
    });
    assert.equal(noticeDisplay, "none");
  });

  it("reaches every area and sub-page from the rail, within one page load", async () => {
    const { browser } = app;
    await waitForFrame(browser);
    // The router moves between pages without reloading the document; a
    // reload means it could not read a page's data (a missing Content-Type
    // once made every click of the rail a full start of the front end).
    await browser.execute(() => ((window as unknown as { __samePage?: boolean }).__samePage = true));
    for (const area of navAreas) {
      for (const sub of area.subs) {
        const rail = await browser.$(`[data-rail="fixed"] .rasu-rail-btn[data-area="${area.key}"]`);
        await rail.click();
        if (area.subs.length > 1) {
          const menu = await browser.$(`.rasu-submenu[data-area="${area.key}"]`);
          await menu.waitForDisplayed({ timeout: 5_000 });
          await menu.$(`a=${sub.label}`).click();
        }
        const href = subHref(sub);
        await browser.waitUntil(async () => (await location(browser)) === href, {
          timeout: 15_000,
          timeoutMsg: `${area.key}: ${sub.label} did not reach ${href} (at ${await location(browser)})`,
        });
        const built = BUILT_PAGES[href];
        const page = await browser.$(`[data-page-area] ${built ?? "[data-coming-soon]"}`);
        await page.waitForExist({ timeout: 15_000 });
        if (!built) assert.match(await page.getText(), /준비 중/);
        assert.equal(await browser.$(".rasu-submenu").isExisting(), false, "the pop-over closes on navigation");
        assert.equal(
          await browser.execute(() => (window as unknown as { __samePage?: boolean }).__samePage === true),
          true,
          `${href} was reached by reloading the page`,
        );
        assert.equal(
          await browser.$(`[data-rail="fixed"] .rasu-rail-btn[data-area="${area.key}"]`).getAttribute("aria-current"),
          "page",
        );
      }
    }
  });
});

describe("app lock", () => {
  let app: RunningApp;
  const PIN = "246810";
  before(async () => {
    app = await startApp();
    await waitForFrame(app.browser);
    await setPin(app.browser, PIN);
  });
  after(async () => {
    await app?.close();
  });

  it("shows the lock screen at start, over inert pages", async () => {
    const { browser } = app;
    await browser.refresh();
    await browser.$(LOCK_SCREEN).waitForExist({ timeout: 30_000 });
    assert.match(await browser.$(LOCK_SCREEN).getText(), /잠금 화면입니다\. PIN 6자리를 입력해 주세요\./);
    assert.ok(await browser.execute(() => document.querySelector("[data-dashboard-frame]")?.closest("[inert]") !== null));
  });

  it("makes the fifth wrong PIN wait, and keeps the wait across a reload", async () => {
    const { browser } = app;
    for (let n = 1; n <= 4; n++) {
      await enterPin(browser, "000000");
      await browser.waitUntil(async () => (await lockStatus(browser)) === "PIN이 올바르지 않습니다.", {
        timeout: 30_000,
        timeoutMsg: `failure ${n} not reported`,
      });
    }
    await enterPin(browser, "000000");
    await browser.waitUntil(async () => /^\d+초 후 다시 시도할 수 있습니다\.$/.test(await lockStatus(browser)), {
      timeout: 30_000,
      timeoutMsg: "no wait after the fifth failure",
    });
    assert.equal(await browser.$(PIN_FIELD).isEnabled(), false);

    await browser.refresh();
    await browser.$(LOCK_SCREEN).waitForExist({ timeout: 30_000 });
    await browser.waitUntil(async () => /^\d+초 후 다시 시도할 수 있습니다\.$/.test(await lockStatus(browser)), {
      timeout: 15_000,
      timeoutMsg: "the reload ended the wait",
    });
    assert.equal(await browser.$(PIN_FIELD).isEnabled(), false);
  });

  it("opens with the right PIN once the wait is over", async () => {
    const { browser } = app;
    // Let the wait run out without waiting for it: move its end into the past.
    await browser.execute(() => {
      const key = "rasu:app-lock:attempts";
      const stored = JSON.parse(localStorage.getItem(key) ?? "{}");
      localStorage.setItem(key, JSON.stringify({ ...stored, waitUntil: Date.now() - 1 }));
    });
    await browser.refresh();
    await browser.$(LOCK_SCREEN).waitForExist({ timeout: 30_000 });
    await browser.waitUntil(async () => (await lockStatus(browser)).startsWith("5회 연속 실패했습니다."), {
      timeout: 15_000,
    });
    await enterPin(browser, PIN);
    await waitForGone(browser, LOCK_SCREEN, 30_000);
    assert.ok(await browser.execute(() => document.querySelector("[data-dashboard-frame]")?.closest("[inert]") === null));

    // The header locks again at once.
    await browser.$('header button[aria-label="화면 잠금"]').click();
    await browser.$(LOCK_SCREEN).waitForExist({ timeout: 10_000 });
    assert.equal(await lockStatus(browser), "", "the right PIN cleared the failures");
  });
});

describe("display scale", () => {
  const viewportWidth = (browser: Browser) => browser.execute(() => window.innerWidth);

  it("zooms the web view by the stored factor, also after a restart", async () => {
    const first = await startApp();
    const home = first.home;
    let normalWidth = 0;
    try {
      await waitForFrame(first.browser);
      normalWidth = await viewportWidth(first.browser);
      await first.browser.execute(() => localStorage.setItem("rasu:ui:scale", "large"));
      await openPage(first.browser, "/dashboard");
      await waitForFrame(first.browser);
      await first.browser.waitUntil(async () => (await viewportWidth(first.browser)) < normalWidth, {
        timeout: 10_000,
        timeoutMsg: "the zoom did not change",
      });
      const ratio = normalWidth / (await viewportWidth(first.browser));
      assert.ok(Math.abs(ratio - 1.15) < 0.02, `zoom ratio ${ratio}`);
    } finally {
      await first.close({ keepHome: true });
    }

    const second = await startApp({ home });
    try {
      await waitForFrame(second.browser);
      await second.browser.waitUntil(
        async () => Math.abs(normalWidth / (await viewportWidth(second.browser)) - 1.15) < 0.02,
        { timeout: 10_000, timeoutMsg: "the scale did not survive the restart" },
      );
      assert.ok((await second.browser.getUrl()).startsWith(APP_ORIGIN + "/dashboard"));
    } finally {
      await second.close();
    }
  });
});
