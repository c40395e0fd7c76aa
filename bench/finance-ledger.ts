// Ledger timings in the real app (not a test: it prints figures only).
//
//   cd web && xvfb-run -a -s "-screen 0 1600x1000x24" node --import tsx ../bench/finance-ledger.ts [runs]
//
// On a generated year of 100,000 gifts from 5,000 donors (this year, spread
// evenly over the twelve months) it measures inside the page, each to the
// first frame painted after the page shows the result:
//   - first rows: from choosing "헌금 내역" in the header's menu on another
//     finance tab (the donations tab mounts and starts reading the ledger in
//     pieces, newest first) and "전체 내역" at once, to the frame painted
//     with the newest rows and this month's cards;
//   - all loaded: from the same click to the frame painted once the last
//     piece is in (every gift counted in the chips and cards);
//   - ledger shown: "전체 내역" chosen on a settled tab (its rows were read
//     when the tab mounted) to the frame painted with rows and cards;
//   - chip: from a kind chip to the frame painted with it chosen and only
//     its rows listed;
//   - search: one keystroke's worth of text in the name search to the frame
//     painted with only matching rows;
//   - range: the second range date set to the frame painted with only the
//     range's rows, and clearing a date to the frame painted with every gift
//     again (with the whole ledger read, a range is answered from it);
//   - grid paste: 500 tab-separated lines pasted into the weekly grid, to
//     the frame painted with all of them in the grid (a long grid draws the
//     lines in view), once the ledger's background read has finished;
//   - grid save: "입력 중 500줄 저장" (one write transaction) to every line
//     counted and painted as "저장됨".
// The load average printed with the figures says how busy the machine was.
import { loadavg } from "node:os";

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


/** Times `act` to the frame painted once `firstReady` holds and to the one once `wholeReady` holds too. */
async function twoStage(browser: Browser, act: string, firstReady: string, wholeReady: string): Promise<[number, number]> {
  return browser.executeAsync(
    (actSrc: string, firstSrc: string, wholeSrc: string, done: (t: [number, number]) => void) => {
      const isFirst = new Function(`return (${firstSrc});`) as () => boolean;
      const isWhole = new Function(`return (${wholeSrc});`) as () => boolean;
      const t0 = performance.now();
      let firstAt = 0;
      (new Function(actSrc) as () => void)();
      const wait = () => {
        if (firstAt === 0 && isFirst()) {
          firstAt = -1;
          requestAnimationFrame(() => setTimeout(() => (firstAt = performance.now() - t0), 0));
        }
        if (firstAt > 0 && isWhole()) requestAnimationFrame(() => setTimeout(() => done([firstAt, performance.now() - t0]), 0));
        else requestAnimationFrame(wait);
      };
      wait();
    },
    act,
    firstReady,
    wholeReady,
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
    const first: number[] = [];
    const whole: number[] = [];
    const chip: number[] = [];
    const search: number[] = [];
    const shown: number[] = [];
    const range: number[] = [];
    const rangeOff: number[] = [];
    const loads: number[] = [];
    const paste: number[] = [];
    const save: number[] = [];
    const year = new Date().getFullYear();
    const setValue = (selector: string, value: string) =>
      `const el = document.querySelector('${selector}');
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(el, '${value}');
       el.dispatchEvent(new Event('input', { bubbles: true }));`;
    const rowsAll = (test: string) =>
      `(() => { const rows = Array.from(document.querySelectorAll('[data-ledger-row]')); return rows.length > 0 && rows.every((r) => ${test}); })()`;
    for (let r = 0; r < RUNS; r += 1) {
      await openPage(browser, "/dashboard/finance?tab=expenses");
      await browser.$("[data-finance-page]").waitForExist({ timeout: 30_000 });
      await browser.pause(1000);
      await browser.$(".rasu-subswitch button").click();
      await browser.$('a[role="menuitem"]').waitForExist({ timeout: 10_000 });
      loads.push(loadavg()[0]);
      const [a, b] = await twoStage(
        browser,
        `Array.from(document.querySelectorAll('a[role="menuitem"]')).find((l) => l.textContent === '헌금 내역').click()`,
        `(() => { const tab = document.querySelector('[data-view-tab="ledger"]'); if (tab && !document.querySelector('[data-ledger-view]')) tab.click(); return document.querySelector('[data-ledger-view] [data-ledger-row]') !== null && (document.querySelector('[data-month-card="total"] [data-amount]')?.getAttribute('data-amount') ?? '0') !== '0'; })()`,
        `document.querySelector('[data-ledger-view]').getAttribute('data-loading') === 'false'`,
      );
      first.push(a);
      whole.push(b);
      const loaded = Number(await browser.$("[data-ledger-view]").getAttribute("data-loaded"));
      if (loaded !== GIFTS) throw new Error(`the ledger loaded ${loaded} gifts, not ${GIFTS}`);
      await browser.$('[data-view-tab="grid"]').click();
      await browser.$("[data-weekly-grid]").waitForExist({ timeout: 10_000 });
      await browser.pause(500);
      shown.push(
        await timed(
          browser,
          `document.querySelector('[data-view-tab="ledger"]').click()`,
          `document.querySelector('[data-ledger-view] [data-ledger-row]') !== null && (document.querySelector('[data-month-card="total"] [data-amount]')?.getAttribute('data-amount') ?? '0') !== '0'`,
        ),
      );
      chip.push(
        await timed(
          browser,
          `Array.from(document.querySelectorAll('[role="group"][aria-label="헌금 종류"] button')).find((b) => b.textContent.startsWith('십일조')).click()`,
          `Array.from(document.querySelectorAll('[role="group"][aria-label="헌금 종류"] button')).some((b) => b.textContent.startsWith('십일조') && b.getAttribute('aria-pressed') === 'true') && ${rowsAll("r.textContent.includes('십일조')")}`,
        ),
      );
      search.push(
        await timed(browser, setValue('input[aria-label="헌금자 이름으로 검색"]', `교인${123 + r}`), rowsAll(`r.querySelector('[data-donor-name]').textContent.includes('교인${123 + r}')`)),
      );
      await browser.execute(() => {
        const chips = Array.from(document.querySelectorAll('[role="group"][aria-label="헌금 종류"] button')) as HTMLElement[];
        chips[0].click();
      });
      await browser.execute(
        (sel: string) => {
          const el = document.querySelector(sel) as HTMLInputElement;
          Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(el, "");
          el.dispatchEvent(new Event("input", { bubbles: true }));
        },
        'input[aria-label="헌금자 이름으로 검색"]',
      );
      await browser.execute(
        (sel: string, v: string) => {
          const el = document.querySelector(sel) as HTMLInputElement;
          Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(el, v);
          el.dispatchEvent(new Event("input", { bubbles: true }));
        },
        'input[aria-label="시작일"]',
        `${year}-02-01`,
      );
      await browser.pause(300);
      range.push(
        await timed(
          browser,
          setValue('input[aria-label="종료일"]', `${year}-02-28`),
          `document.querySelector('[data-ledger-view]').getAttribute('data-loading') === 'false' && ${rowsAll(`r.textContent.startsWith('${year}-02')`)}`,
        ),
      );
      rangeOff.push(
        await timed(
          browser,
          setValue('input[aria-label="시작일"]', ""),
          `document.querySelector('[data-ledger-view]').getAttribute('data-loaded') === '${GIFTS}' && document.querySelector('[data-ledger-row]')?.textContent.startsWith('${year}-12')`,
        ),
      );
    }
    const load = `load ${Math.min(...loads).toFixed(1)}–${Math.max(...loads).toFixed(1)}`;
    console.log(`ledger first rows (전체 내역 → newest rows and cards painted): ${stats(first)}; ${load}`);
    console.log(`ledger all loaded (전체 내역 → ${GIFTS} gifts in, painted): ${stats(whole)}`);
    console.log(`kind chip (chip → painted): ${stats(chip)}`);
    console.log(`name search (text → painted): ${stats(search)}`);
    console.log(`ledger shown on a settled tab (전체 내역 → painted): ${stats(shown)}`);
    console.log(`range set (second date → only the range's rows painted): ${stats(range)}`);
    console.log(`range cleared (a date emptied → every gift painted again): ${stats(rangeOff)}`);
    for (let r = 0; r < RUNS; r += 1) {
      await openPage(browser, `/dashboard/finance?tab=transactions`);
      await browser.$("[data-weekly-grid]").waitForExist({ timeout: 30_000 });
      // The grid is in the prerendered page: let it come alive and load this Sunday first,
      // and the ledger, read in the background when the tab mounts, finish.
      await browser.pause(1500);
      await browser.waitUntil(async () => (await browser.$("[data-donations-tab]").getAttribute("data-ledger-loading")) === "false", { timeout: 60_000 });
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
