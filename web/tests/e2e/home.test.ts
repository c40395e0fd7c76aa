// The home page and the member register's outputs in the real app: an
// offering recorded on the finance page shows in the week's giving on the
// home page, a snoozed work item comes back once its date has come, the
// member list is exported through the save dialog and the file reopens with
// every cell as text, and certificates print with member text escaped.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import * as XLSX from "@e965/xlsx";

import { openPage, startApp, waitForGone, type Browser, type RunningApp } from "./support/app";
import { heldPrint, holdPrint, localIso, setField } from "./support/page";
import { select, sql } from "./support/sql";

const TENANT = "local";
const HOSTILE = "<img src=x onerror=alert(1)>";

async function chip(browser: Browser, key: string): Promise<string> {
  return browser.execute((k: string) => document.querySelector(`[data-chip="${k}"] [data-chip-value]`)?.textContent ?? "", key);
}

describe("home page", () => {
  let app: RunningApp;
  const memberId = "m-home-1";
  before(async () => {
    app = await startApp();
    const { browser } = app;
    await openPage(browser, "/dashboard/finance");
    await browser.$("[data-finance-page]").waitForExist({ timeout: 20_000 });
    await sql(browser, "INSERT INTO people (id, tenant_id, name, phone, registration_date) VALUES (?, ?, ?, ?, ?)", [
      memberId,
      TENANT,
      "김하나",
      "010-1234-5678",
      localIso(new Date()),
    ]);
    // A gift waiting for review this week: listed in the queue, not counted in the week's giving.
    await sql(
      browser,
      "INSERT INTO giving_transactions (id, tenant_id, amount, purpose, status, transaction_date) VALUES ('pending-e2e', ?, 7000, '십일조', 'pending', ?)",
      [TENANT, localIso(new Date())],
    );
  });
  after(async () => {
    await app?.close();
  });

  test("the page shows the week's giving after an offering is recorded", async () => {
    const { browser } = app;
    await openPage(browser, "/dashboard");
    await browser.$("[data-home-page]").waitForExist({ timeout: 20_000 });
    await browser.waitUntil(async () => (await chip(browser, "giving")) === "₩0", { timeout: 15_000, timeoutMsg: "the giving chip did not load" });
    assert.equal(await chip(browser, "newcomers"), "1명");
    assert.equal(await chip(browser, "compliance"), "교회 설정 필요");
    assert.equal(await browser.$("[data-compliance-warning]").isExisting(), false);

    await openPage(browser, "/dashboard/finance?tab=transactions");
    await browser.$('[data-view-tab="ledger"]').waitForExist({ timeout: 20_000 });
    await browser.$('[data-view-tab="ledger"]').click();
    await browser.$("[data-new-donation]").click();
    await browser.$("[data-donor-query]").waitForExist({ timeout: 10_000 });
    await browser.$("[data-donor-query]").setValue("5678");
    await browser.$(`[data-donor-option="${memberId}"]`).waitForExist({ timeout: 10_000 });
    await browser.$(`[data-donor-option="${memberId}"]`).click();
    await browser.$('[data-donor-picker="chosen"]').waitForExist({ timeout: 5_000 });
    await setField(browser, '[data-field="amount"]', "50000");
    await browser.$("[data-save-donation]").click();
    await browser.waitUntil(async () => (await select(browser, "SELECT id FROM giving_transactions WHERE amount = 50000")).length === 1, {
      timeout: 15_000,
      timeoutMsg: "the offering was not stored",
    });
    // The finance page no longer carries the work queue.
    assert.equal(await browser.$("[data-work-queue]").isExisting(), false);

    await openPage(browser, "/dashboard");
    await browser.$("[data-home-page]").waitForExist({ timeout: 20_000 });
    await browser.waitUntil(async () => (await chip(browser, "giving")) === "₩50,000", {
      timeout: 15_000,
      timeoutMsg: `the giving chip read ${await chip(browser, "giving")}`,
    });
    await browser.$('[data-work-item="donation:pending-e2e"]').waitForExist({ timeout: 15_000 });
    assert.match(await browser.$("[data-home-summary]").getText(), /오늘 예정·기한 지난 일 \d+건, 다가오는 일정 0건이 있어요\./);
  });

  test("a snoozed work item is hidden, and shown again once its date has come", async () => {
    const { browser } = app;
    const item = '[data-work-item="donation:pending-e2e"]';
    await browser.$(item).waitForExist({ timeout: 15_000 });
    await browser.$(`${item} [data-snooze]`).click();
    const tomorrow = new Date();
    tomorrow.setDate(tomorrow.getDate() + 1);
    await setField(browser, `${item} [data-snooze-date]`, localIso(tomorrow));
    await browser.$(`${item} [data-snooze-save]`).click();
    await waitForGone(browser, item, 15_000);
    assert.match(await browser.$("[data-work-hidden]").getText(), /나중에 보기·해당 없음 1건/);
    const key = `tenant:${TENANT}:workqueue:v1:donation:pending-e2e`;
    const stored = await select<{ value: string }>(browser, "SELECT value FROM _meta WHERE key = ?", [key]);
    assert.deepEqual(JSON.parse(stored[0].value), { kind: "snoozed", until: localIso(tomorrow) });
    // The time passes: the stored snooze now ends today, and the next reload shows the item.
    await sql(browser, "UPDATE _meta SET value = ? WHERE key = ?", [JSON.stringify({ kind: "snoozed", until: localIso(new Date()) }), key]);
    await browser.execute(() => window.dispatchEvent(new Event("focus")));
    await browser.$(item).waitForExist({ timeout: 15_000 });
    assert.equal(await browser.$("[data-work-hidden]").isExisting(), false);
  });
});

describe("member register outputs", () => {
  let app: RunningApp;
  before(async () => {
    app = await startApp();
    const { browser } = app;
    await openPage(browser, "/dashboard/people");
    await browser.$("[data-people-page]").waitForExist({ timeout: 30_000 });
    const rows: Array<[string, string, string | null, string | null, number | null]> = [
      ["p-1", HOSTILE, "01012345678", null, 0],
      ["p-2", "=1+1", "010-2222-3333", "2001-04-05", null],
      ["p-3", "박셋", null, "2010-10-10", 1],
    ];
    for (const [id, name, phone, baptism, lunar] of rows) {
      await sql(
        browser,
        "INSERT INTO people (id, tenant_id, name, phone, baptism_date, birth_date_is_lunar, role, birth_date) VALUES (?, ?, ?, ?, ?, ?, '서리집사', '1970-01-02')",
        [id, TENANT, name, phone, baptism, lunar],
      );
    }
    await openPage(browser, "/dashboard/people");
    await browser.$('[data-member-name="박셋"]').waitForExist({ timeout: 30_000 });
  });
  after(async () => {
    await app?.close();
  });

  test("the list is exported through the save dialog and the file reopens with every cell as text", async () => {
    const { browser } = app;
    const folder = join(app.home.home, "라수");
    mkdirSync(folder, { recursive: true });
    const target = join(folder, "명부.xlsx");
    // The native save dialog is answered by the test; the write is the app's own.
    await browser.execute((path: string) => {
      const w = window as unknown as {
        __RASU_INTERNALS__: { invoke: (c: string, a: Record<string, unknown>) => Promise<unknown> };
        __saveAsked: unknown[];
      };
      const internals = w.__RASU_INTERNALS__;
      const original = internals.invoke.bind(internals);
      w.__saveAsked = [];
      internals.invoke = (cmd, args) => {
        if (cmd === "plugin:dialog|save") {
          w.__saveAsked.push(args.options);
          return Promise.resolve(path);
        }
        return original(cmd, args);
      };
    }, target);
    // "엑셀 다운로드 (지금 목록)" sits under "더보기".
    await browser.$("[data-more-actions]").click();
    assert.equal((await browser.$("[data-export-members]").getText()).trim(), "엑셀 다운로드 (지금 목록)");
    await browser.$("[data-export-members]").click();
    await browser.waitUntil(async () => existsSync(target), { timeout: 30_000, timeoutMsg: "no file was written" });
    await browser.waitUntil(async () => (await browser.$("[data-more-actions]").getText()).trim() === "더보기", { timeout: 15_000 });

    const asked = await browser.execute(() => (window as unknown as { __saveAsked: Array<{ defaultPath: string }> }).__saveAsked);
    assert.equal(asked.length, 1);
    assert.match(asked[0].defaultPath, /^라수_교인명부_\d{4}-\d{2}-\d{2}\.xlsx$/);

    const book = XLSX.read(readFileSync(target));
    assert.deepEqual(book.SheetNames, ["교인명부"]);
    const sheet = book.Sheets["교인명부"];
    const rows = XLSX.utils.sheet_to_json<string[]>(sheet, { header: 1, defval: "" });
    assert.equal(rows[0][0], "이름 (필수)");
    assert.equal(rows.length, 4);
    const byName = new Map(rows.slice(1).map((r) => [r[0], r]));
    assert.deepEqual([...byName.keys()].sort(), [HOSTILE, "=1+1", "박셋"].sort());
    assert.equal(byName.get(HOSTILE)?.[1], "01012345678");
    assert.equal(byName.get(HOSTILE)?.[7], "양력");
    assert.equal(byName.get("=1+1")?.[7], "");
    assert.equal(byName.get("박셋")?.[7], "음력");
    for (const cell of Object.keys(sheet).filter((k) => !k.startsWith("!"))) {
      assert.equal(sheet[cell].t, "s", `${cell} is text`);
      assert.equal(sheet[cell].f, undefined, `${cell} has no formula`);
    }
  });

  test("certificates of the selection print one page each, member text escaped", async () => {
    const { browser } = app;
    for (const name of [HOSTILE, "=1+1"]) {
      await browser.$(`[data-member-name="${name}"] [data-select-row]`).click();
    }
    await browser.$("[data-certificates-selection]").click();
    await browser.$("[data-certificate-dialog]").waitForExist({ timeout: 10_000 });
    await browser.$('[data-certificate-kind="baptism"]').click();
    const warning = await browser.$("[data-baptism-warning]").getText();
    assert.ok(warning.includes(`세례일 미등록: ${HOSTILE}`), warning);
    assert.ok(!warning.includes("=1+1"));

    await holdPrint(browser);
    await browser.$("[data-certificate-print]").click();
    const held = await heldPrint(browser);
    const printed = await browser.execute((html: string) => {
      const doc = new DOMParser().parseFromString(html, "text/html");
      return {
        html: doc.documentElement.outerHTML,
        title: doc.title,
        certificates: doc.querySelectorAll("[data-certificate]").length,
        numbers: Array.from(doc.querySelectorAll("[data-certificate-number]")).map((n) => n.textContent),
        baptism: Array.from(doc.querySelectorAll('[data-certificate-field="세례일"]')).map((n) => n.textContent),
        images: doc.querySelectorAll("img").length,
      };
    }, held);
    assert.equal(printed.title, "세례교인증명서");
    assert.equal(printed.certificates, 2);
    assert.match(printed.html, /@page \{ size: A4; margin: 20mm; \}/);
    assert.ok(printed.html.includes("&lt;img src=x onerror=alert(1)&gt;"));
    assert.equal(printed.images, 0);
    assert.equal(printed.numbers.length, 2);
    assert.match(String(printed.numbers[0]), /^문서번호: 우리-\d{4}-CERT-001$/);
    assert.match(String(printed.numbers[1]), /CERT-002$/);
    assert.deepEqual(printed.baptism.sort(), ["-", "2001년 4월 5일"].sort());
  });

  test("a certificate is refused for a deceased member: the dialog says so and prints nothing", async () => {
    const { browser } = app;
    await sql(browser, "UPDATE people SET is_deceased = 1 WHERE id = 'p-3'", []);
    await openPage(browser, "/dashboard/people");
    await browser.$('[data-member-name="박셋"]').waitForExist({ timeout: 30_000 });
    for (const name of ["박셋", "=1+1"]) {
      await browser.$(`[data-member-name="${name}"] [data-select-row]`).click();
    }
    await browser.$("[data-certificates-selection]").click();
    await browser.$("[data-certificate-dialog]").waitForExist({ timeout: 10_000 });
    const refusal = await browser.$("[data-certificate-refusal]").getText();
    assert.ok(refusal.includes("별세한 교인에게는 증명서를 발급할 수 없습니다: 박셋"), refusal);
    assert.equal(await browser.$("[data-certificate-area]").isExisting(), false);
    assert.equal(await browser.$("[data-certificate-print]").isEnabled(), false);
  });
});
