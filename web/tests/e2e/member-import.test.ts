// The member import wizard in the real app: the template is saved through
// the save dialog, chosen again as the member file, mapped, checked and
// imported; the members are listed in the register; the same file once
// more gives only duplicates, and skipping them leaves nothing to import.
// A file that is no workbook, and workbooks that unpack into a huge sheet,
// are refused with the reading message while the page keeps answering.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import * as XLSX from "@e965/xlsx";

import { openUncovered, startApp, type Browser, type RunningApp } from "./support/app";
import { answerNativeDialogs, nativeDialogs } from "./support/page";
import { MB, oneCell, rows, workbook } from "../support/hostile-workbooks";

const WIZARD = "[data-member-import]";
const EXAMPLES = ["김성실", "이은혜", "박믿음", "최소망"].map((n) => `[가상 예시] ${n}`);

async function openWizard(browser: Browser, savePath: string): Promise<void> {
  await openUncovered(browser, "/dashboard/migration", WIZARD);
  // The native dialogs (GTK windows WebDriver cannot reach) are answered
  // here: the save dialog picks savePath, questions are accepted, and each
  // message is recorded.
  await answerNativeDialogs(browser, { savePath });
}

async function text(browser: Browser, selector: string): Promise<string> {
  return (await browser.$(selector).getText()).replace(/\s+/g, " ").trim();
}

async function chooseAndCheck(browser: Browser, file: string): Promise<void> {
  await browser.$("[data-member-file]").addValue(file);
  await browser.$('[data-import-step="mapping"]').waitForExist({ timeout: 30_000, timeoutMsg: "the mapping step did not open" });
  await browser.$("[data-mapping-next]").click();
  await browser.waitUntil(
    () => browser.execute(() => document.querySelector('[data-import-step="preview"]') !== null && document.querySelector("[data-validating]") === null),
    { timeout: 30_000, timeoutMsg: "the rows were not checked" },
  );
}

describe("member import wizard", () => {
  let app: RunningApp;
  let browser: Browser;
  let templatePath: string;

  before(async () => {
    app = await startApp();
    browser = app.browser;
    // The documents folder is where the app may write a file the user picks.
    const folder = join(app.home.home, "라수");
    mkdirSync(folder, { recursive: true });
    templatePath = join(folder, "라수_교인명부_상세템플릿.xlsx");
    await openWizard(browser, templatePath);
  });
  after(async () => {
    await app?.close();
  });

  test("the template is saved where the save dialog points, as a workbook of the two sheets", async () => {
    await browser.$("[data-template-download]").click();
    await browser.$("[data-template-saved]").waitForExist({ timeout: 30_000, timeoutMsg: "the template was not saved" });
    assert.ok(existsSync(templatePath));
    const book = XLSX.read(readFileSync(templatePath), { type: "buffer" });
    assert.deepEqual(book.SheetNames, ["교인명부", "작성 안내"]);
    assert.deepEqual(await nativeDialogs(browser), []);
  });

  test("the template chosen as the member file: 21 columns linked, 4 new rows and the hint row in error, imported", async () => {
    await browser.$("[data-member-file]").addValue(templatePath);
    await browser.$('[data-import-step="mapping"]').waitForExist({ timeout: 30_000 });
    const states = await browser.execute(() => Array.from(document.querySelectorAll("[data-mapping-state]")).map((e) => e.textContent));
    assert.equal(states.length, 21);
    assert.ok(states.every((s) => s === "자동 매칭"), JSON.stringify(states));

    await browser.$("[data-mapping-next]").click();
    await browser.waitUntil(() => browser.execute(() => document.querySelector("[data-import-run]") !== null), { timeout: 30_000 });
    assert.equal(await text(browser, "[data-preview-total]"), "총 5건의 데이터를 검증했습니다.");
    assert.equal(await text(browser, '[data-count="new"]'), "신규 4건");
    assert.equal(await text(browser, '[data-count="error"]'), "오류 1건");

    await browser.$("[data-import-run]").click();
    await browser.$('[data-import-step="complete"]').waitForExist({ timeout: 30_000, timeoutMsg: "the import did not finish" });
    assert.equal(await text(browser, '[data-result="created"] dd'), "4");
    assert.equal(await text(browser, '[data-result="errors"] dd'), "1");
    assert.deepEqual(await nativeDialogs(browser), []);
  });

  test("the imported members are listed in the register", async () => {
    await browser.$("[data-go-people]").click();
    await browser.$("[data-people-page]").waitForExist({ timeout: 30_000 });
    await browser.waitUntil(
      async () => (await browser.execute(() => document.querySelectorAll("[data-member-name]").length)) === 4,
      { timeout: 30_000, timeoutMsg: "the four members were not listed" },
    );
    const names = await browser.execute(() => Array.from(document.querySelectorAll("[data-member-name]")).map((r) => r.getAttribute("data-member-name")));
    assert.deepEqual([...names].sort(), [...EXAMPLES].sort());
  });

  test("the same file again: every example is a duplicate; skipped, nothing is left to import", async () => {
    await openWizard(browser, templatePath);
    await chooseAndCheck(browser, templatePath);
    assert.equal(await text(browser, '[data-count="new"]'), "신규 0건");
    assert.equal(await text(browser, '[data-count="duplicate"]'), "중복 4건");
    await browser.$("[data-skip-all]").click();
    await browser.waitUntil(async () => (await text(browser, '[data-count="duplicate"]')) === "중복 4건 (스킵 4)", {
      timeout: 10_000,
      timeoutMsg: "the duplicates were not skipped",
    });
    const statuses = await browser.execute(() => Array.from(document.querySelectorAll("[data-preview-row]")).map((r) => r.getAttribute("data-status")));
    assert.deepEqual(statuses, ["error", "skip", "skip", "skip", "skip"]);
    assert.equal(await browser.$("[data-import-run]").isEnabled(), false);
  });

  test("a PDF and workbooks that unpack into a huge sheet are refused, the page answering", async () => {
    const folder = join(app.home.home, "라수");
    const files: Array<[string, Buffer]> = [
      ["명부.pdf", Buffer.from("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n")],
      ["한칸.xlsx", await workbook(oneCell(100 * MB))],
      ["이백만행.xlsx", await workbook(rows(2_000_000))],
    ];
    await openWizard(browser, templatePath);
    for (const [name, bytes] of files) {
      const path = join(folder, name);
      writeFileSync(path, bytes);
      const before = (await nativeDialogs(browser)).length;
      await browser.$("[data-member-file]").addValue(path);
      await browser.waitUntil(async () => (await nativeDialogs(browser)).length > before, { timeout: 10_000, timeoutMsg: `no message for ${name}` });
      const message = (await nativeDialogs(browser))[before];
      assert.ok(message.startsWith("엑셀 파싱 중 오류가 발생했습니다."), `${name}: ${message}`);
      assert.equal(await browser.$('[data-import-step="upload"]').isExisting(), true, name);
      // The page still answers, and the button is free for the next file.
      await browser.waitUntil(() => browser.$("[data-choose-file]").isEnabled(), { timeout: 5_000, timeoutMsg: "the file button stayed busy" });
    }
  });
});
