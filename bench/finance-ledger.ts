// Ledger timings in the real app (not a test: it prints figures only).
//
//   cd web && xvfb-run -a -s "-screen 0 1600x1000x24" node --import tsx ../bench/finance-ledger.ts [runs]
//
// On a generated year of 100,000 gifts from 5,000 donors (this year, spread
// evenly over the twelve months, about 8,300 a month) it measures inside the
// page:
//   - open: from choosing "전체 내역" to the first frame painted with the
//     month's rows and cards (the month is read with one ranged query);
//   - month change: from "이전 달" to the first frame painted with that
//     month's rows;
//   - filter: from a kind chip to the next painted frame;
//   - grid paste: 500 tab-separated lines pasted into the weekly grid, to
//     the frame painted with all of them in the grid (a long grid draws the
//     lines in view);
//   - grid save: "입력 중 500줄 저장" (one write transaction) to every line
//     counted and painted as "저장됨".
import { openPage, startApp, type Browser } from "../web/tests/e2e/support/app";
import { sql } from "../web/tests/e2e/support/sql";
import { stats, timed } from "./timing";

const RUNS = Number(process.argv[2] ?? 5);
const GIFTS = 100_000;
const DONORS = 5_000;


async function seed(browser: Browser): Promise<void> {
  const year = new Date().getFullYear();
  await sql(
    browser,
    `INSERT INTO people (id, tenant_id, name, phone, created_at, updated_at)
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${DONORS})
     SELECT 'p' || i, 'local', '교인' || i, '010-' || printf('%04d', i % 10000) || '-' || printf('%04d', i), datetime('now'), datetime('now') FROM n`,
    [],
  );
  const kinds = ["주일헌금", "십일조", "감사헌금", "건축헌금", "선교헌금", "절기헌금"];
  const kindCase = kinds.map((k, i) => `WHEN ${i} THEN '${k}'`).join(" ");
  await sql(
    browser,
    `INSERT INTO giving_transactions (id, tenant_id, person_id, amount, currency, payment_method, purpose, status, transaction_date)
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${GIFTS})
     SELECT 'g' || i, 'local', 'p' || (1 + i % ${DONORS}), 1000 * (1 + (i * 7919) % 500), 'KRW', '현금',
            CASE (i / 12) % ${kinds.length} ${kindCase} END, 'completed',
            printf('${year}-%02d-%02d', 1 + i % 12, 1 + (i / 12) % 28) FROM n`,
    [],
  );
}


async function main(): Promise<void> {
  const app = await startApp();
  const { browser } = app;
  try {
    await openPage(browser, "/dashboard/finance");
    await browser.$("[data-finance-page]").waitForExist({ timeout: 30_000 });
    const t = Date.now();
    await seed(browser);
    console.log(`fixture: ${GIFTS} gifts from ${DONORS} donors in ${Date.now() - t} ms`);
    const open: number[] = [];
    const month: number[] = [];
    const filter: number[] = [];
    const paste: number[] = [];
    const save: number[] = [];
    for (let r = 0; r < RUNS; r += 1) {
      await openPage(browser, "/dashboard/finance?tab=transactions");
      await browser.$("[data-weekly-grid]").waitForExist({ timeout: 30_000 });
      // Let the grid's own first load (this Sunday's lines, the member list) settle.
      await browser.pause(1500);
      open.push(
        await timed(
          browser,
          `document.querySelector('[data-view-tab="ledger"]').click()`,
          `document.querySelector('[data-ledger-view] [data-ledger-row]') !== null && (document.querySelector('[data-month-card="total"] [data-amount]')?.getAttribute('data-amount') ?? '0') !== '0'`,
        ),
      );
      const current = (await browser.$("[data-ledger-view]").getAttribute("data-month")) ?? "";
      const [y, m] = current.split("-").map(Number);
      const prev = new Date(y, m - 2, 1);
      const prevKey = `${prev.getFullYear()}-${String(prev.getMonth() + 1).padStart(2, "0")}`;
      month.push(
        await timed(
          browser,
          `document.querySelector('button[aria-label="이전 달"]').click()`,
          `(() => { const rows = document.querySelectorAll('[data-ledger-row]'); return rows.length > 0 && Array.from(rows).every((r) => r.textContent.startsWith('${prevKey}')); })()`,
        ),
      );
      filter.push(
        await timed(
          browser,
          `Array.from(document.querySelectorAll('[role="group"][aria-label="헌금 종류"] button')).find((b) => b.textContent.startsWith('십일조')).click()`,
          `Array.from(document.querySelectorAll('[role="group"][aria-label="헌금 종류"] button')).some((b) => b.textContent.startsWith('십일조') && b.getAttribute('aria-pressed') === 'true')`,
        ),
      );
    }
    console.log(`ledger open (전체 내역 → month painted): ${stats(open)}`);
    console.log(`month change (이전 달 → painted): ${stats(month)}`);
    console.log(`kind filter (chip → painted): ${stats(filter)}`);
    for (let r = 0; r < RUNS; r += 1) {
      await openPage(browser, `/dashboard/finance?tab=transactions`);
      await browser.$("[data-weekly-grid]").waitForExist({ timeout: 30_000 });
      // The grid is in the prerendered page: let it come alive and load this Sunday first.
      await browser.pause(1500);
      // A week of its own per run, so every run pastes into an empty grid.
      await browser.execute((weeks: number) => {
        const input = document.querySelector("[data-grid-date]") as HTMLInputElement;
        const d = new Date(2030, 0, 6 + 7 * weeks);
        const iso = `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
        Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(input, iso);
        input.dispatchEvent(new Event("input", { bubbles: true }));
      }, r);
      await browser.waitUntil(async () => ((await browser.$("[data-weekly-grid]").getAttribute("data-date")) ?? "").startsWith("2030"), { timeout: 10_000 });
      await browser.waitUntil(async () => !(await browser.$('[data-weekly-grid] [role="status"]').isExisting()), { timeout: 10_000 });
      await browser.$('[data-cell="0:name"]').click();
      paste.push(
        await timed(
          browser,
          `const lines = Array.from({ length: 500 }, (_, i) => '무기명\\t십일조\\t현금\\t' + (1000 + i)).join('\\n');
           const data = new DataTransfer(); data.setData('text/plain', lines);
           document.querySelector('[data-cell="0:name"]').dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));`,
          `document.querySelector('[data-weekly-grid]').getAttribute('data-grid-lines') === '501' && document.querySelector('[data-grid-line="20"]') !== null`,
        ),
      );
      save.push(
        await timed(
          browser,
          `document.querySelector('[data-save-unsaved]').click()`,
          `document.querySelector('[data-weekly-grid]').getAttribute('data-grid-saved') === '500' && document.querySelector('[data-grid-line="0"]').getAttribute('data-status') === '저장됨'`,
        ),
      );
    }
    console.log(`grid paste of 500 lines (paste → painted): ${stats(paste)}`);
    console.log(`grid save of 500 lines (button → all painted saved): ${stats(save)}`);
  } finally {
    await app.close();
  }
}

void main();
