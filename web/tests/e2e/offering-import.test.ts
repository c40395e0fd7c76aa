// The offering import in the real app: the standard template with its
// eleven example rows (the format hint row deleted, as its guide asks) is
// read in the workbook worker, matched against the members, resolved in the
// review and saved at once; the eleven gifts then show in the ledger.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import * as XLSX from "@e965/xlsx";

import { TEMPLATE_SHEET, buildOfferingTemplate } from "../../lib/finance/offering-template";
import { openPage, startApp, waitForGone, type RunningApp } from "./support/app";
import { answerNativeDialogs, nativeDialogs, setField } from "./support/page";
import { sql } from "./support/sql";

/** The template as the app writes it, with its row 2 (format hints) deleted. */
function filledTemplate(): Buffer {
  const book = XLSX.read(buildOfferingTemplate(XLSX), { type: "array" });
  const rows = XLSX.utils.sheet_to_json<string[]>(book.Sheets[TEMPLATE_SHEET], { header: 1, raw: false });
  rows.splice(1, 1);
  book.Sheets[TEMPLATE_SHEET] = XLSX.utils.aoa_to_sheet(rows);
  return XLSX.write(book, { type: "buffer", bookType: "xlsx" }) as Buffer;
}

describe("offering import", () => {
  let app: RunningApp;
  const folder = mkdtempSync(join(tmpdir(), "rasu-offering-"));
  const file = join(folder, "5월 헌금.xlsx");

  before(async () => {
    writeFileSync(file, filledTemplate());
    app = await startApp();
    const { browser } = app;
    await openPage(browser, "/dashboard/finance?tab=transactions");
    await browser.$("[data-finance-page]").waitForExist({ timeout: 20_000 });
    for (const [id, name, phone] of [
      ["m-1", "김은혜", "010-1234-5678"],
      ["m-2", "이믿음", "010-2345-6789"],
      ["m-3", "이믿음", "010-9999-0000"],
    ]) {
      await sql(browser, "INSERT INTO people (id, tenant_id, name, phone, department, created_at, updated_at) VALUES (?, 'local', ?, ?, '청년부', datetime('now'), datetime('now'))", [
        id,
        name,
        phone,
      ]);
    }
  });
  after(async () => {
    await app?.close();
    rmSync(folder, { recursive: true, force: true });
  });

  test("the template's eleven rows are matched, resolved, saved at once and shown in the ledger", async () => {
    const { browser } = app;
    await answerNativeDialogs(browser);
    await browser.$('[data-view-tab="ledger"]').click();
    await browser.$("[data-ledger-view]").waitForExist({ timeout: 10_000 });
    await browser.$("[data-open-import]").click();
    const start = browser.$("[data-import-start]");
    await start.waitForExist({ timeout: 10_000 });
    assert.match(await start.getText(), /예시 데이터 11건 포함/);

    await browser.$("[data-offering-file]").addValue(file);
    const review = browser.$("[data-import-review]");
    await review.waitForExist({ timeout: 20_000 });
    assert.equal(await review.getAttribute("data-import-review"), "11");
    // 김은혜 twice with her full number; 이믿음 once with it (two namesakes),
    // once with four digits only (a conflict); the other seven unregistered.
    assert.equal(await browser.$("[data-count-valid]").getAttribute("data-count-valid"), "3");
    assert.equal(await browser.$("[data-count-ambiguous]").getAttribute("data-count-ambiguous"), "1");
    assert.equal(await browser.$("[data-count-unmatched]").getAttribute("data-count-unmatched"), "7");
    assert.equal(await browser.$("[data-import-save]").isEnabled(), false);

    await setField(browser, '[data-choose-member="row-7"]', "m-2");
    await browser.$("[data-anonymize-all]").click();
    await browser.$('[data-import-ready="true"]').waitForExist({ timeout: 5_000 });
    assert.equal(await browser.$("[data-count-valid]").getAttribute("data-count-valid"), "11");
    await browser.$("[data-import-save]").click();
    await waitForGone(browser, "[data-offering-import]", 20_000);
    assert.deepEqual(await nativeDialogs(browser), ["헌금 11건 · 지출 0건을 함께 저장했습니다."]);

    await setField(browser, 'input[aria-label="시작일"]', "2026-05-01");
    await setField(browser, 'input[aria-label="종료일"]', "2026-05-31");
    await browser.waitUntil(async () => (await browser.$$("[data-ledger-row]").length) === 11, { timeout: 10_000 });
    assert.equal(await browser.$("[data-visible-total]").getAttribute("data-visible-total"), "2610000");
    const names = await browser.execute(() => [...document.querySelectorAll("[data-donor-name]")].map((n) => n.textContent?.trim() ?? ""));
    assert.equal(names.filter((n) => n.includes("김은혜")).length, 2);
    assert.equal(names.filter((n) => n.includes("이믿음")).length, 2);
  });

  test("the same file again is recognised as already imported and writes nothing", async () => {
    const { browser } = app;
    await browser.$("[data-open-import]").click();
    await browser.$("[data-import-start]").waitForExist({ timeout: 10_000 });
    await browser.$("[data-offering-file]").addValue(file);
    await browser.$("[data-import-review]").waitForExist({ timeout: 20_000 });
    await setField(browser, '[data-choose-member="row-7"]', "m-2");
    await browser.$("[data-anonymize-all]").click();
    await browser.$('[data-import-ready="true"]').waitForExist({ timeout: 5_000 });
    await browser.$("[data-import-save]").click();
    await waitForGone(browser, "[data-offering-import]", 20_000);
    assert.equal((await nativeDialogs(browser)).at(-1), "동일한 가져오기가 이미 완료되어 중복 저장하지 않았습니다.");
    await browser.waitUntil(async () => (await browser.$$("[data-ledger-row]").length) === 11, { timeout: 10_000 });
  });
});
