// The documents page in the real app: the list follows the church profile,
// the statistics report is generated inline, stored and its requirement
// marked, and a funeral report is filed with the member marked deceased.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { REQUIREMENT_LISTS } from "../../lib/compliance/catalogue";
import { canGenerate } from "../../lib/compliance/generated";
import { openPage, openUncovered, startApp, type Browser, type RunningApp } from "./support/app";
import { answerNativeDialogs, nativeDialogs, setField } from "./support/page";
import { select, sql } from "./support/sql";

const PAGE = "[data-documents-page]";
const HOSTILE = "<img src=x onerror=alert(1)>";
const PROFILE = { tenant_id: "local", church_name: "새빛교회", denomination: "pck_tonghap", organization_type: "organized" };

async function openDocuments(browser: Browser, query = ""): Promise<void> {
  await openUncovered(browser, `/dashboard/documents${query}`, `${PAGE}:not([aria-busy])`);
  // The native confirmation is accepted and every native message recorded.
  await answerNativeDialogs(browser);
}

describe("documents page", () => {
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

  test("without a profile the page points to the compliance page", async () => {
    await browser.execute(() => localStorage.removeItem("rasu_church_profile"));
    await openDocuments(browser);
    const card = await browser.$("[data-documents-no-profile]");
    assert.match(await card.getText(), /교회 프로필이 설정되지 않았어요/);
    assert.match(String(await card.$("a").getAttribute("href")), /\/dashboard\/compliance$/);
  });

  test("the statistics report is generated inline, stored and its requirement marked", async () => {
    await browser.execute((p: string) => localStorage.setItem("rasu_church_profile", p), JSON.stringify(PROFILE));
    await sql(browser, "INSERT INTO people (tenant_id, name, gender, birth_date, baptism_date, role) VALUES ('local', '김장로', 'M', '1960-01-01', '1980-01-01', '장로')", []);
    await sql(browser, "INSERT INTO giving_transactions (tenant_id, amount, purpose, transaction_date) VALUES ('local', 123456, '십일조', ?)", [
      `${new Date().getFullYear()}-01-05`,
    ]);
    await openDocuments(browser);
    const writable = REQUIREMENT_LISTS.pck_tonghap_organized.filter(canGenerate).length;
    assert.match(await browser.$("[data-documents-count]").getText(), new RegExp(`작성 가능 ${writable + 1}종 · 새빛교회 · 대한예수교장로회 통합`));
    assert.match(await browser.$("[data-documents-panel]").getText(), /왼쪽 목록에서 작성할 서류를 선택해주세요/);

    await browser.$('[data-documents-entry="stats_annual"]').click();
    const body = await browser.$("[data-generator-body]");
    await browser.waitUntil(async () => (await body.getText()).includes("교세 통계보고표"), { timeout: 30_000, timeoutMsg: "the report was not built" });
    assert.ok((await body.getText()).includes("123,456"));
    assert.match(await browser.$("[data-generator-hint]").getText(), /^교적 \d+명 기반 통계$/);
    const docNumber = (await browser.$("[data-generator-line]").getText()).split(" · ").pop() ?? "";
    assert.match(docNumber, /^새빛-\d{4}-S-ANNUAL-\d{4}$/);

    await browser.$("[data-generator-save]").click();
    await browser.waitUntil(async () => /왼쪽 목록에서/.test(await browser.$("[data-documents-panel]").getText()), {
      timeout: 20_000,
      timeoutMsg: "the selection was not cleared after saving",
    });
    const rows = await select(browser, "SELECT category, document_type, content FROM local_documents WHERE local_path = ?", [
      `auto-generated/stats_annual/${docNumber}`,
    ]);
    assert.equal(rows.length, 1);
    assert.equal(rows[0].category, "통계 보고서");
    assert.ok(String(rows[0].content).startsWith("<style>"));
    await browser.waitUntil(
      async () => {
        const meta = await select(browser, "SELECT value FROM _meta WHERE key LIKE '%compliance:v1:statuses'", []);
        const statuses = JSON.parse(String(meta[0]?.value ?? "{}"));
        return statuses[String(new Date().getFullYear())]?.stats_annual === "complete";
      },
      { timeout: 20_000, timeoutMsg: "the requirement was not marked complete" },
    );
  });

  test("a funeral report is filed and the member marked deceased, details kept as text", async () => {
    await sql(browser, "INSERT INTO people (tenant_id, name, role, department, small_group) VALUES ('local', '박고인', '권사', '장년부', '3구역')", []);
    const [{ id }] = await select(browser, "SELECT id FROM people WHERE name = '박고인'", []);
    await browser.$('[data-documents-entry="funeral"]').click();
    await browser.$("[data-funeral-search]").waitForExist();
    await setField(browser, "[data-funeral-search]", "박");
    await browser.pause(500);
    assert.equal(await browser.$("[data-funeral-results]").isExisting(), false, "one character does not search");
    await setField(browser, "[data-funeral-search]", "박고");
    await browser.$('[data-funeral-result="박고인"]').waitForExist({ timeout: 10_000 });
    await browser.$('[data-funeral-result="박고인"]').click();
    await browser.$("[data-funeral-selected]").waitForExist();
    await setField(browser, '[data-funeral-detail="wake_location"]', HOSTILE);
    const sheet = await browser.$("#funeral-report-print");
    assert.ok((await sheet.getText()).includes("박고인 권사"));
    assert.ok((await sheet.getText()).includes(HOSTILE));

    await browser.$("[data-funeral-save]").click();
    await browser.waitUntil(async () => (await nativeDialogs(browser)).includes("문서함의 '소천보고서' 폴더에 저장했습니다."), {
      timeout: 20_000,
      timeoutMsg: "no saved notice",
    });
    const asked = await nativeDialogs(browser);
    assert.ok(asked[0].includes("교적에서 박고인 성도님을 '별세'로 표시할까요?"));
    const people = await select(browser, "SELECT is_deceased FROM people WHERE id = ?", [id]);
    assert.equal(Number(people[0].is_deceased), 1);
    const docs = await select(
      browser,
      "SELECT d.title, d.category, d.content, a.action FROM local_documents d JOIN document_audit_logs a ON a.document_id = d.id WHERE d.category = '소천보고서'",
      [],
    );
    assert.equal(docs.length, 1);
    assert.equal(docs[0].title, "소천보고서 - 박고인");
    assert.equal(docs[0].action, "CREATE");
    assert.ok(String(docs[0].content).includes("&lt;img src=x onerror=alert(1)&gt;"));
    assert.equal(/<img/i.test(String(docs[0].content)), false);
    assert.equal(await browser.execute(() => document.querySelectorAll("#funeral-report-print img").length), 0);

    // The deep link preselects the member; already marked, the report is filed without asking.
    await openDocuments(browser, `?person_id=${id}`);
    await browser.$('[data-documents-entry="funeral"]').click();
    await browser.waitUntil(async () => (await browser.$("[data-funeral-selected]").isExisting()) && /박고인/.test(await browser.$("[data-funeral-selected]").getText()), {
      timeout: 20_000,
      timeoutMsg: "the deep link did not select the member",
    });
    await browser.$("[data-funeral-save]").click();
    await browser.waitUntil(async () => (await nativeDialogs(browser)).length > 0, { timeout: 20_000 });
    assert.deepEqual(await nativeDialogs(browser), ["문서함의 '소천보고서' 폴더에 저장했습니다."]);
    assert.equal((await select(browser, "SELECT id FROM local_documents WHERE category = '소천보고서'", [])).length, 2);
  });
  test("a long register is filled in batches and stored whole", async () => {
    await sql(
      browser,
      "INSERT INTO people (tenant_id, name, baptism_date) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) SELECT 'local', '세례' || i, '2020-01-01' FROM n",
      [],
    );
    const [{ n }] = await select(browser, "SELECT COUNT(*) AS n FROM people WHERE baptism_date IS NOT NULL AND baptism_date <> ''", []);
    await openDocuments(browser);
    await browser.$('[data-documents-entry="register_baptized"]').click();
    const save = await browser.$("[data-generator-save]");
    await save.waitForExist({ timeout: 30_000 });
    // Saving is offered once the register is built, while its rows still go in.
    await browser.waitUntil(() => save.isEnabled(), { timeout: 60_000, timeoutMsg: "the register was never built" });
    await browser.waitUntil(
      async () => (await browser.execute(() => document.querySelectorAll("#print-area tbody tr").length)) === Number(n),
      { timeout: 60_000, timeoutMsg: "the register's rows never all went in" },
    );
    const docNumber = (await browser.$("[data-generator-line]").getText()).split(" · ").pop() ?? "";
    await save.click();
    await browser.waitUntil(async () => /왼쪽 목록에서/.test(await browser.$("[data-documents-panel]").getText()), { timeout: 20_000 });
    const [row] = await select(browser, "SELECT content FROM local_documents WHERE local_path = ?", [`auto-generated/register_baptized/${docNumber}`]);
    assert.equal((String(row.content).match(/<tr>/g) ?? []).length, Number(n) + 1, "every row and the header row are stored");
  });
});
