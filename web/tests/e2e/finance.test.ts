// The finance page in the real app: an offering recorded for a member shows
// in the month card, three lines pasted into the weekly grid are saved in
// one go, a line left unpicked is judged once the focus leaves the grid, and
// the ledger loads every gift until both range dates are set. (The work queue lives on the home page: tests/e2e/home.test.ts.)
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { openPage, startApp, type RunningApp } from "./support/app";
import { setField } from "./support/page";
import { select, sql } from "./support/sql";

const TENANT = "local";

describe("finance page", () => {
  let app: RunningApp;
  let memberId = "";
  before(async () => {
    app = await startApp();
    const { browser } = app;
    await openPage(browser, "/dashboard/finance");
    await browser.$("[data-finance-page]").waitForExist({ timeout: 20_000 });
    memberId = "m-e2e-1";
    await sql(browser, "INSERT INTO people (id, tenant_id, name, phone, created_at, updated_at) VALUES (?, ?, ?, ?, datetime('now'), datetime('now'))", [
      memberId,
      TENANT,
      "김하나",
      "010-1234-5678",
    ]);
    // Reload so the grid and the picker read the member.
    await openPage(browser, "/dashboard/finance?tab=transactions");
    await browser.$("[data-weekly-grid]").waitForExist({ timeout: 20_000 });
  });
  after(async () => {
    await app?.close();
  });

  test("an offering recorded for a member shows in the month card", async () => {
    const { browser } = app;
    await browser.$('[data-view-tab="ledger"]').click();
    await browser.$("[data-ledger-view]").waitForExist({ timeout: 10_000 });
    await browser.$("[data-new-donation]").click();
    await browser.$("[data-donor-query]").waitForExist({ timeout: 10_000 });
    await browser.$("[data-donor-query]").setValue("5678");
    await browser.$(`[data-donor-option="${memberId}"]`).waitForExist({ timeout: 10_000 });
    await browser.$(`[data-donor-option="${memberId}"]`).click();
    await browser.$('[data-donor-picker="chosen"]').waitForExist({ timeout: 5_000 });
    await setField(browser, '[data-field="amount"]', "50000");
    await browser.$("[data-save-donation]").click();
    await browser.waitUntil(async () => (await browser.$('[data-month-card="total"] [data-amount]').getAttribute("data-amount")) === "50000", {
      timeout: 15_000,
      timeoutMsg: "the month card did not show the offering",
    });
    assert.equal(await browser.$('[data-month-card="tithe"] [data-amount]').getAttribute("data-amount"), "50000");
    const rows = await select<{ person_id: string; amount: number; status: string }>(browser, "SELECT person_id, amount, status FROM giving_transactions");
    assert.deepEqual(rows, [{ person_id: memberId, amount: 50000, status: "completed" }]);
    // The driver reads no text from a clipped (truncating) element, so the name is read from the page.
    assert.equal(await browser.execute(() => document.querySelector("[data-ledger-row] [data-donor-name]")?.textContent), "김하나");
  });

  test("three pasted lines are saved together", async () => {
    const { browser } = app;
    await browser.$('[data-view-tab="grid"]').click();
    const grid = await browser.$("[data-weekly-grid]");
    await grid.waitForExist({ timeout: 10_000 });
    const date = await grid.getAttribute("data-date");
    await browser.$('[data-cell="0:name"]').click();
    await browser.execute(() => {
      const target = document.querySelector('[data-cell="0:name"]') as HTMLInputElement;
      const data = new DataTransfer();
      data.setData("text/plain", "김하나\t십일조\t현금\t10000\r\n무기명\t감사\t\t20,000\n김하나\t건축\t계좌\t30000\n");
      target.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
    });
    await browser.$("[data-save-unsaved]").waitForExist({ timeout: 5_000 });
    assert.match(await browser.$("[data-save-unsaved]").getText(), /입력 중 3줄 저장/);
    await browser.$("[data-save-unsaved]").click();
    await browser.waitUntil(
      async () =>
        (await browser.execute(() => Array.from(document.querySelectorAll("[data-grid-line]")).filter((r) => r.getAttribute("data-status") === "저장됨").length)) === 3,
      { timeout: 15_000, timeoutMsg: "the three lines were not saved" },
    );
    const rows = await select<{ person_id: string | null; amount: number; purpose: string; payment_method: string }>(
      browser,
      "SELECT person_id, amount, purpose, payment_method FROM giving_transactions WHERE transaction_date = ? AND amount <> 50000 ORDER BY amount",
      [date],
    );
    assert.deepEqual(rows, [
      { person_id: memberId, amount: 10000, purpose: "십일조", payment_method: "현금" },
      { person_id: null, amount: 20000, purpose: "감사헌금", payment_method: "현금" },
      { person_id: memberId, amount: 30000, purpose: "건축헌금", payment_method: "계좌이체" },
    ]);
    assert.match(await browser.$("[data-grid-footer]").getText(), /3건 · 합계 60,000원/);
  });

  test("when the focus leaves the grid, its last typed line is judged: a namesake without a pick is marked and counted", async () => {
    const { browser } = app;
    for (const [id, phone] of [["twin-1", "010-1111-0001"], ["twin-2", "010-2222-0002"]]) {
      await sql(browser, "INSERT INTO people (id, tenant_id, name, phone, created_at, updated_at) VALUES (?, ?, '박동명', ?, datetime('now'), datetime('now'))", [id, TENANT, phone]);
    }
    await openPage(browser, "/dashboard/finance?tab=transactions");
    const grid = await browser.$("[data-weekly-grid]");
    await grid.waitForExist({ timeout: 20_000 });
    await browser.waitUntil(async () => !(await browser.$('[data-weekly-grid] [role="status"]').isExisting()), { timeout: 10_000 });
    const line = Number(await grid.getAttribute("data-grid-lines")) - 1;
    await browser.$(`[data-cell="${line}:name"]`).click();
    await browser.keys("박동명");
    await browser.$(`[data-cell="${line}:amount"]`).click();
    await browser.keys("5000");
    // Still in the grid: the line holding the focus is not judged yet.
    assert.doesNotMatch(await browser.$("[data-grid-footer]").getText(), /확인 필요/);
    await browser.$("[data-grid-footer]").click();
    await browser.waitUntil(async () => (await browser.$(`[data-grid-line="${line}"]`).getAttribute("data-status")) === "동명이인 — 고르기", {
      timeout: 5_000,
      timeoutMsg: "the namesake line was not judged after the focus left the grid",
    });
    assert.match(await browser.$("[data-grid-footer]").getText(), /확인 필요 1줄/);
    const nameCell = await browser.execute((sel: string) => document.querySelector(sel)?.closest("td")?.getAttribute("style") ?? "", `[data-cell="${line}:name"]`);
    assert.match(nameCell, /red-95/);
    const [{ count }] = await select<{ count: number }>(browser, "SELECT COUNT(*) AS count FROM giving_transactions WHERE amount = 5000");
    assert.equal(count, 0);
  });

  test("the ledger loads every gift with no or one range date, and only the range's with both", async () => {
    const { browser } = app;
    for (const [id, date, amount] of [["old-1", "2019-03-10", 1111], ["old-2", "2019-07-07", 2222], ["old-3", "2020-01-05", 4444]] as const) {
      await sql(
        browser,
        "INSERT INTO giving_transactions (id, tenant_id, person_id, amount, currency, payment_method, purpose, status, transaction_date) VALUES (?, ?, NULL, ?, 'KRW', '현금', '선교헌금', 'completed', ?)",
        [id, TENANT, amount, date],
      );
    }
    const [{ count }] = await select<{ count: number }>(browser, "SELECT COUNT(*) AS count FROM giving_transactions");
    await openPage(browser, "/dashboard/finance?tab=transactions");
    await browser.$('[data-view-tab="ledger"]').waitForExist({ timeout: 20_000 });
    await browser.$('[data-view-tab="ledger"]').click();
    const ledger = await browser.$("[data-ledger-view]");
    await ledger.waitForExist({ timeout: 10_000 });
    const settled = async (loaded: number, what: string) =>
      browser.waitUntil(async () => (await ledger.getAttribute("data-loading")) === "false" && Number(await ledger.getAttribute("data-loaded")) === loaded, {
        timeout: 10_000,
        timeoutMsg: `the ledger did not settle on ${loaded} rows ${what}`,
      });
    const shown = () =>
      browser.execute(() => Array.from(document.querySelectorAll("[data-ledger-row]")).map((r) => (r.textContent ?? "").slice(0, 10)));

    await settled(count, "without a range");
    // Every year shows at once: no month paging.
    assert.equal(await browser.$('button[aria-label="이전 달"]').isExisting(), false);
    assert.equal((await shown()).at(-1), "2019-03-10");
    await setField(browser, 'input[aria-label="시작일"]', "2019-01-01");
    await settled(count, "with only the start date");
    await setField(browser, 'input[aria-label="종료일"]', "2019-12-31");
    await settled(2, "with both dates");
    assert.deepEqual(await shown(), ["2019-07-07", "2019-03-10"]);
    assert.equal(await browser.$("[data-visible-total]").getAttribute("data-visible-total"), "3333");
    const all = await browser.execute(() => document.querySelector('[aria-label="헌금 종류"] button')?.textContent);
    assert.equal(all, "전체 2");
    await setField(browser, 'input[aria-label="시작일"]', "");
    await settled(count, "after the start date is cleared");
  });
});
