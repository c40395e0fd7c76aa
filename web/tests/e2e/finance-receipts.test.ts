// The donation receipts tab in the real app: a receipt issued for one
// member and printed on its form (the document handed to the shell is
// inspected where the printer would take over), member and church text
// printed as text, the resident number kept out of the ledger, the address
// and the page's log;
// then the annual summary saved through the save dialog and read back.
import assert from "node:assert/strict";
import { mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { openPage, startApp, type Browser, type RunningApp } from "./support/app";
import { heldPrint, holdPrint } from "./support/page";
import { select, sql } from "./support/sql";

const HOSTILE_NAME = "김영수<img src=x onerror=alert(1)>";
const HOSTILE_CHURCH = "새빛/<b>교회</b>";
const RESIDENT = "800101-1234567";

/**
 * Answers the native dialogs here (WebDriver cannot see a GTK dialog): the
 * save dialog picks `savePath`, questions are accepted, and every message
 * and every console line of the page is recorded for the test to read.
 */
async function watchPage(browser: Browser, savePath: string): Promise<void> {
  await browser.execute((path: string) => {
    const w = window as unknown as {
      __RASU_INTERNALS__: { invoke: (c: string, a: Record<string, unknown>) => Promise<unknown> };
      __dialogs: string[];
      __logged: string[];
    };
    const internals = w.__RASU_INTERNALS__;
    const original = internals.invoke.bind(internals);
    w.__dialogs = [];
    w.__logged = [];
    internals.invoke = (cmd, args) => {
      if (cmd === "plugin:dialog|save") {
        w.__dialogs.push(`save: ${JSON.stringify(args)}`);
        return Promise.resolve(path);
      }
      if (cmd === "plugin:dialog|message") {
        w.__dialogs.push(String(args.message));
        return Promise.resolve(args.buttons ? true : "Ok");
      }
      return original(cmd, args);
    };
    for (const level of ["log", "info", "warn", "error", "debug"] as const) {
      const real = console[level].bind(console);
      console[level] = (...items: unknown[]) => {
        w.__logged.push(items.map((i) => (i instanceof Error ? `${i.message} ${i.stack}` : typeof i === "string" ? i : JSON.stringify(i))).join(" "));
        real(...items);
      };
    }
  }, savePath);
}

async function cardValue(browser: Browser, name: string): Promise<string> {
  return browser.$(`[data-receipt-card="${name}"] [data-value]`).getText();
}

describe("donation receipts", () => {
  let app: RunningApp;
  let browser: Browser;
  const year = new Date().getFullYear();
  let savePath = "";

  before(async () => {
    app = await startApp();
    browser = app.browser;
    const folder = join(app.home.home, "라수", "내보내기");
    mkdirSync(folder, { recursive: true });
    savePath = join(folder, "합산명세.xlsx");
    await openPage(browser, "/dashboard/finance");
    await browser.$("[data-finance-page]").waitForExist({ timeout: 30_000 });
    await sql(browser, "INSERT INTO people (id, tenant_id, name, phone, address) VALUES ('r1', 'local', ?, '010-2222-3333', '서울시 중구 1')", [HOSTILE_NAME]);
    await sql(browser, "INSERT INTO people (id, tenant_id, name) VALUES ('r2', 'local', '이둘')", []);
    const gifts: Array<[string, number, string, string]> = [
      ["r1", 300_000, "completed", "십일조"],
      ["r1", 200_000, "completed", "감사헌금"],
      ["r1", 70_000, "pending", "십일조"],
      ["r2", 50_000, "completed", "주일헌금"],
    ];
    for (const [person, amount, status, purpose] of gifts) {
      await sql(
        browser,
        "INSERT INTO giving_transactions (tenant_id, person_id, amount, purpose, status, transaction_date) VALUES ('local', ?, ?, ?, ?, ?)",
        [person, amount, purpose, status, `${year}-03-01`],
      );
    }
    await browser.execute((church: string) => {
      localStorage.setItem(
        "rasu_church_profile",
        JSON.stringify({ church_name: church, unique_number: "123-82-00000", pastor_name: "박목사", church_address: "서울시 종로구 2" }),
      );
    }, HOSTILE_CHURCH);
    await openPage(browser, "/dashboard/finance?tab=receipts");
    await browser.$('[data-receipts-tab][data-ready="true"]').waitForExist({ timeout: 30_000 });
    await watchPage(browser, savePath);
  });
  after(async () => {
    await app?.close();
  });

  test("issues the receipt of one member and prints it on its form", async () => {
    assert.deepEqual(
      [await cardValue(browser, "issued"), await cardValue(browser, "awaiting"), await cardValue(browser, "not-issued")],
      ["0명", "2명", "2명"],
    );
    await browser.$("[data-receipt-search]").setValue("김영수");
    await browser.$('[data-receipt-hit="r1"]').waitForExist({ timeout: 10_000 });
    await browser.$('[data-receipt-hit="r1"]').click();
    await browser.$('[data-receipt-selected="r1"]').waitForExist({ timeout: 10_000 });
    assert.equal(await browser.$("[data-year-total]").getAttribute("data-year-total"), "500000");
    assert.equal(await browser.$("[data-receipt-address]").getValue(), "서울시 중구 1");
    assert.match(await browser.$("[data-receipt-state]").getText(), /발급 상태: 미발급/);
    // No resident number yet, no issue yet: printing waits.
    assert.equal(await browser.$("[data-print-receipt]").isEnabled(), false);

    // Two clicks in quick succession store one issue.
    await browser.execute(() => {
      const button = document.querySelector('[data-receipt-action="ISSUED"]') as HTMLButtonElement;
      button.click();
      button.click();
    });
    await browser.$('[data-receipt-state="issued"]').waitForExist({ timeout: 10_000 });
    assert.equal(await browser.$("[data-receipt-status]").getText(), "기록을 저장했습니다.");
    assert.match(await browser.$("[data-issued-line]").getText(), /발급 당시 500,000원/);
    assert.deepEqual([await cardValue(browser, "issued"), await cardValue(browser, "awaiting")], ["1명", "1명"]);

    const resident = browser.$("[data-resident-number]");
    assert.deepEqual([await resident.getAttribute("autocomplete"), await resident.getAttribute("maxlength")], ["off", "14"]);
    await resident.setValue(RESIDENT);
    await holdPrint(browser);
    await browser.$("[data-print-receipt]").click();
    const held = await heldPrint(browser);
    const printed = await browser.execute((html: string) => {
      const doc = new DOMParser().parseFromString(html, "text/html");
      if (!doc.querySelector("[data-field]")) return null;
      const field = (name: string) => doc.querySelector(`[data-field="${name}"]`)?.textContent ?? null;
      return {
        title: doc.title,
        html: doc.documentElement.outerHTML,
        text: doc.body.textContent ?? "",
        images: doc.querySelectorAll("img").length,
        bold: doc.querySelectorAll("b").length,
        fields: {
          donor: field("donor-name"),
          resident: field("resident-number"),
          address: field("donor-address"),
          church: field("church-name"),
          number: field("registration-number"),
          churchAddress: field("church-address"),
          amount: field("amount"),
          total: field("total"),
          period: field("period"),
          applicant: field("applicant"),
          recipient: field("recipient"),
          representative: field("representative"),
          date: field("issue-date"),
        },
      };
    }, held);
    assert.ok(printed, "the receipt was printed");
    assert.equal(printed.title, "기부금 영수증");
    assert.match(printed.html, /@page \{ size: A4; margin: 0; \}/);
    assert.match(printed.html, /\.dr-sheet \{ box-sizing: border-box; width: 210mm;/);
    // A sheet exactly as tall as the page pushed a blank second page out.
    assert.doesNotMatch(printed.html, /min-height: 297mm/);
    const now = new Date();
    assert.deepEqual(printed.fields, {
      donor: HOSTILE_NAME,
      resident: RESIDENT,
      address: "서울시 중구 1",
      church: HOSTILE_CHURCH,
      number: "123-82-00000",
      churchAddress: "서울시 종로구 2",
      amount: "500,000 원",
      total: "500,000 원",
      period: `${year}년 1월 1일 ~${year}년 12월 31일`,
      applicant: HOSTILE_NAME,
      recipient: HOSTILE_CHURCH,
      representative: "대표자 박목사",
      date: `${now.getFullYear()}년 ${now.getMonth() + 1}월 ${now.getDate()}일`,
    });
    for (const part of ["기 부 금 영 수 증", "소득세법 시행규칙 [별지 제45호의2서식]", "기부자", "기부금 명세", "종교단체", "지정기부금", "금전 기부", "합 계", "위와 같이 기부금을 영수하였음을 증명합니다.", "(서명 또는 인)", "직인"]) {
      assert.ok(printed.text.includes(part), part);
    }
    // Member and church text is printed as text, never as markup.
    assert.equal(printed.images, 0);
    assert.equal(printed.bold, 0);
    assert.ok(printed.html.includes("김영수&lt;img src=x onerror=alert(1)&gt;"));

    // The print is recorded without changing the state, and the number went nowhere else.
    await browser.$('[data-receipt-history] [data-event-type="PRINT_OPENED"]').waitForExist({ timeout: 10_000 });
    assert.match(await browser.$("[data-receipt-state]").getText(), /발급 완료/);
    const events = await select<Record<string, unknown>>(browser, "SELECT * FROM donation_receipt_events ORDER BY rowid");
    assert.deepEqual(events.map((e) => [e.event_type, e.person_id, e.person_name, e.donation_total]), [
      ["ISSUED", "r1", HOSTILE_NAME, 500_000],
      ["PRINT_OPENED", "r1", HOSTILE_NAME, 500_000],
    ]);
    const digits = RESIDENT.replace("-", "");
    for (const { name } of await select<{ name: string }>(browser, "SELECT name FROM sqlite_master WHERE type = 'table'")) {
      const stored = JSON.stringify(await select(browser, `SELECT * FROM "${name}"`));
      assert.ok(!stored.includes("1234567") && !stored.includes(digits), `the resident number is not stored in ${name}`);
    }
    const url = await browser.getUrl();
    assert.ok(!url.includes("1234567"), url);
    const logged = await browser.execute(() => (window as unknown as { __logged: string[] }).__logged.join("\n"));
    assert.ok(!logged.includes("1234567"), "the resident number is not logged");
  });

  test("a second issue is refused, cancel and reissue take the current total", async () => {
    await sql(browser, "INSERT INTO giving_transactions (tenant_id, person_id, amount, purpose, status, transaction_date) VALUES ('local', 'r1', 100000, '십일조', 'completed', ?)", [`${year}-04-01`]);
    await browser.$('[data-receipt-action="CANCELLED"]').click();
    await browser.$('[data-receipt-state="cancelled"]').waitForExist({ timeout: 10_000 });
    // The page's year data predates the new gift: reload it through the year buttons.
    await browser.$(`[data-receipt-year="${year - 1}"]`).click();
    await browser.$(`[data-receipts-tab][data-year="${year - 1}"][data-ready="true"]`).waitForExist({ timeout: 10_000 });
    await browser.$(`[data-receipt-year="${year}"]`).click();
    await browser.$(`[data-receipts-tab][data-year="${year}"][data-ready="true"]`).waitForExist({ timeout: 10_000 });
    assert.equal(await browser.$("[data-year-total]").getAttribute("data-year-total"), "600000");
    await browser.$('[data-receipt-action="REISSUED"]').click();
    await browser.$('[data-receipt-state="issued"]').waitForExist({ timeout: 10_000 });
    assert.match(await browser.$("[data-issued-line]").getText(), /발급 당시 600,000원/);
    // A stale issue (a second window) is refused by the ledger.
    await sql(browser, "INSERT INTO donation_receipt_events (tenant_id, person_id, person_name, donation_year, donation_total, event_type) VALUES ('local', 'r2', '이둘', ?, 50000, 'ISSUED')", [year]);
    await browser.$("[data-receipt-clear]").click();
    await browser.$("[data-receipt-search]").setValue("이둘");
    await browser.$('[data-receipt-hit="r2"]').click();
    await browser.$('[data-receipt-action="ISSUED"]').click();
    await browser.waitUntil(async () => (await browser.$("[data-receipt-status]").isExisting()) && (await browser.$("[data-receipt-status]").getText()) !== "", { timeout: 10_000 });
    assert.equal(await browser.$("[data-receipt-status]").getText(), "최신 영수증 상태가 달라 사건을 기록하지 않았습니다");
    const issues = await select<{ n: number }>(browser, "SELECT COUNT(*) AS n FROM donation_receipt_events WHERE person_id = 'r2'");
    assert.equal(issues[0].n, 1);
  });

  test("the annual summary is saved through the save dialog under a plain file name", async () => {
    await browser.$("[data-export-summary]").click();
    await browser.waitUntil(
      () => browser.execute(() => (window as unknown as { __dialogs: string[] }).__dialogs.some((d) => d.includes("합산명세 엑셀을 저장했어요"))),
      { timeout: 20_000, timeoutMsg: "no save message" },
    );
    const dialogs = await browser.execute(() => (window as unknown as { __dialogs: string[] }).__dialogs);
    const save = dialogs.find((d) => d.startsWith("save: "));
    assert.ok(save);
    // "/" and the markup's "<", ">" leave the church name as one plain name.
    assert.equal(JSON.parse(save.slice(6)).options.defaultPath, `새빛 b 교회 b_${year}년_기부금합산명세.xlsx`);
    assert.ok(dialogs.includes(`${year}년 전교인 합산명세 엑셀을 저장했어요.\n발급 대상 2명 · 총 650,000원`), dialogs.join(" | "));
    const XLSX = await import("@e965/xlsx");
    const book = XLSX.read(readFileSync(savePath), { type: "buffer" });
    // Every row as nine cells, empty ones as "".
    const rows = XLSX.utils.sheet_to_json<unknown[]>(book.Sheets[`${year}년 합산명세`], { header: 1, defval: "" });
    assert.deepEqual(rows[2], ["단체명", HOSTILE_CHURCH, "", "고유번호", "123-82-00000", "", "", "", ""]);
    assert.deepEqual(rows[9], [1, HOSTILE_NAME, "010-2222-3333", "", "41", `${year}-01-01 ~ ${year}-12-31`, 3, 600000, "십일조 400,000, 감사헌금 200,000"]);
    assert.deepEqual(rows[10], [2, "이둘", "", "", "41", `${year}-01-01 ~ ${year}-12-31`, 1, 50000, "주일헌금 50,000"]);
    assert.deepEqual(rows[11], ["합계", "", "", "", "", "", 4, 650000, ""]);
  });
});
