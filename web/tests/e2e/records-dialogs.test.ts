// The records page's questions and failures inside the app: "새 분류 추가"
// asks through the page's prompt() (without a driver the app shows its own
// Korean dialog; under WebDriver the driver answers it), and a "폴더 열기"
// that no program can carry out is reported instead of passing in silence.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { before, describe, test } from "node:test";

import { openPage, openedAddresses, waitUncovered, type Browser } from "./support/app";
import { useSharedApp } from "./support/one-app";
import { nextAlert, recordAlerts, takeAlerts } from "./support/page";
import { sql } from "./support/sql";

async function promptText(browser: Browser): Promise<string> {
  let text = "";
  await browser.waitUntil(
    async () => {
      try {
        text = await browser.getAlertText();
        return true;
      } catch {
        return false;
      }
    },
    { timeout: 20_000, timeoutMsg: "no prompt shown" },
  );
  return text;
}

describe("records page dialogs", () => {
  const app = useSharedApp();
  let browser: Browser;
  let root: string;

  before(async () => {
    browser = app().browser;
    root = join(app().home.home, "라수");
    await openPage(browser, "/dashboard/records");
    await browser.$('[data-folder="재정 서류"]').waitForExist({ timeout: 30_000 });
    await waitUncovered(browser, "[data-records-page]");
    // The page's notices are collected instead of shown.
    await recordAlerts(browser);
  });

  test("새 분류 추가 asks for the name and creates the folder typed in, or nothing when cancelled", async () => {
    await browser.$("button*=새 분류 추가").click();
    assert.equal(await promptText(browser), "새로운 분류(폴더) 이름을 입력하세요:");
    await browser.dismissAlert();

    await browser.$("button*=새 분류 추가").click();
    await promptText(browser);
    await browser.sendAlertText("수련회 자료");
    await browser.acceptAlert();
    await browser.$('[data-folder="수련회 자료"]').waitForExist({ timeout: 20_000 });
    assert.ok(existsSync(join(root, "수련회 자료")));
    // One folder, one notice: the cancelled prompt created nothing.
    assert.deepEqual(await takeAlerts(browser), ['"수련회 자료" 폴더가 생성되었습니다.']);
  });

  test("폴더 열기 opens the file's folder, and says so when no program can open it", async () => {
    const folder = join(root, "재정 서류");
    mkdirSync(folder, { recursive: true });
    writeFileSync(join(folder, "출납부.txt"), "3월 출납");
    await sql(
      browser,
      "INSERT INTO local_documents (id, tenant_id, title, category, local_path, file_type, file_size, created_at) VALUES (?, 'local', ?, '재정 서류', ?, 'text/plain', 12, ?)",
      ["file-doc-1", "출납부", join(folder, "출납부.txt"), new Date().toISOString()],
    );
    await browser.$('[data-folder="재정 서류"]').click();
    const row = await browser.$('tr[data-document-title="출납부"]');
    await row.waitForExist({ timeout: 20_000 });
    const openFolder = async () => {
      await row.$("[data-document-open]").moveTo();
      await row.$('button[aria-label="파일이 있는 폴더 열기"]').click();
    };

    await openFolder();
    await browser.waitUntil(async () => openedAddresses(app().home).includes(folder), {
      timeout: 20_000,
      timeoutMsg: "the folder was not handed to the opener",
    });
    assert.deepEqual(await takeAlerts(browser), []);

    // As xdg-open does when no program can show folders; the shared app's
    // opener is put back afterwards.
    const opener = join(app().home.openerDir, "xdg-open");
    const working = readFileSync(opener, "utf8");
    writeFileSync(opener, "#!/bin/sh\nexit 3\n");
    try {
      await openFolder();
      const notice = await nextAlert(browser);
      assert.match(notice, /^파일을 여는 중 오류가 발생했습니다\.\n/);
      assert.match(notice, /xdg-open 종료 코드 3/);
    } finally {
      writeFileSync(opener, working);
    }
  });
});
