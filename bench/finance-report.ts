// Financial report timings in the real app (not a test: it prints figures only).
//
//   cd web && xvfb-run -a -s "-screen 0 1600x1000x24" node --import tsx ../bench/finance-report.ts [runs]
//
// On a generated year of 100,000 gifts (six kinds, 5% pending) and 20,000
// expenses (the ten departments, some items, 5% pending), dated this year
// up to today, with a budget line per department, it measures inside the
// page:
//   - open: from the navigation's start to the first frame painted
//     with the year's figures (the grouped reads of gifts and expenses, the
//     saved report list and the build of the report);
//   - refresh: from "자료 새로고침" to the frame painted with the figures
//     rebuilt (the grouped reads and the report's build, without the page load);
//   - generate: from "보고서 생성" to the frame painted with the saved
//     report and its status (the HTML built, the document and its audit row
//     written in one transaction and read back; the print dialog is held);
//   - print: from "보고서 생성" to the printed document handed to the shell
//     (built after the saved report is painted; the shell's print is held);
//   - period change: from "월별" to the frame painted with the month's figures.
import { openPage, startApp, type Browser } from "../web/tests/e2e/support/app";
import { holdPrint } from "../web/tests/e2e/support/page";
import { sql } from "../web/tests/e2e/support/sql";
import { stats, timed } from "./timing";

const RUNS = Number(process.argv[2] ?? 5);
const GIFTS = 100_000;
const EXPENSES = 20_000;


async function seed(browser: Browser): Promise<void> {
  const now = new Date();
  const year = now.getFullYear();
  // Days since 1 January that have passed, so every generated date is within the year's report.
  const days = Math.max(1, Math.floor((now.getTime() - new Date(year, 0, 1).getTime()) / 86_400_000));
  const kinds = ["주일헌금", "십일조", "감사헌금", "건축헌금", "선교헌금", "절기헌금"];
  const kindCase = kinds.map((k, i) => `WHEN ${i} THEN '${k}'`).join(" ");
  await sql(
    browser,
    `INSERT INTO giving_transactions (id, tenant_id, amount, currency, payment_method, purpose, status, transaction_date)
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${GIFTS})
     SELECT 'g' || i, 'local', 1000 * (1 + (i * 7919) % 500), 'KRW', '현금', CASE i % ${kinds.length} ${kindCase} END,
            CASE WHEN i % 20 = 0 THEN 'pending' ELSE 'completed' END, date('${year}-01-01', '+' || (i % ${days}) || ' days') FROM n`,
    [],
  );
  const departments = ["서무부", "친교부", "전도부", "교육부", "관리부", "음악부", "봉사부", "차량부", "경조부", "재정부"];
  const deptCase = departments.map((d, i) => `WHEN ${i} THEN '${d}'`).join(" ");
  await sql(
    browser,
    `INSERT INTO expenses (id, tenant_id, category, sub_category, amount, payment_method, payment_date, status)
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${EXPENSES})
     SELECT 'e' || i, 'local', CASE i % 10 ${deptCase} END, CASE WHEN i % 3 = 0 THEN NULL ELSE '소모품비' END,
            1000 * (1 + (i * 104729) % 300), '현금', date('${year}-01-01', '+' || (i % ${days}) || ' days'),
            CASE WHEN i % 20 = 0 THEN 'pending' ELSE 'completed' END FROM n`,
    [],
  );
  for (const [i, d] of departments.entries()) {
    await sql(
      browser,
      "INSERT INTO budgets (id, tenant_id, fiscal_year, type, category, sub_category, planned_amount) VALUES (?, 'local', ?, 'expense', ?, NULL, ?)",
      [`b${i}`, year, d, 30_000_000],
    );
  }
}


async function main(): Promise<void> {
  const app = await startApp();
  const { browser } = app;
  try {
    await openPage(browser, "/dashboard/finance?tab=budget");
    await browser.$("[data-budget-tab]").waitForExist({ timeout: 30_000 });
    await browser.pause(1500);
    const t = Date.now();
    await seed(browser);
    console.log(`fixture: ${GIFTS} gifts and ${EXPENSES} expenses in ${Date.now() - t} ms`);
    const open: number[] = [];
    const generate: number[] = [];
    const period: number[] = [];
    const refresh: number[] = [];
    const printed: number[] = [];
    for (let r = 0; r < RUNS; r += 1) {
      await openPage(browser, "/dashboard/finance?tab=reports");
      open.push(
        await browser.executeAsync((done: (ms: number) => void) => {
          const ready = () => (document.querySelector('[data-report-card="income"] [data-amount]')?.getAttribute("data-amount") ?? "0") !== "0";
          const wait = () => {
            if (ready()) requestAnimationFrame(() => setTimeout(() => done(performance.now()), 0));
            else requestAnimationFrame(wait);
          };
          wait();
        }),
      );
      await browser.pause(500);
      refresh.push(
        await timed(
          browser,
          `document.querySelector('[data-refresh-report]').click()`,
          `document.querySelector('[data-refresh-report]')?.disabled === false && document.querySelector('[data-report-card="income"]') !== null`,
        ),
      );
      // Hold the shell's print: its dialog would wait for a person.
      await holdPrint(browser);
      generate.push(
        await timed(
          browser,
          `window.__t0 = performance.now(); document.querySelector('[data-generate-report]').click()`,
          `document.querySelector('[data-report-status]') !== null && document.querySelector('#financial-report-print h1') !== null`,
        ),
      );
      printed.push(
        await browser.executeAsync((done: (ms: number) => void) => {
          const w = window as unknown as { __t0: number; __heldAt?: number };
          const wait = () => {
            if (w.__heldAt !== undefined) done(w.__heldAt - w.__t0);
            else requestAnimationFrame(wait);
          };
          wait();
        }),
      );
      period.push(
        await timed(
          browser,
          `document.querySelector('[data-period="month"]').click()`,
          `/^\\d{4}년 \\d{1,2}월/.test(document.querySelector('[data-period-line]')?.textContent ?? '')`,
        ),
      );
    }
    const status = await browser.$("[data-report-status]").getText();
    console.log(`last status: ${status}`);
    console.log(`reports tab open (navigation start → year's figures painted): ${stats(open)}`);
    console.log(`refresh (자료 새로고침 → grouped reads, report rebuilt and painted): ${stats(refresh)}`);
    console.log(`generate (보고서 생성 → saved report shown): ${stats(generate)}`);
    console.log(`generate to print (보고서 생성 → the report's document handed to the shell): ${stats(printed)}`);
    console.log(`period change (월별 → month's figures painted): ${stats(period)}`);
  } finally {
    await app.close();
  }
}

void main();
