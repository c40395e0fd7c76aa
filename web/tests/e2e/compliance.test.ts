// The compliance page in the real app: the legacy browser marks move into the
// database once, the church profile chooses the checklist, an upload marks
// its requirement complete, and marks outlive a reload.
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { pdfPages, textInsideMargins } from "./support/pdf";
import { openPage, openUncovered, printedFiles, startApp, type Browser, type RunningApp } from "./support/app";
import { setField } from "./support/page";
import { select, sql } from "./support/sql";

const PAGE = "[data-compliance-page]";
const PROFILE = {
  tenant_id: "local",
  church_name: "새빛교회",
  denomination: "pck_tonghap",
  organization_type: "organized",
  has_elders: true,
  member_count: 120,
};

async function openCompliance(browser: Browser): Promise<void> {
  await openUncovered(browser, "/dashboard/compliance", PAGE);
}

function item(browser: Browser, key: string) {
  return browser.$(`[data-compliance-item="${key}"]`);
}

async function waitStatus(browser: Browser, key: string, status: "complete" | "open"): Promise<void> {
  await browser.waitUntil(async () => (await item(browser, key).getAttribute("data-status")) === status, {
    timeout: 20_000,
    timeoutMsg: `${key} did not become ${status}`,
  });
}

async function count(browser: Browser, key: string): Promise<string> {
  return (await browser.$(`[data-count="${key}"]`).getText()).replace(/\s+/g, "");
}

describe("compliance page", () => {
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

  test("without a profile the page asks for one; the legacy marks move into the database", async () => {
    await browser.execute(() => {
      localStorage.removeItem("rasu_church_profile");
      localStorage.setItem("rasu_compliance_statuses", JSON.stringify({ stats_annual: "complete", x: "done" }));
    });
    await openCompliance(browser);
    await browser.$("[data-compliance-no-profile]").waitForExist({ timeout: 20_000 });
    assert.match(await browser.$("[data-compliance-no-profile]").getText(), /교회 프로필을 먼저 설정해주세요/);
    await browser.waitUntil(() => browser.execute(() => localStorage.getItem("rasu_compliance_statuses") === null), {
      timeout: 20_000,
      timeoutMsg: "the legacy key was not moved",
    });
  });

  test("the profile chooses the list; an upload marks its item complete, kept across a reload", async () => {
    await browser.execute((p: string) => localStorage.setItem("rasu_church_profile", p), JSON.stringify(PROFILE));
    await openCompliance(browser);
    await browser.$("[data-compliance-checklist]").waitForExist({ timeout: 20_000 });
    assert.equal((await browser.$$("[data-compliance-item]")).length, 17);
    const bar = await browser.$("[data-compliance-profile]").getText();
    assert.match(bar, /새빛교회/);
    assert.match(bar, /대한예수교장로회 통합/);
    assert.match(bar, /노회 검사 4월/);
    assert.match(await browser.$("[data-compliance-due]").getText(), /^노회 검사 /);
    // moved from the legacy key
    await waitStatus(browser, "stats_annual", "complete");
    assert.equal(await count(browser, "complete"), "완료1건");

    const source = join(app.home.root, "compliance-upload");
    mkdirSync(source, { recursive: true });
    writeFileSync(join(source, "세례교인 명부.txt"), "세례교인 명부");
    await item(browser, "register_baptized").$("[data-compliance-upload]").click();
    await browser.$("[data-upload-dialog]").waitForExist();
    assert.equal(await browser.$("#upload-category").getValue(), "교적 명부");
    await browser.$("[data-upload-input]").addValue(join(source, "세례교인 명부.txt"));
    await browser.waitUntil(async () => (await browser.$$("[data-upload-files] li").length) === 1);
    await browser.$("[data-upload-submit]").click();
    await waitStatus(browser, "register_baptized", "complete");
    assert.equal(await browser.$("[data-upload-dialog]").isExisting(), false);
    assert.equal(await count(browser, "complete"), "완료2건");

    await browser.refresh();
    await openCompliance(browser);
    await waitStatus(browser, "register_baptized", "complete");
    await waitStatus(browser, "stats_annual", "complete");
    assert.equal(await browser.$("[data-compliance-error]").isExisting(), false);
  });

  test("되돌리기 sets an item back; another year has its own marks", async () => {
    await item(browser, "stats_annual").$("[data-compliance-revert]").click();
    await waitStatus(browser, "stats_annual", "open");
    const next = String(new Date().getFullYear() + 1);
    await browser.$("[data-compliance-year]").selectByAttribute("value", next);
    await waitStatus(browser, "register_baptized", "open");
    await browser.refresh();
    await openCompliance(browser);
    await waitStatus(browser, "register_baptized", "complete");
    await waitStatus(browser, "stats_annual", "open");
  });

  test("the baptised register is generated with member text as text, stored and marked", async () => {
    const hostile = "<img src=x onerror=alert(1)>";
    await sql(browser, "INSERT INTO people (tenant_id, name, gender, birth_date, baptism_date) VALUES ('local', ?, 'M', '1990-01-01', '2024-03-15')", [hostile]);
    // Enough members for several printed sheets.
    const many = Array.from({ length: 80 }, (_, i) => [`교인${i}`, `2000-01-${String((i % 28) + 1).padStart(2, "0")}`]);
    await sql(browser, `INSERT INTO people (tenant_id, name, gender, baptism_date) VALUES ${many.map(() => "('local', ?, 'F', ?)").join(", ")}`, many.flat());
    await item(browser, "register_baptized").$("[data-compliance-revert]").click();
    await waitStatus(browser, "register_baptized", "open");
    await item(browser, "register_baptized").$("[data-compliance-generate]").click();
    const body = await browser.$("[data-generator-body]");
    await browser.waitUntil(async () => (await body.getText()).includes("세례교인(입교인) 명부"), {
      timeout: 20_000,
      timeoutMsg: "the register was not built",
    });
    const text = await body.getText();
    assert.ok(text.includes(hostile), "the hostile name prints as text");
    assert.ok(text.includes("1990. 1. 1.") && text.includes("2024. 3. 15."));
    assert.equal(await browser.execute(() => document.querySelectorAll("#print-area img").length), 0);
    // The register's tables lie in the flow of its dialog, none drawn over another.
    const placed = await browser.execute(() => {
      const dialog = document.querySelector("[data-document-generator] [role=dialog]")!.getBoundingClientRect();
      return Array.from(document.querySelectorAll("#print-area table")).map((t) => {
        const r = t.getBoundingClientRect();
        return { position: getComputedStyle(t).position, left: r.left - dialog.left, right: dialog.right - r.right, top: r.top - dialog.top };
      });
    });
    assert.ok(placed.length >= 1);
    for (const t of placed) {
      assert.equal(t.position, "static");
      assert.ok(t.left >= 0 && t.right >= 0 && t.top >= 0, `a table outside its dialog: ${JSON.stringify(t)}`);
    }
    const line = await browser.$("[data-generator-line]").getText();
    const docNumber = line.split(" · ").pop() ?? "";
    assert.match(docNumber, /^새빛-\d{4}-R-BAPTIZED-\d{4}$/);

    // The document goes to the shell, which prints it in a web view of its
    // own (to a PDF file under the tests); the page's frame is not used.
    await browser.execute(() => {
      const internals = (window as unknown as { __RASU_INTERNALS__: { invoke: (c: string, a?: Record<string, unknown>) => Promise<unknown> } })
        .__RASU_INTERNALS__;
      const through = internals.invoke.bind(internals);
      const w = window as unknown as { __printed?: string; __printAnswer?: unknown };
      internals.invoke = (c, a) => {
        if (c !== "plugin:webview|print_document") return through(c, a);
        w.__printed = String(a?.html ?? "");
        return through(c, a).then((answer) => (w.__printAnswer = answer));
      };
    });
    await browser.$("[data-generator-print]").click();
    await browser.waitUntil(() => browser.execute(() => (window as unknown as { __printAnswer?: unknown }).__printAnswer !== undefined), {
      timeout: 60_000,
      timeoutMsg: "the print did not finish",
    });
    assert.equal(await browser.execute(() => (window as unknown as { __printAnswer?: unknown }).__printAnswer), "printed");
    assert.equal(await browser.execute(() => document.getElementById("__print_frame__")), null);
    const printed = await browser.execute(() => (window as unknown as { __printed: string }).__printed);
    assert.match(printed, /@page \{ size: A4; margin: 15mm; \}/);
    assert.match(printed, /세례교인\(입교인\) 명부/);
    assert.ok(printed.includes("&lt;img src=x onerror=alert(1)&gt;"));
    assert.doesNotMatch(printed, /<img/i);
    const pdfs = printedFiles(app.home);
    assert.equal(pdfs.length, 1);
    const pdf = readFileSync(pdfs[0], "latin1");
    assert.ok(pdf.startsWith("%PDF-"));
    const sizes = [...pdf.matchAll(/\/MediaBox\s*\[\s*0 0 ([\d.]+) ([\d.]+)\s*\]/g)].map((m) => [Math.round(Number(m[1])), Math.round(Number(m[2]))]);
    assert.ok(sizes.length >= 2, `the register fills several sheets, not the first alone (${sizes.length})`);
    for (const size of sizes) assert.deepEqual(size, [595, 842], "every page is A4");
    // Nothing is cut off: the words of every sheet keep the 15 mm margins.
    const pages = pdfPages(pdfs[0]);
    assert.equal(pages.length, sizes.length);
    assert.equal(textInsideMargins(pages, 15), null);

    await browser.$("[data-generator-save]").click();
    await browser.$("[data-generator-saved]").waitForExist({ timeout: 20_000 });
    await waitStatus(browser, "register_baptized", "complete");
    const rows = await select(
      browser,
      "SELECT d.category, d.content, a.action FROM local_documents d JOIN document_audit_logs a ON a.document_id = d.id WHERE d.local_path = ?",
      [`auto-generated/register_baptized/${docNumber}`],
    );
    assert.equal(rows.length, 1);
    assert.equal(rows[0].category, "교적 명부");
    assert.equal(rows[0].action, "AUTO_GENERATE");
    assert.ok(String(rows[0].content).startsWith("<style>"));
    assert.ok(String(rows[0].content).includes("&lt;img src=x onerror=alert(1)&gt;"));
    await browser.$('[data-document-generator] button[aria-label="닫기"]').click();
    assert.equal(await browser.$("[data-document-generator]").isExisting(), false);
  });

  test("the profile dialog switches the denomination, its body names and its list at once", async () => {
    await browser.$("[data-compliance-profile] [data-open-profile]").click();
    await browser.$("[data-church-profile-dialog]").waitForExist();
    await setField(browser, "[data-profile-denomination]", "kehc");
    await browser.$("[data-profile-save]").click();
    await browser.waitUntil(async () => /지방회 검사/.test(await browser.$("[data-compliance-profile]").getText()), {
      timeoutMsg: "the bar did not follow the new denomination",
    });
    assert.match(await browser.$("[data-compliance-due]").getText(), /^지방회 검사 /);
    assert.ok(await browser.$('a[aria-label="교단 공식 행정서식 다운로드 (새 창)"]').isExisting());
    assert.equal((await browser.$$("[data-compliance-item]")).length, 11);
    assert.ok(await item(browser, "finance_audit").isExisting());
    const stored = await browser.execute(() => JSON.parse(localStorage.getItem("rasu_church_profile") ?? "{}"));
    assert.equal(stored.denomination, "kehc");
    assert.equal(stored.church_name, "새빛교회");

    await browser.$("[data-compliance-profile] [data-open-profile]").click();
    await setField(browser, "[data-profile-name]", "   ");
    assert.equal(await browser.$("[data-profile-save]").isEnabled(), false, "a blank name cannot be saved");
    await setField(browser, "[data-profile-name]", "새빛교회");
    await setField(browser, "[data-profile-denomination]", "pck_hapdong");
    await browser.$("[data-profile-save]").click();
    await browser.waitUntil(async () => await item(browser, "register_catechumen").isExisting(), {
      timeoutMsg: "the list did not follow the new denomination",
    });
    assert.equal(await browser.$('a[aria-label="교단 공식 행정서식 다운로드 (새 창)"]').isExisting(), false);
  });
});
