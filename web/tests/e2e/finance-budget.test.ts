// Expenses, budgets and financial reports in the real app: an expense
// recorded through the form shows against its department's budget line, and
// the year's report is generated, printed with its 12 mm margin, listed
// among the documents of the records page, and reopened cleaned.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { openPage, startApp, waitUncovered, type Browser, type RunningApp } from "./support/app";
import { heldPrint, holdPrint, setField } from "./support/page";
import { sql } from "./support/sql";

describe("expenses, budgets and reports", () => {
  let app: RunningApp;
  let browser: Browser;
  const year = new Date().getFullYear();

  before(async () => {
    app = await startApp();
    browser = app.browser;
    await openPage(browser, "/dashboard/finance?tab=budget");
    await waitUncovered(browser, "[data-budget-tab]");
    await sql(
      browser,
      "INSERT INTO budgets (id, tenant_id, fiscal_year, type, category, sub_category, planned_amount) VALUES ('b-e2e-1', 'local', ?, 'expense', '관리부', NULL, 1000000)",
      [year],
    );
  });
  after(async () => {
    await app?.close();
  });

  test("an expense recorded through the form shows against its budget line", async () => {
    await openPage(browser, "/dashboard/finance?tab=expenses");
    await waitUncovered(browser, "[data-expenses-tab]");
    await browser.$("[data-new-expense]").click();
    await browser.$("[data-expense-form]").waitForExist({ timeout: 10_000 });
    await setField(browser, '[data-expense-form] [data-field="category"]', "관리부");
    await setField(browser, '[data-expense-form] [data-field="sub_category"]', "수리비");
    await setField(browser, '[data-expense-form] [data-field="amount"]', "250000");
    await setField(browser, '[data-expense-form] [data-field="vendor"]', "철물점");
    await browser.$("[data-save-expense]").click();
    await browser.$("[data-expense-row]").waitForExist({ timeout: 15_000 });
    await browser.waitUntil(async () => (await browser.$('[data-expense-card="execution"] [data-value]').getText()) === "25.0%", {
      timeout: 15_000,
      timeoutMsg: "the execution card did not count the expense",
    });
    assert.match(await browser.$('[data-expense-card="execution"]').getText(), /₩250,000 \/ 1,000,000/);

    await openPage(browser, "/dashboard/finance?tab=budget");
    await waitUncovered(browser, "[data-budget-tab]");
    const line = await browser.$('[data-budget-line="관리부"]');
    await line.waitForExist({ timeout: 15_000 });
    await browser.waitUntil(async () => (await line.$("[data-budget-actual]").getAttribute("data-budget-actual")) === "250000", { timeout: 15_000 });
    assert.equal(await line.$("[data-budget-status]").getText(), "안정 · 25%");
    assert.equal(await browser.$("[data-summary-label]").getText(), `${year}년 전체 예산`);

    // The period switch: monthly first, then quarterly; the year's figures stay as they are.
    const month = new Date().getMonth() + 1;
    const periodRows = () =>
      browser.execute(() => Array.from(document.querySelectorAll("[data-period-row]")).map((r) => [r.getAttribute("data-period-row"), r.getAttribute("data-actual")]));
    assert.equal(await browser.$('[role="radio"][aria-checked="true"]').getText(), "월별");
    const monthly = await periodRows();
    assert.equal(monthly.length, 12);
    assert.deepEqual(monthly[month - 1], [`${month}월`, "250000"]);
    await browser.$('[role="radiogroup"][aria-label="집계 단위"] [role="radio"]:nth-child(2)').click();
    await browser.waitUntil(async () => (await periodRows()).length === 4, { timeout: 5_000, timeoutMsg: "the quarters did not show" });
    assert.deepEqual((await periodRows())[Math.floor((month - 1) / 3)], [`${Math.floor((month - 1) / 3) + 1}분기`, "250000"]);
    assert.equal(await browser.$("[data-summary-actual]").getAttribute("data-summary-actual"), "250000");
  });

  test("the year's report is stored, printed, listed among the documents and reopened cleaned", async () => {
    await openPage(browser, "/dashboard/finance?tab=reports");
    await waitUncovered(browser, "[data-reports-tab]");
    await browser.$("[data-period-line]").waitForExist({ timeout: 20_000 });
    assert.equal(await browser.$('[data-report-card="expense"] [data-amount]').getAttribute("data-amount"), "250000");
    await holdPrint(browser);
    await browser.$("[data-generate-report]").click();
    await browser.waitUntil(async () => (await browser.$("[data-report-status]").isExisting()) && /보고서를 저장했습니다/.test(await browser.$("[data-report-status]").getText()), {
      timeout: 20_000,
      timeoutMsg: "the report was not saved",
    });
    const held = await heldPrint(browser);
    const printed = await browser.execute((html: string) => {
      const doc = new DOMParser().parseFromString(html, "text/html");
      return { title: doc.title, css: Array.from(doc.querySelectorAll("style")).map((s) => s.textContent).join("\n"), h1: doc.querySelector("h1")?.textContent ?? "" };
    }, held);
    assert.equal(printed.title, "재정보고서");
    assert.match(printed.css, /@page\s*\{\s*size:\s*A4;\s*margin:\s*12mm;?\s*\}/);
    assert.match(printed.h1, new RegExp(`^${year}년 재정보고서`));
    const title = printed.h1;

    // A stored report edited outside this tab is cleaned when it is reopened.
    await sql(browser, "UPDATE local_documents SET content = content || ? WHERE title = ?", ['<img src="x" onerror="window.__xss = 1"><p id="tampered">추가</p>', title]);
    const id = await browser.$("[data-saved-report]").getAttribute("data-saved-report");
    await browser.$("button[aria-label='보고서 닫기']").click();
    await browser.$(`[data-saved-report="${id}"]`).click();
    await browser.$("#financial-report-print #tampered").waitForExist({ timeout: 15_000 });
    const shown = await browser.execute(() => ({
      html: document.getElementById("financial-report-print")!.innerHTML,
      xss: (window as unknown as { __xss?: number }).__xss ?? null,
    }));
    assert.equal(shown.xss, null);
    assert.doesNotMatch(shown.html, /onerror/);
    assert.match(shown.html, /financial-report-document/);

    await openPage(browser, "/dashboard/records");
    await waitUncovered(browser, "[data-records-page]");
    // The folder list is drawn again once the folders are scanned: click until the folder is chosen.
    await browser.waitUntil(
      () =>
        browser.execute(() => {
          (document.querySelector('[data-folder="재정 서류"]') as HTMLElement | null)?.click();
          return document.querySelector("[data-selected-folder]")?.textContent === "재정 서류";
        }),
      { timeout: 30_000, timeoutMsg: "the folder was not chosen" },
    );
    // Asked in the page itself: the list is drawn again as it loads, and an element handle from before goes stale.
    await browser.waitUntil(
      () => browser.execute((t: string) => document.querySelector(`tr[data-document-title="${CSS.escape(t)}"]`) !== null, title),
      { timeout: 20_000, timeoutMsg: "the stored report is not listed" },
    );
  });
});
