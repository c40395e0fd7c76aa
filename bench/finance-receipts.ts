// Receipt tab timings in the real app (not a test: it prints figures only).
//
//   cd web && xvfb-run -a -s "-screen 0 1600x1000x24" node --import tsx ../bench/finance-receipts.ts [runs]
//
// On a generated year of 100,000 gifts from 5,000 donors (this year, a
// tenth of them pending, every donor with completed gifts, 2,000 donors
// already issued) it measures inside
// the page:
//   - year load: from choosing this year (after the empty year before it)
//     to the frame painted with the year's cards (the counted gifts summed
//     by SQLite per member and kind, the year's ledger, the cards);
//   - annual summary: from "전교인 합산 엑셀" to the saved-message, with
//     the 5,000 donors' sheet written by SheetJS and the file written by the
//     native side at the path the save dialog answers (the dialog itself is
//     answered by the benchmark).
import { mkdirSync, statSync } from "node:fs";
import { join } from "node:path";

import { openPage, startApp, type Browser } from "../web/tests/e2e/support/app";
import { sql } from "../web/tests/e2e/support/sql";
import { stats, timed } from "./timing";

const RUNS = Number(process.argv[2] ?? 5);
const GIFTS = 100_000;
const DONORS = 5_000;
const ISSUED = 2_000;


async function seed(browser: Browser, year: number): Promise<void> {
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
            CASE (i / 12) % ${kinds.length} ${kindCase} END, CASE WHEN (i / ${DONORS}) % 10 = 0 THEN 'pending' ELSE 'completed' END,
            printf('${year}-%02d-%02d', 1 + i % 12, 1 + (i / 12) % 28) FROM n`,
    [],
  );
  await sql(
    browser,
    `INSERT INTO donation_receipt_events (tenant_id, person_id, person_name, donation_year, donation_total, event_type)
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${ISSUED})
     SELECT 'local', 'p' || i, '교인' || i, ${year}, 1000, 'ISSUED' FROM n`,
    [],
  );
}

/** Answers the save dialog with `path` and records the message dialogs. */
async function answerDialogs(browser: Browser, path: string): Promise<void> {
  await browser.execute((p: string) => {
    const w = window as unknown as {
      __RASU_INTERNALS__: { invoke: (c: string, a: Record<string, unknown>) => Promise<unknown> };
      __dialogs: string[];
      __writes: Array<{ start: number; end: number }>;
    };
    const original = w.__RASU_INTERNALS__.invoke.bind(w.__RASU_INTERNALS__);
    w.__dialogs = [];
    w.__writes = [];
    w.__RASU_INTERNALS__.invoke = (cmd, args) => {
      if (cmd === "plugin:dialog|save") return Promise.resolve(p);
      if (cmd === "plugin:fs|write_file") {
        const entry = { start: performance.now(), end: 0 };
        w.__writes.push(entry);
        return original(cmd, args).finally(() => {
          entry.end = performance.now();
        });
      }
      if (cmd === "plugin:dialog|message") {
        w.__dialogs.push(String(args.message));
        return Promise.resolve(args.buttons ? true : "Ok");
      }
      return original(cmd, args);
    };
  }, path);
}


async function main(): Promise<void> {
  const app = await startApp();
  const { browser } = app;
  const year = new Date().getFullYear();
  const folder = join(app.home.home, "라수", "bench");
  mkdirSync(folder, { recursive: true });
  const path = join(folder, "summary.xlsx");
  try {
    await openPage(browser, "/dashboard/finance");
    await browser.$("[data-finance-page]").waitForExist({ timeout: 30_000 });
    const t = Date.now();
    await seed(browser, year);
    console.log(`fixture: ${GIFTS} gifts from ${DONORS} donors, ${ISSUED} issued, in ${Date.now() - t} ms`);
    const load: number[] = [];
    const exported: number[] = [];
    const beforeWrite: number[] = [];
    const writing: number[] = [];
    const ready = (y: number) => `document.querySelector('[data-receipts-tab][data-year="${y}"][data-ready="true"]') !== null`;
    for (let r = 0; r < RUNS; r += 1) {
      await openPage(browser, "/dashboard/finance?tab=receipts");
      await browser.$('[data-receipts-tab][data-ready="true"]').waitForExist({ timeout: 60_000 });
      await answerDialogs(browser, path);
      await timed(browser, `document.querySelector('[data-receipt-year="${year - 1}"]').click()`, ready(year - 1));
      load.push(
        await timed(
          browser,
          `document.querySelector('[data-receipt-year="${year}"]').click()`,
          `${ready(year)} && document.querySelector('[data-receipt-card="not-issued"] [data-value]').textContent === '${DONORS - ISSUED}명'`,
        ),
      );
      await browser.execute(() => {
        (window as unknown as { __clicked: number }).__clicked = performance.now();
      });
      exported.push(
        await timed(
          browser,
          `window.__clicked = performance.now(); document.querySelector('[data-export-summary]').click()`,
          `window.__dialogs.some((d) => d.includes('발급 대상 ${DONORS}명'))`,
        ),
      );
      const [w] = await browser.execute(() => {
        const win = window as unknown as { __writes: Array<{ start: number; end: number }>; __clicked: number };
        return win.__writes.map((e) => [e.start - win.__clicked, e.end - e.start]);
      });
      beforeWrite.push(w[0]);
      writing.push(w[1]);
    }
    console.log(`year load (year chosen → cards painted): ${stats(load)}`);
    console.log(`annual summary of ${DONORS} donors (click → file saved and told): ${stats(exported)}; file ${statSync(path).size} bytes`);
    console.log(`  of which click → bytes handed to the native write (sheet built, workbook written): ${stats(beforeWrite)}`);
    console.log(`  and the native write (bytes across the channel, file written): ${stats(writing)}`);
  } finally {
    await app.close();
  }
}

main().catch((err: unknown) => {
  console.error(err);
  process.exit(1);
});
