// Offering import timings in the real app (not a test: it prints figures only).
//
//   cd web && xvfb-run -a -s "-screen 0 1600x1000x24" node --import tsx ../bench/offering-import.ts [runs] [rows] [members|unlinked]
//
// On a generated standard-template workbook of 5,000 rows (by default) it
// measures inside the page:
//   - preview: from the file input's change event (the file chosen) to the
//     first frame painted with the review of every line (read in the
//     workbook worker, recognised, matched against the members);
//   - with "unlinked" donors only: "미등록 전체 익명 처리" to the frame
//     painted with every line valid and the save ready;
//   - import: from "최종 일괄 등록" to the dialog closed after the one write
//     transaction stored every line (the done message is answered at once).
// Donors "members" (the default): each line's donor is one of as many
// stored members, each with a full mobile number, so every line links.
// Donors "unlinked": 10,000 members are stored, none of them a donor of the
// file, so every line is unregistered and is stored anonymous.
// Between runs the imported gifts and the import key are deleted, so every
// run stores the same rows afresh.
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { openPage, repoRoot, startApp, type Browser } from "../web/tests/e2e/support/app";
import { sql } from "../web/tests/e2e/support/sql";
import { stats, timed } from "./timing";

// SheetJS from the front end's own packages (this folder has none).
const XLSX = createRequire(join(repoRoot, "web", "package.json"))("@e965/xlsx") as typeof import("@e965/xlsx");

const RUNS = Number(process.argv[2] ?? 5);
const ROWS = Number(process.argv[3] ?? 5_000);
const UNLINKED = process.argv[4] === "unlinked";
if (process.argv[4] !== undefined && !UNLINKED && process.argv[4] !== "members") throw new Error("donors: members or unlinked");
/** Members stored when no donor is one of them. */
const UNLINKED_MEMBERS = 10_000;
const KINDS = ["주일헌금", "십일조", "감사헌금", "건축헌금", "선교헌금"];


function phone(i: number): string {
  return `010-${String(1000 + (i % 9000)).padStart(4, "0")}-${String(i).padStart(4, "0")}`;
}

/**
 * A line's amount. Stored anonymous, a line keeps only its amount, day and
 * kind, and two lines alike in all three are refused as one gift twice; the
 * days and kinds repeat every 2,100 lines, so each later round of unlinked
 * lines adds 10원 more.
 */
function amount(i: number): number {
  return 1000 * (1 + (i % 300)) + (UNLINKED ? 10 * Math.floor(i / 2100) : 0);
}

/** A template workbook of `ROWS` gifts, one per donor, dated over a year. */
function fixture(): Buffer {
  const rows: Array<Array<string | number>> = [["일자", "성명", "연락처", "헌금종류", "금액"]];
  for (let i = 1; i <= ROWS; i += 1) {
    const month = 1 + (i % 12);
    const day = 1 + (i % 28);
    rows.push([`2026-${String(month).padStart(2, "0")}-${String(day).padStart(2, "0")}`, UNLINKED ? `헌금자${i}` : `교인${i}`, phone(i), KINDS[i % KINDS.length], amount(i)]);
  }
  const book = XLSX.utils.book_new();
  const sheet = XLSX.utils.aoa_to_sheet(rows);
  XLSX.utils.book_append_sheet(book, sheet, "헌금내역");
  // Compressed, as a spreadsheet program saves it.
  return XLSX.write(book, { type: "buffer", bookType: "xlsx", compression: true }) as Buffer;
}

async function seed(browser: Browser): Promise<void> {
  await sql(
    browser,
    `INSERT INTO people (id, tenant_id, name, phone, created_at, updated_at)
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${UNLINKED ? UNLINKED_MEMBERS : ROWS})
     SELECT 'p' || i, 'local', '교인' || i, '010-' || printf('%04d', 1000 + i % 9000) || '-' || printf('%04d', i), datetime('now'), datetime('now') FROM n`,
    [],
  );
}

/** Answers the native message dialogs at once (the done message ends the import). */
async function answerMessages(browser: Browser): Promise<void> {
  await browser.execute(() => {
    const w = window as unknown as { __RASU_INTERNALS__: { invoke: (c: string, a: Record<string, unknown>) => Promise<unknown> }; __messages: string[] };
    const bridge = w.__RASU_INTERNALS__;
    const real = bridge.invoke.bind(bridge);
    w.__messages = [];
    // When each write transaction was sent and answered.
    const writes: Array<[number, number]> = [];
    (window as unknown as { __writes: Array<[number, number]> }).__writes = writes;
    bridge.invoke = (cmd, args) => {
      if (cmd === "execute_sqlite_write_transaction") {
        const sent = performance.now();
        const answer = real(cmd, args);
        void answer.finally(() => writes.push([sent, performance.now()])).catch(() => undefined);
        return answer;
      }
      if (cmd !== "plugin:dialog|message") return real(cmd, args);
      w.__messages.push(String(args.message));
      return Promise.resolve("Ok");
    };
  });
}

/** Resolves with the time from the next change of the file input to the review painted. */
async function armPreviewTimer(browser: Browser): Promise<void> {
  await browser.execute((rows: number) => {
    const w = window as unknown as { __preview: Promise<number>; __messages: string[] };
    w.__messages.length = 0;
    w.__preview = new Promise((resolve) => {
      const input = document.querySelector("[data-offering-file]") as HTMLInputElement;
      input.addEventListener(
        "change",
        () => {
          const t0 = performance.now();
          // The progress lines shown, with their time after the file was chosen.
          const shown: string[] = [];
          (window as unknown as { __progress: string[] }).__progress = shown;
          const note = new MutationObserver(() => {
            const text = document.querySelector("[data-import-progress] span")?.textContent;
            if (text && !shown.some((p) => p.startsWith(`${text} @`))) shown.push(`${text} @${(performance.now() - t0).toFixed(0)} ms`);
          });
          note.observe(document.body, { subtree: true, childList: true, characterData: true });
          const wait = () => {
            if (document.querySelector(`[data-import-review="${rows}"]`)) {
              note.disconnect();
              requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - t0), 0));
            }
            else requestAnimationFrame(wait);
          };
          wait();
        },
        { once: true, capture: true },
      );
    });
  }, ROWS);
}

/** Waits for the review (asking now and then, as one long script call would outlast the driver's time-outs). */
async function previewTime(browser: Browser): Promise<number> {
  await browser.execute(() => {
    const w = window as unknown as { __preview: Promise<number>; __previewMs: number | null };
    w.__previewMs = null;
    void w.__preview.then((ms) => (w.__previewMs = ms));
  });
  let ms: number | null = null;
  await browser.waitUntil(
    async () => {
      const now = await browser.execute(() => {
        const w = window as unknown as { __previewMs: number | null; __messages: string[] };
        return { ms: w.__previewMs, said: w.__messages };
      });
      if (now.said.length > 0) throw new Error(`the import answered: ${now.said.join(" | ")}`);
      ms = now.ms;
      return ms !== null;
    },
    { timeout: 600_000, interval: 250, timeoutMsg: "the review was not shown" },
  );
  return ms ?? NaN;
}

/** "미등록 전체 익명 처리" → every line valid and the save ready, painted. */
async function anonymizeTime(browser: Browser): Promise<number> {
  return timed(
    browser,
    'document.querySelector("[data-anonymize-all]").click();',
    `document.querySelector('[data-count-valid="${ROWS}"]') !== null && document.querySelector('[data-import-ready="true"]') !== null`,
  );
}

/** "최종 일괄 등록" → the dialog closed, painted; also when the one write transaction ran (ms after the click). */
async function importTime(browser: Browser): Promise<{ ms: number; write: { sent: number; answered: number } | null }> {
  await browser.execute(() => {
    const w = window as unknown as { __importMs: number | null; __importT0: number };
    const button = document.querySelector("[data-import-save]") as HTMLButtonElement;
    w.__importMs = null;
    const t0 = performance.now();
    w.__importT0 = t0;
    button.click();
    const wait = () => {
      if (!document.querySelector("[data-offering-import]")) requestAnimationFrame(() => setTimeout(() => (w.__importMs = performance.now() - t0), 0));
      else requestAnimationFrame(wait);
    };
    wait();
  });
  let ms: number | null = null;
  await browser.waitUntil(
    async () => {
      const now = await browser.execute(() => {
        const w = window as unknown as { __importMs: number | null; __messages: string[] };
        return { ms: w.__importMs, said: w.__messages };
      });
      if (now.ms === null && now.said.some((m) => !m.includes("저장했습니다"))) throw new Error(`the import answered: ${now.said.join(" | ")}`);
      ms = now.ms;
      return ms !== null;
    },
    { timeout: 600_000, interval: 250, timeoutMsg: "the dialog did not close" },
  );
  const write = await browser.execute(() => {
    const w = window as unknown as { __writes: Array<[number, number]>; __importT0: number };
    const last = w.__writes.at(-1);
    return last ? { sent: last[0] - w.__importT0, answered: last[1] - w.__importT0 } : null;
  });
  return { ms: ms ?? NaN, write };
}

async function main(): Promise<void> {
  const folder = mkdtempSync(join(tmpdir(), "rasu-offering-bench-"));
  const file = join(folder, "헌금내역.xlsx");
  writeFileSync(file, fixture());
  const app = await startApp();
  const { browser } = app;
  try {
    await openPage(browser, "/dashboard/finance?tab=transactions");
    await browser.$("[data-finance-page]").waitForExist({ timeout: 30_000 });
    // A large workbook's phases outlast WebDriver's default 30 s for one script.
    await browser.setTimeout({ script: 600_000 });
    await seed(browser);
    console.log(`fixture: ${ROWS} template rows, ${UNLINKED ? `${UNLINKED_MEMBERS} members, none of them a donor` : `${ROWS} members`}`);
    await answerMessages(browser);
    await browser.$('[data-view-tab="ledger"]').click();
    await browser.$("[data-ledger-view]").waitForExist({ timeout: 20_000 });
    const preview: number[] = [];
    const save: number[] = [];
    const anonymous: number[] = [];
    for (let run = 0; run < RUNS; run += 1) {
      await browser.$("[data-open-import]").click();
      await browser.$("[data-import-start]").waitForExist({ timeout: 20_000 });
      await armPreviewTimer(browser);
      await browser.$("[data-offering-file]").addValue(file);
      preview.push(await previewTime(browser));
      if (UNLINKED) {
        await browser.$(`[data-count-unmatched="${ROWS}"]`).waitForExist({ timeout: 20_000, timeoutMsg: "not every line is unregistered" });
        anonymous.push(await anonymizeTime(browser));
      }
      console.log(`run ${run + 1}: preview ${preview[run].toFixed(0)} ms${UNLINKED ? `, anonymous ${anonymous[run].toFixed(0)} ms` : ""}`);
      await browser.$('[data-import-ready="true"]').waitForExist({ timeout: 20_000 });
      await browser.$("[data-import-save]").waitForEnabled({ timeout: 20_000 });
      const stored = await importTime(browser);
      save.push(stored.ms);
      const said = await browser.execute(() => (window as unknown as { __messages: string[] }).__messages.at(-1));
      if (said !== `헌금 ${ROWS.toLocaleString("ko-KR")}건 · 지출 0건을 함께 저장했습니다.` && said !== `헌금 ${ROWS}건 · 지출 0건을 함께 저장했습니다.`) {
        throw new Error(`unexpected answer: ${said}`);
      }
      const shown = await browser.execute(() => (window as unknown as { __progress: string[] }).__progress);
      console.log(`run ${run + 1}: progress shown while reading: ${shown.join(" | ")}`);
      console.log(`run ${run + 1}: import ${save[run].toFixed(0)} ms` +
          (stored.write ? ` (the write transaction sent at ${stored.write.sent.toFixed(0)} ms, answered at ${stored.write.answered.toFixed(0)} ms)` : ""));
      await sql(browser, "DELETE FROM giving_transactions", []);
      await sql(browser, "DELETE FROM _meta WHERE key LIKE 'import:%'", []);
    }
    console.log(`file chosen → review painted (${ROWS} lines): ${stats(preview, 0)}`);
    if (UNLINKED) console.log(`미등록 전체 익명 처리 → every line valid, painted: ${stats(anonymous, 0)}`);
    console.log(`최종 일괄 등록 → stored, dialog closed: ${stats(save, 0)}`);
  } finally {
    await app.close();
    rmSync(folder, { recursive: true, force: true });
  }
}

main().catch((err) => {
  console.error(err);
  process.exit(1);
});
