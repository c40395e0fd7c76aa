// The member import wizard on a generated member workbook (10,000 rows by
// default, the template's 21 columns, phones partly as numeric cells, dates
// in several written forms), in the real window: from the file chosen to
// the checked preview (reading in the worker, mapping, checking against the
// stored members), then from "DB에 일괄 저장" to the complete step. A timer
// on the page's thread records its longest wait in each phase, and the
// progress lines shown are collected. Each run starts from an empty
// register. Prints the median and worst of the runs. Not a test.
//
//   cd web && xvfb-run -a -s "-screen 0 1600x1000x24" node --import tsx ../bench/member-import.ts [rows] [runs]
import { mkdtempSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import type * as SheetJs from "@e965/xlsx";

import { memberTemplateRows } from "../web/lib/member-import/template";
import { openPage, startApp, type Browser } from "../web/tests/e2e/support/app";

// SheetJS from the front end's own packages (this folder has none).
const XLSX = createRequire(join(dirname(fileURLToPath(import.meta.url)), "../web/package.json"))("@e965/xlsx") as typeof SheetJs;

const rows = Number(process.argv[2] ?? 10_000);
const runs = Number(process.argv[3] ?? 3);
const FAMILY = ["김", "이", "박", "최", "정", "강", "조", "윤", "장", "임"];
const GIVEN = ["민준", "서연", "도윤", "하은", "시우", "지우", "예준", "수아", "주원", "지호"];
const TITLES = ["성도", "장로", "권사", "안수집사", "집사", "원로장로", "청년"];

function memberRow(i: number): Array<string | number> {
  const year = 1940 + (i % 70);
  const month = (i % 12) + 1;
  const day = (i % 28) + 1;
  const birth = [`${year}-${String(month).padStart(2, "0")}-${String(day).padStart(2, "0")}`, `${year}.${month}.${day}`, `${year}. ${month}. ${day}.`][i % 3];
  const mobile = `10${String(10_000_000 + i).slice(-8)}`;
  // Every other phone is a numeric cell that lost its leading 0.
  const phone = i % 2 === 0 ? Number(mobile) : `0${mobile.slice(0, 2)}-${mobile.slice(2, 6)}-${mobile.slice(6)}`;
  const title = TITLES[i % TITLES.length];
  return [
    `${FAMILY[i % 10]}${GIVEN[Math.floor(i / 10) % 10]}${i}`, phone, i % 5 === 0 ? "02-555-1234" : "", title, title, i % 2 ? "F" : "남",
    birth, `서울시 강남구 역삼동 ${i}`, `${(i % 5) + 1}교구`, `${(i % 30) + 1}구역`, "", "회사원", "", "", "", "", "", "세대주",
    `${2000 + (i % 26)}-01-01`, "", "",
  ];
}

function writeFixture(folder: string): string {
  const [header] = memberTemplateRows();
  // Empty cells are left out of the file, as a spreadsheet program saves them.
  const body = Array.from({ length: rows }, (_, i) => memberRow(i).map((v) => (v === "" ? null : v)));
  const sheet = XLSX.utils.aoa_to_sheet([header, ...body]);
  const book = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(book, sheet, "교인명부");
  const file = join(folder, "교인명부_벤치.xlsx");
  writeFileSync(file, XLSX.write(book, { type: "buffer", bookType: "xlsx", compression: true }) as Buffer);
  return file;
}

async function write(browser: Browser, statements: Array<{ sql: string; values: unknown[] }>): Promise<void> {
  const error = await browser.executeAsync(
    (s: unknown, done: (e: string | null) => void) => {
      const bridge = (window as unknown as { __RASU_INTERNALS__: { invoke: (c: string, a: unknown) => Promise<unknown> } }).__RASU_INTERNALS__;
      bridge.invoke("execute_sqlite_write_transaction", { statements: s }).then(
        () => done(null),
        (e) => done(String(e)),
      );
    },
    statements,
  );
  if (error) throw new Error(error);
}

interface RunMarks {
  readStart: number;
  rowsRead: number;
  mapped: number;
  chosen: number;
  mapping: number;
  next: number;
  preview: number;
  importClick: number;
  writeSent: number;
  writePosted: number;
  writeAnswered: number;
  done: number;
  gapCheck: number;
  gapImport: number;
  progress: string[];
  total: string;
  created: string;
}

/** Puts the timing probe into the page: it presses "다음 단계" and "DB에 일괄 저장" itself as soon as they appear. */
async function installProbe(browser: Browser): Promise<void> {
  await browser.execute(() => {
    const w = window as unknown as { __bench: Record<string, unknown> };
    const marks = {
      chosen: 0,
      mapping: 0,
      next: 0,
      preview: 0,
      importClick: 0,
      writeSent: 0,
      writePosted: 0,
      writeAnswered: 0,
      done: 0,
      gapCheck: 0,
      gapImport: 0,
      progress: [] as string[],
      total: "",
      created: "",
    };
    w.__bench = marks;
    // The import's one write transaction: when it was handed to the bridge,
    // when the bridge gave the page back (the request serialised and posted)
    // and when it was answered.
    const bridge = (window as unknown as { __RASU_INTERNALS__: { invoke: (c: string, a: unknown) => Promise<unknown> } }).__RASU_INTERNALS__;
    const real = bridge.invoke.bind(bridge);
    bridge.invoke = (cmd, args) => {
      if (cmd !== "execute_sqlite_write_transaction" || !marks.importClick) return real(cmd, args);
      marks.writeSent = performance.now();
      const answer = real(cmd, args);
      marks.writePosted = performance.now();
      void answer.finally(() => (marks.writeAnswered = performance.now())).catch(() => undefined);
      return answer;
    };
    let last = performance.now();
    window.setInterval(() => {
      const now = performance.now();
      const gap = now - last;
      last = now;
      if (marks.chosen && !marks.preview) marks.gapCheck = Math.max(marks.gapCheck, gap);
      if (marks.importClick && !marks.done) marks.gapImport = Math.max(marks.gapImport, gap);
    }, 10);
    document.addEventListener("change", (e) => {
      if ((e.target as HTMLElement).matches?.("[data-member-file]")) marks.chosen = performance.now();
    }, true);
    const note = (text: string | null | undefined) => {
      if (text && !marks.progress.some((p) => p.startsWith(`${text} @`))) marks.progress.push(`${text} @${(performance.now() - marks.chosen).toFixed(0)} ms`);
    };
    new MutationObserver(() => {
      note(document.querySelector("[data-read-progress]")?.textContent);
      note(document.querySelector("[data-import-stage]")?.textContent);
      if (marks.chosen && !marks.mapping && document.querySelector('[data-import-step="mapping"]')) {
        marks.mapping = performance.now();
        marks.next = performance.now();
        (document.querySelector("[data-mapping-next]") as HTMLButtonElement).click();
      }
      const run = document.querySelector("[data-import-run]") as HTMLButtonElement | null;
      if (marks.next && !marks.preview && run && !run.disabled) {
        marks.preview = performance.now();
        marks.total = document.querySelector("[data-preview-total]")?.textContent ?? "";
        setTimeout(() => {
          marks.importClick = performance.now();
          run.click();
        }, 0);
      }
      if (marks.importClick && !marks.done && document.querySelector('[data-import-step="complete"]')) {
        marks.done = performance.now();
        marks.created = document.querySelector('[data-result="created"] dd')?.textContent ?? "";
      }
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
  });
}

function summary(label: string, values: number[]): void {
  const sorted = [...values].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  console.log(`${label.padEnd(44)} median ${median.toFixed(0).padStart(6)} ms   worst ${sorted[sorted.length - 1].toFixed(0).padStart(6)} ms`);
}

async function main(): Promise<void> {
  const folder = mkdtempSync(join(tmpdir(), "rasu-bench-import-"));
  const file = writeFixture(folder);
  console.log(`${rows} rows, ${(statSync(file).size / 1024).toFixed(0)} KiB: ${file}`);
  const app = await startApp();
  const browser = app.browser;
  const results: RunMarks[] = [];
  try {
    for (let r = 0; r < runs; r++) {
      await openPage(browser, "/dashboard/migration");
      await browser.$("[data-member-import]").waitForExist({ timeout: 30_000 });
      await browser.waitUntil(() => browser.execute(() => document.querySelector("[data-member-import]")?.closest("[inert]") === null), { timeout: 30_000 });
      await write(browser, [{ sql: "DELETE FROM people", values: [] }, { sql: "DELETE FROM _meta WHERE key LIKE 'import:%'", values: [] }]);
      await browser.pause(500);
      await installProbe(browser);
      await browser.$("[data-member-file]").addValue(file);
      await browser.waitUntil(() => browser.execute(() => Boolean((window as unknown as { __bench: RunMarks }).__bench.done)), {
        timeout: 300_000,
        interval: 200,
        timeoutMsg: "the import did not finish",
      });
      const marks = await browser.execute(() => {
        const at = (name: string) => performance.getEntriesByName(name).pop()?.startTime ?? NaN;
        return {
          ...(window as unknown as { __bench: RunMarks }).__bench,
          readStart: at("member-import:read-start"),
          rowsRead: at("member-import:rows-read"),
          mapped: at("member-import:mapped"),
        };
      });
      results.push(marks);
      console.log(
        `run ${r + 1}: chosen→preview ${(marks.preview - marks.chosen).toFixed(0)} ms, import ${(marks.done - marks.importClick).toFixed(0)} ms, ` +
          `${marks.total.trim()} 신규 등록 ${marks.created}; longest waits ${marks.gapCheck.toFixed(0)} / ${marks.gapImport.toFixed(0)} ms`,
      );
    }
    summary("file chosen → checked preview", results.map((m) => m.preview - m.chosen));
    summary("  of which: read in the worker and mapped", results.map((m) => m.mapping - m.chosen));
    summary("    the worker's read (bytes to rows)", results.map((m) => m.rowsRead - m.readStart));
    summary("    rows to records and mapping", results.map((m) => m.mapped - m.rowsRead));
    summary("  of which: checked (members read, rows classified)", results.map((m) => m.preview - m.next));
    summary("DB에 일괄 저장 → complete step", results.map((m) => m.done - m.importClick));
    summary("  of which: the request built on the page", results.map((m) => m.writeSent - m.importClick));
    summary("    handed to the bridge (serialised, posted)", results.map((m) => m.writePosted - m.writeSent));
    summary("    the write transaction answered", results.map((m) => m.writeAnswered - m.writePosted));
    summary("    answer to the complete step", results.map((m) => m.done - m.writeAnswered));
    summary("longest page wait while reading and checking", results.map((m) => m.gapCheck));
    summary("longest page wait while importing", results.map((m) => m.gapImport));
    console.log(`progress shown (last run, ms after the file was chosen): ${results[results.length - 1].progress.join(" | ")}`);
  } finally {
    await app.close();
    rmSync(folder, { recursive: true, force: true });
  }
}

void main().catch((err) => {
  console.error(err);
  process.exitCode = 1;
});
