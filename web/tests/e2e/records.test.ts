// The records page in the real app: files uploaded through the dialog are
// listed with their retention, verified against their integrity hash,
// moved and deleted; stored HTML documents open cleaned of scripts, and
// print without their own print rules.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { openUncovered, startApp, waitForGone, type Browser, type RunningApp } from "./support/app";
import { answerNativeDialogs, heldPrint, holdPrint, nativeDialogs, nextAlert, recordAlerts, setField, setNativeAnswer } from "./support/page";
import { sql } from "./support/sql";

const PAGE = "[data-records-page]";
const DAY_MS = 86_400_000;

function iso(d: Date): string {
  return d.toISOString().slice(0, 10);
}

/** A reference date whose 5-year expiration lies `days` ahead of today (UTC). */
function referenceDateExpiringIn(days: number): { reference: string; expires: string } {
  const expires = new Date(Date.now() + days * DAY_MS);
  const reference = new Date(expires);
  reference.setUTCFullYear(expires.getUTCFullYear() - 5);
  return { reference: iso(reference), expires: iso(expires) };
}

function row(browser: Browser, title: string) {
  return browser.$(`tr[data-document-title="${title}"]`);
}

async function rowTitles(browser: Browser): Promise<string[]> {
  return browser.execute(() =>
    Array.from(document.querySelectorAll("tr[data-document-title]")).map((r) => r.getAttribute("data-document-title") ?? ""),
  );
}

async function rowAction(browser: Browser, title: string, label: string): Promise<void> {
  // The actions show while the pointer is over the row.
  const r = await row(browser, title);
  await r.$("[data-document-open]").moveTo();
  await r.$(`button[aria-label="${label}"]`).click();
}

/** Selects a folder and waits until its list shows exactly `titles` (in any order). */
async function showFolder(browser: Browser, folder: string, titles: string[]): Promise<void> {
  await browser.$(`[data-folder="${folder}"]`).click();
  await browser.waitUntil(async () => (await browser.$("[data-selected-folder]").getText()) === folder);
  const want = [...titles].sort().join("|");
  await browser.waitUntil(async () => (await rowTitles(browser)).sort().join("|") === want, {
    timeout: 20_000,
    timeoutMsg: `${folder} did not list ${want}`,
  });
}

describe("records page", () => {
  let app: RunningApp;
  let browser: Browser;
  let root: string;
  const { reference, expires } = referenceDateExpiringIn(10);

  before(async () => {
    app = await startApp();
    browser = app.browser;
    root = join(app.home.home, "라수");
    // The frame stays inert until its lock settings are read.
    await openUncovered(browser, "/dashboard/records", PAGE);
    await browser.$('[data-folder="재정 서류"]').waitForExist({ timeout: 30_000 });
    await recordAlerts(browser);
  });
  after(async () => {
    await app?.close();
  });

  test("opening the page creates the default folders and lists them after 전체", async () => {
    const folders = await browser.execute(() =>
      Array.from(document.querySelectorAll("[data-folder]")).map((b) => b.getAttribute("data-folder")),
    );
    assert.deepEqual(folders, ["전체", "교적 명부", "소천보고서", "자산 대장", "재정 서류", "통계 보고서", "회의록"]);
    for (const name of folders.slice(1)) assert.ok(existsSync(join(root, name as string)), name as string);
  });

  test("two files uploaded through the dialog are stored and listed with their retention", async () => {
    const source = join(app.home.root, "upload");
    mkdirSync(source, { recursive: true });
    writeFileSync(join(source, "출납부.txt"), "3월 출납");
    writeFileSync(join(source, "영수증 대장.txt"), "영수증 발급 기록");

    await browser.$("[data-open-upload]").click();
    await browser.$("[data-upload-dialog]").waitForExist();
    await setField(browser, "#upload-category", "재정 서류");
    await setField(browser, "#upload-type", "금전출납부");
    await setField(browser, "#upload-date", reference);
    const input = await browser.$("[data-upload-input]");
    await input.addValue(join(source, "출납부.txt"));
    await input.addValue(join(source, "영수증 대장.txt"));
    await browser.waitUntil(async () => (await browser.$$("[data-upload-files] li").length) === 2, {
      timeoutMsg: "the two files were not listed in the dialog",
    });
    assert.equal(await browser.$("[data-retention-note] p").getText(), "보관 주기: 5년");

    await browser.$("[data-upload-submit]").click();
    await waitForGone(browser, "[data-upload-dialog]", 30_000);

    await showFolder(browser, "재정 서류", ["영수증 대장", "출납부"]);
    const retention = await row(browser, "출납부").$("[data-retention]");
    assert.equal(await retention.$("span").getText(), "5년");
    assert.equal(await retention.$("[data-expiry]").getText(), `${expires} 만료`);
    assert.equal(await retention.$("[data-expiry]").getAttribute("data-expiry"), "soon");
    assert.ok(await retention.$("[data-expiry-warning]").isExisting());

    assert.equal(readFileSync(join(root, "재정 서류", "출납부.txt"), "utf8"), "3월 출납");
    assert.equal(readFileSync(join(root, "재정 서류", "영수증 대장.txt"), "utf8"), "영수증 발급 기록");
  });

  test("the integrity check tells a kept file from a changed one", async () => {
    await rowAction(browser, "출납부", "원본 무결성 검증");
    assert.equal(await nextAlert(browser), "무결성 검증 완료: 등록할 때와 파일 내용이 같습니다.");

    writeFileSync(join(root, "재정 서류", "출납부.txt"), "3월 출납 (고침)");
    await rowAction(browser, "출납부", "원본 무결성 검증");
    assert.match(await nextAlert(browser), /^무결성 검증 실패: /);
  });

  test("a moved file goes to the other folder with its row", async () => {
    writeFileSync(join(root, "회의록", "영수증 대장.txt"), "먼저 있던 파일");
    await rowAction(browser, "영수증 대장", "분류(폴더) 이동");
    await browser.$("[data-move-dialog]").waitForExist();
    assert.equal(await browser.$('[data-move-target="재정 서류"]').isEnabled(), false, "the current folder cannot be chosen");
    await browser.$('[data-move-target="회의록"]').click();
    await waitForGone(browser, "[data-move-dialog]", 20_000);

    await browser.waitUntil(async () => (await rowTitles(browser)).join("|") === "출납부", { timeoutMsg: "the moved row stayed" });
    assert.equal(existsSync(join(root, "재정 서류", "영수증 대장.txt")), false);
    assert.equal(readFileSync(join(root, "회의록", "영수증 대장 (1).txt"), "utf8"), "영수증 발급 기록");

    await showFolder(browser, "회의록", ["영수증 대장"]);
    await rowAction(browser, "영수증 대장", "원본 무결성 검증");
    assert.equal(await nextAlert(browser), "무결성 검증 완료: 등록할 때와 파일 내용이 같습니다.");
  });

  test("deleting a document removes its row and keeps its file", async () => {
    await showFolder(browser, "재정 서류", ["출납부"]);
    await rowAction(browser, "출납부", "삭제");
    await browser.waitUntil(async () => {
      try {
        return (await browser.getAlertText()) === "'출납부' 문서 등록을 삭제하시겠습니까?";
      } catch {
        return false;
      }
    });
    await browser.acceptAlert();
    await browser.$("[data-documents-empty]").waitForExist({ timeout: 20_000 });
    assert.ok(existsSync(join(root, "재정 서류", "출납부.txt")));
  });

  test("a stored HTML document opens without its scripts and prints without its own print rules", async () => {
    const content =
      "<style>@media print { body * { visibility: hidden; } #print-area, #print-area * { visibility: visible; } }" +
      ".doc-table { width: 100%; }</style>" +
      '<h2 id="kept">정기 당회록</h2><img src="x" onerror="window.__xss = 1"><script>window.__xss = 2</script>';
    await sql(
      browser,
      "INSERT INTO local_documents (id, tenant_id, title, category, local_path, file_type, file_size, content, created_at) VALUES (?, 'local', ?, '회의록', 'auto-generated/minutes/1', 'text/html', 0, ?, ?)",
      ["html-doc-1", "정기 당회록", content, new Date().toISOString()],
    );
    await showFolder(browser, "회의록", ["영수증 대장", "정기 당회록"]);
    await row(browser, "정기 당회록").$("[data-document-open]").click();
    await browser.$("#doc-edit-area #kept").waitForExist({ timeout: 20_000 });

    const shown = await browser.execute(() => ({
      html: document.getElementById("doc-edit-area")!.innerHTML,
      xss: (window as unknown as { __xss?: number }).__xss ?? null,
    }));
    assert.equal(shown.xss, null);
    assert.doesNotMatch(shown.html, /onerror|<script/i);
    assert.match(shown.html, /doc-table/, "the document's own style sheet stays");

    // The document is read where the shell would print it.
    await holdPrint(browser);
    await browser.$("button=인쇄").click();
    const printed = await heldPrint(browser);
    assert.match(printed, /정기 당회록/);
    assert.doesNotMatch(printed, /#print-area/, "the document's own print rule is left out");
    assert.match(printed, /\.doc-table/, "its other rules stay");
    assert.doesNotMatch(printed, /onerror|<script/i);
    const after = await browser.execute(() => document.getElementById("doc-edit-area")!.innerHTML);
    assert.equal(after, shown.html, "the editor's own content is back after printing");
  });

  test("a register stored with the older table class opens with its tables in the page's flow", async () => {
    const table = (name: string) => `<table class="doc-table fixed"><tr><td>${name}</td></tr></table>`;
    const content = "<style>.doc-table.fixed { table-layout: fixed; }</style>" + table("가") + table("나");
    await sql(
      browser,
      "INSERT INTO local_documents (id, tenant_id, title, category, local_path, file_type, file_size, content, created_at) VALUES (?, 'local', ?, '교적 명부', 'auto-generated/register/1', 'text/html', 0, ?, ?)",
      ["html-doc-2", "옛 세례교인 명부", content, new Date().toISOString()],
    );
    await browser.$("button=목록으로").click();
    await showFolder(browser, "교적 명부", ["옛 세례교인 명부"]);
    await row(browser, "옛 세례교인 명부").$("[data-document-open]").click();
    await browser.$("#doc-edit-area table").waitForExist({ timeout: 20_000 });
    const tables = await browser.execute(() =>
      Array.from(document.querySelectorAll("#doc-edit-area table")).map((t) => ({
        position: getComputedStyle(t).position,
        layout: getComputedStyle(t).tableLayout,
        top: t.getBoundingClientRect().top,
      })),
    );
    assert.deepEqual(tables.map((t) => [t.position, t.layout]), [["static", "fixed"], ["static", "fixed"]]);
    assert.ok(tables[1].top > tables[0].top, "the second table lies below the first");
  });

  test("a new document is written, saved and listed", async () => {
    await browser.$("button=목록으로").click();
    await browser.$("button=새 문서 작성").click();
    await browser.$("[data-document-editor]").waitForExist();
    await setField(browser, "[data-editor-title]", "  수련회 계획  ");
    const area = await browser.$("#doc-edit-area");
    await area.click();
    await browser.keys("여름 수련회");
    await browser.$("[data-editor-save]").click();
    await browser.waitUntil(async () => (await browser.$("[data-editor-status]").getText().catch(() => "")) === "저장되었습니다.", {
      timeoutMsg: "no saved status",
    });
    assert.equal(await browser.$("[data-editor-dirty]").isExisting(), false);
    await browser.$("button=목록으로").click();
    await browser.waitUntil(async () => (await rowTitles(browser)).includes("수련회 계획"));
    const files = readdirSync(join(root, "회의록"));
    assert.ok(!files.some((f) => f.includes("수련회")), "an authored document writes no file");
  });

  test("leaving a typed draft through the menu asks first; no keeps the draft, yes leaves", async () => {
    await answerNativeDialogs(browser);
    await browser.$("button=새 문서 작성").click();
    await browser.$("[data-document-editor]").waitForExist();
    await browser.$("#doc-edit-area").click();
    await browser.keys("보내지 않은 초안");
    const draftText = async () => browser.execute(() => document.getElementById("doc-edit-area")?.textContent ?? "");

    // The rail's home link, the breadcrumb and the profile menu are all frame links.
    await setNativeAnswer(browser, false);
    await browser.$('a[data-area="home"]').click();
    await browser.waitUntil(async () => (await nativeDialogs(browser)).length === 1, { timeoutMsg: "no question asked" });
    assert.deepEqual(await nativeDialogs(browser), ["저장하지 않은 변경사항이 있습니다. 변경사항을 버릴까요?"]);
    // Answered no: the page, the editor and the typed text stay.
    await browser.pause(500);
    assert.match(await browser.getUrl(), /\/dashboard\/records/);
    assert.ok(await browser.$("[data-document-editor]").isExisting());
    assert.match(await draftText(), /보내지 않은 초안/);

    await setNativeAnswer(browser, true);
    await browser.$('a[data-area="home"]').click();
    await browser.waitUntil(async () => !/\/dashboard\/records/.test(await browser.getUrl()), {
      timeout: 20_000,
      timeoutMsg: "yes did not leave the page",
    });
    assert.equal((await nativeDialogs(browser)).length, 2);
  });

  test("a saved document leaves through the menu without a question", async () => {
    await openUncovered(browser, "/dashboard/records", PAGE);
    await answerNativeDialogs(browser);
    await browser.$(`tr[data-document-title="수련회 계획"] [data-document-open]`).waitForExist({ timeout: 20_000 });
    await browser.$(`tr[data-document-title="수련회 계획"] [data-document-open]`).click();
    await browser.$("[data-document-editor]").waitForExist();
    await browser.$('a[data-area="home"]').click();
    await browser.waitUntil(async () => !/\/dashboard\/records/.test(await browser.getUrl()), { timeout: 20_000 });
    assert.deepEqual(await nativeDialogs(browser), []);
  });
});
