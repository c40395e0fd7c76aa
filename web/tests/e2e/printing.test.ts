// Printed documents on paper, in one app life: each document's own print
// button hands it to the shell, which prints it (to a PDF file under the
// tests); each PDF is read back for its paper, its number of sheets and
// where its words lie. A document that overflows its paper shows here as
// words past the margin (or past the edge), a blank extra sheet as one
// page too many, and a landscape print on portrait paper as the wrong size.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { after, before, describe, test } from "node:test";

import { openPage, printedFiles, startApp, waitUncovered, type Browser, type RunningApp } from "./support/app";
import { answerNativeDialogs, nativeDialogs, printAnswers, recordPrints } from "./support/page";
import { pdfPages, pdfText, textInsideMargins } from "./support/pdf";
import { sql } from "./support/sql";

const A4 = { portrait: [595, 842], landscape: [842, 595] } as const;
const YEAR = new Date().getFullYear();
// Long words without a break point, where a narrow cell or a wide sheet
// would push text off the paper.
const LONG_ADDRESS = "서울특별시 종로구 세종대로 209 정부서울청사별관 3층 새빛교회교육관 대강당 옆 사무실 (세종로, 광화문빌딩)";
const PROFILE = {
  tenant_id: "local",
  church_name: "새빛교회",
  denomination: "pck_tonghap",
  organization_type: "organized",
  has_elders: true,
  member_count: 120,
  unique_number: "123-82-00000",
  pastor_name: "박목사",
  church_address: LONG_ADDRESS,
  church_phone: "02-123-4567",
};

interface PrintCase {
  name: string;
  paper: keyof typeof A4;
  /** Sheets printed: exactly so many, or at least so many where the length follows the data. */
  pages: number | { atLeast: number };
  /** The margin the words keep on every side, in mm: the paper's, or a sheet's own padding where the paper has none. */
  marginMm: number;
  /** Texts the PDF holds (white space left out), the document's last words among them where it must fit one sheet. */
  shows: string[];
  /** Opens the document and presses its print button. */
  print: (browser: Browser) => Promise<void>;
}

async function printReceipt(browser: Browser): Promise<void> {
  await openPage(browser, "/dashboard/finance?tab=receipts");
  await browser.$('[data-receipts-tab][data-ready="true"]').waitForExist({ timeout: 30_000 });
  await recordPrints(browser);
  await browser.$("[data-receipt-search]").setValue("김영수");
  await browser.$('[data-receipt-hit="pr1"]').click();
  await browser.$('[data-receipt-selected="pr1"]').waitForExist({ timeout: 10_000 });
  if (!(await browser.$('[data-receipt-state="issued"]').isExisting())) {
    await browser.$('[data-receipt-action="ISSUED"]').click();
    await browser.$('[data-receipt-state="issued"]').waitForExist({ timeout: 10_000 });
  }
  await browser.$("[data-resident-number]").setValue("800101-1234567");
  await browser.$("[data-print-receipt]").click();
}

async function printCertificates(browser: Browser): Promise<void> {
  await openPage(browser, "/dashboard/people");
  await browser.$('[data-member-name="김영수"]').waitForExist({ timeout: 30_000 });
  await recordPrints(browser);
  for (const name of ["김영수", "이둘"]) await browser.$(`[data-member-name="${name}"] [data-select-row]`).click();
  await browser.$("[data-certificates-selection]").click();
  await browser.$("[data-certificate-dialog]").waitForExist({ timeout: 10_000 });
  await browser.$("[data-certificate-print]").click();
}

async function printFinancialReport(browser: Browser): Promise<void> {
  await openPage(browser, "/dashboard/finance?tab=reports");
  await waitUncovered(browser, "[data-reports-tab]");
  await browser.$("[data-period-line]").waitForExist({ timeout: 20_000 });
  await recordPrints(browser);
  await browser.$("[data-generate-report]").click();
}

async function printStatistics(browser: Browser): Promise<void> {
  await openPage(browser, "/dashboard/compliance");
  await waitUncovered(browser, "[data-compliance-page]");
  await recordPrints(browser);
  await browser.$('[data-compliance-item="stats_annual"] [data-compliance-generate]').click();
  await browser.$("[data-generator-print]").waitForEnabled({ timeout: 20_000 });
  await browser.$("[data-generator-print]").click();
  // Stored too, for its print from the records.
  await printAnswers(browser, 1);
  await browser.$("[data-generator-save]").click();
  await browser.$("[data-generator-saved]").waitForExist({ timeout: 20_000 });
}

async function printBirthdays(browser: Browser): Promise<void> {
  await openPage(browser, "/dashboard/people?view=birthdays");
  await browser.$("[data-birthday-table]").waitForExist({ timeout: 30_000 });
  await recordPrints(browser);
  await browser.$("[data-birthdays-print]").click();
}

async function printFuneralReport(browser: Browser): Promise<void> {
  await openPage(browser, "/dashboard/documents?person_id=pr3");
  await browser.$('[data-documents-entry="funeral"]').waitForExist({ timeout: 30_000 });
  await browser.$('[data-documents-entry="funeral"]').click();
  await browser.waitUntil(async () => (await browser.$("[data-funeral-selected]").isExisting()) && /박고인/.test(await browser.$("[data-funeral-selected]").getText()), {
    timeout: 20_000,
    timeoutMsg: "the member was not chosen",
  });
  await recordPrints(browser);
  await browser.$("[data-funeral-print]").click();
  // Filed too, for its print from the records.
  await printAnswers(browser, 1);
  await answerNativeDialogs(browser);
  await browser.$("[data-funeral-save]").click();
  await browser.waitUntil(async () => (await nativeDialogs(browser)).length > 0, { timeout: 20_000, timeoutMsg: "the report was not filed" });
}

/** Opens the document stored in `folder` (the one titled `title`, or the only one) on the records page and prints it from its editor. */
function printStored(folder: string, title?: string) {
  const row = title === undefined ? "tr[data-document-title]" : `tr[data-document-title="${title}"]`;
  return async (browser: Browser): Promise<void> => {
    await openPage(browser, "/dashboard/records");
    await waitUncovered(browser, "[data-records-page]");
    await browser.$(`[data-folder="${folder}"]`).click();
    await browser.$(`${row} [data-document-open]`).waitForExist({ timeout: 20_000 });
    await browser.$(`${row} [data-document-open]`).click();
    await browser.$("#doc-edit-area").waitForExist({ timeout: 20_000 });
    await recordPrints(browser);
    await browser.$("button=인쇄").click();
  };
}

// A funeral report as earlier versions filed it: its sheet as tall as an A4
// page for every medium, which within the paper's margin pushed a blank
// second sheet out.
const OLD_FUNERAL_REPORT = {
  id: "pr-old-funeral",
  title: "소천보고서 - 박고인 (이전 판)",
  html: readFileSync(new URL("./fixtures/funeral-report-full-page.html", import.meta.url), "utf8"),
};

async function printOldFuneralReport(browser: Browser): Promise<void> {
  await openPage(browser, "/dashboard/records");
  await waitUncovered(browser, "[data-records-page]");
  const { id, title, html } = OLD_FUNERAL_REPORT;
  await sql(
    browser,
    "INSERT OR REPLACE INTO local_documents (id, tenant_id, title, category, local_path, file_type, file_size, document_type, document_date, retention_period, content) VALUES (?, 'local', ?, '소천보고서', ?, 'text/html', ?, '소천보고서', '2026-11-20', '영구', ?)",
    [id, title, `authored/funeral/${id}`, Buffer.byteLength(html), html],
  );
  await printStored("소천보고서", title)(browser);
}

function printBulletin(design: string) {
  return async (browser: Browser): Promise<void> => {
    await openPage(browser, "/dashboard/bulletin");
    await browser.$('[data-bulletin-editor][data-loading="false"]').waitForExist({ timeout: 30_000 });
    await browser.$("#bulletin-canvas-design").selectByAttribute("value", design);
    await browser.waitUntil(() => browser.execute((d: string) => !!document.querySelector(`#bulletin-print-area .a4-print-container[data-design="${d}"]`), design), {
      timeout: 10_000,
      timeoutMsg: `${design} was not shown`,
    });
    await recordPrints(browser);
    await browser.$("[data-print-button]").click();
  };
}

const CASES: PrintCase[] = [
  {
    name: "a donation receipt fills one A4 sheet and no more, inside its own padding",
    paper: "portrait",
    pages: 1,
    marginMm: 16,
    shows: ["기부금영수증", "김영수", "1,500,000원", "위와같이기부금을영수하였음을증명합니다.", "직인"],
    print: printReceipt,
  },
  { name: "certificates print one A4 sheet each inside 20 mm", paper: "portrait", pages: 2, marginMm: 20, shows: ["교인증명서", "CERT-001", "CERT-002", "담임목사박목사(인)"], print: printCertificates },
  { name: "the month's birthday list keeps 15 mm on A4", paper: "portrait", pages: 1, marginMm: 15, shows: ["생일자명단", "이둘"], print: printBirthdays },
  { name: "the financial report keeps 12 mm on A4", paper: "portrait", pages: { atLeast: 1 }, marginMm: 12, shows: ["재정보고서", "1,500,000원", "집계기준"], print: printFinancialReport },
  { name: "a funeral report fills one A4 sheet inside its own padding", paper: "portrait", pages: 1, marginMm: 18, shows: ["소천보고서", "박고인권사", "교회행정시스템소천보고문서"], print: printFuneralReport },
  { name: "the statistics report keeps 15 mm on every one of its sheets", paper: "portrait", pages: { atLeast: 2 }, marginMm: 15, shows: ["교세통계보고표", "새빛교회"], print: printStatistics },
  // Stored documents printed again from the records: without the editor's padding, on several sheets.
  { name: "the stored statistics report keeps 15 mm on every sheet", paper: "portrait", pages: { atLeast: 2 }, marginMm: 15, shows: ["교세통계보고표"], print: printStored("통계 보고서") },
  { name: "the stored financial report keeps 15 mm on every sheet", paper: "portrait", pages: { atLeast: 1 }, marginMm: 15, shows: ["재정보고서", "집계기준"], print: printStored("재정 서류") },
  { name: "the stored funeral report keeps to one sheet", paper: "portrait", pages: 1, marginMm: 15, shows: ["소천보고서", "교회행정시스템소천보고문서"], print: printStored("소천보고서") },
  {
    name: "a funeral report stored with the old full-page height prints on one sheet",
    paper: "portrait",
    pages: 1,
    marginMm: 15,
    shows: ["소천보고서", "새빛병원장례식장특실2호", "교회행정시스템소천보고문서"],
    print: printOldFuneralReport,
  },
  // One design of each renderer: the table layout, the magazine, the editorial grid, the rounded one set in web fonts the page loads, the sage, the line one, and the one-sheet compact.
  { name: "the table bulletin prints its two A4 landscape sheets", paper: "landscape", pages: 2, marginMm: 0, shows: ["새빛교회", "교회소식"], print: printBulletin("minimal") },
  { name: "the magazine bulletin prints its two A4 landscape sheets", paper: "landscape", pages: 2, marginMm: 0, shows: ["새빛교회", "예배순서"], print: printBulletin("classic-navy") },
  { name: "the editorial bulletin prints its two A4 landscape sheets", paper: "landscape", pages: 2, marginMm: 0, shows: ["새빛교회", "예배순서"], print: printBulletin("modern-minimal") },
  { name: "the rounded bulletin in its web fonts prints both sheets", paper: "landscape", pages: 2, marginMm: 0, shows: ["새빛교회", "예배순서"], print: printBulletin("warm-cream") },
  { name: "the sage bulletin prints its two A4 landscape sheets", paper: "landscape", pages: 2, marginMm: 0, shows: ["새빛교회", "예배순서"], print: printBulletin("sage-nature") },
  { name: "the line bulletin prints its two A4 landscape sheets", paper: "landscape", pages: 2, marginMm: 0, shows: ["새빛교회", "예배순서"], print: printBulletin("mono-line") },
  { name: "the compact bulletin prints one A4 landscape sheet", paper: "landscape", pages: 1, marginMm: 0, shows: ["새빛교회", "헌금안내"], print: printBulletin("compact") },
];

describe("printed documents", () => {
  let app: RunningApp;
  let browser: Browser;

  before(async () => {
    app = await startApp();
    browser = app.browser;
    await openPage(browser, "/dashboard/finance");
    await browser.$("[data-finance-page]").waitForExist({ timeout: 30_000 });
    await sql(
      browser,
      "INSERT INTO people (id, tenant_id, name, phone, address, birth_date, baptism_date, registration_date, role) VALUES ('pr1', 'local', '김영수', '010-2222-3333', ?, '1970-01-02', '1990-04-05', '2001-03-04', '안수집사')",
      [LONG_ADDRESS],
    );
    const month = String(new Date().getMonth() + 1).padStart(2, "0");
    await sql(browser, "INSERT INTO people (id, tenant_id, name, birth_date) VALUES ('pr2', 'local', '이둘', ?)", [`1985-${month}-08`]);
    await sql(browser, "INSERT INTO people (id, tenant_id, name, role, department, small_group, address) VALUES ('pr3', 'local', '박고인', '권사', '장년부', '3구역', ?)", [LONG_ADDRESS]);
    const kinds = ["십일조", "감사헌금", "주일헌금", "선교헌금", "건축헌금"];
    for (const [i, kind] of kinds.entries()) {
      await sql(
        browser,
        "INSERT INTO giving_transactions (tenant_id, person_id, amount, purpose, status, transaction_date) VALUES ('local', 'pr1', ?, ?, 'completed', ?)",
        [100_000 * (i + 1), kind, `${YEAR}-0${i + 1}-10`],
      );
    }
    for (const [i, category] of ["관리부", "선교부", "교육부", "서무부"].entries()) {
      await sql(
        browser,
        "INSERT INTO expenses (tenant_id, category, amount, description, payment_date, status) VALUES ('local', ?, ?, '정기 지출', ?, 'completed')",
        [category, 50_000 * (i + 1), `${YEAR}-0${i + 1}-15`],
      );
    }
    await browser.execute((profile: string) => localStorage.setItem("rasu_church_profile", profile), JSON.stringify(PROFILE));
  });
  after(async () => {
    await app?.close();
  });

  // In the order of the table: the stored documents are the ones printed before.
  for (const c of CASES) {
    test(c.name, async () => {
      const before = printedFiles(app.home).length;
      await c.print(browser);
      assert.deepEqual(await printAnswers(browser, 1), ["printed"]);
      assert.equal(await browser.execute(() => document.getElementById("__print_frame__")), null, "printed by the shell, not in a frame of the page");
      const files = printedFiles(app.home);
      assert.equal(files.length, before + 1, "one PDF");
      const file = files[files.length - 1];
      const pages = pdfPages(file);
      if (typeof c.pages === "number") assert.equal(pages.length, c.pages, "sheets");
      else assert.ok(pages.length >= c.pages.atLeast, `${pages.length} sheets`);
      for (const [i, page] of pages.entries()) {
        assert.deepEqual([Math.round(page.width), Math.round(page.height)], A4[c.paper], `paper of sheet ${i + 1}`);
        assert.ok(page.text, `sheet ${i + 1} is blank`);
      }
      assert.equal(textInsideMargins(pages, c.marginMm), null);
      const text = pdfText(file);
      for (const words of c.shows) assert.ok(text.includes(words), `the PDF lacks ${words}`);
    });
  }
});
