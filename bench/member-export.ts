// The member list's spreadsheet export on a generated register (100,000
// members by default, most of the 22 columns filled), in the real window
// (not a test: it prints figures only). From "엑셀 다운로드 (지금 목록)" in
// the "더보기" menu to the file written, in phases:
//   - the workbook written in the writing worker (the click to the save
//     dialog asked for; the stand-in answers a path at once);
//   - the bytes handed to the shell and written (the write command's answer);
//   - the menu button painted back as "더보기" (the export's end as shown).
// A 10 ms timer on the page's thread records its longest wait meanwhile.
// The file on disk is read back with SheetJS: every member must be a row.
//
//   cd web && xvfb-run -a -s "-screen 0 1600x1000x24" node --import tsx ../bench/member-export.ts [members] [runs]
import { mkdirSync, readFileSync, rmSync, statSync } from "node:fs";
import { createRequire } from "node:module";
import { loadavg } from "node:os";
import { join } from "node:path";

import { openPage, repoRoot, startApp, waitUncovered, type Browser } from "../web/tests/e2e/support/app";
import { sql } from "../web/tests/e2e/support/sql";
import { stats } from "./timing";

// SheetJS from the front end's own packages (this folder has none).
const XLSX = createRequire(join(repoRoot, "web", "package.json"))("@e965/xlsx") as typeof import("@e965/xlsx");

const MEMBERS = Number(process.argv[2] ?? 100_000);
const RUNS = Number(process.argv[3] ?? 3);

/** The register in one statement: names, phones, titles, dates, addresses and groups vary by row. */
async function seed(browser: Browser): Promise<void> {
  await sql(
    browser,
    `INSERT INTO people (id, tenant_id, name, phone, home_phone, role, church_title, gender, birth_date, birth_date_is_lunar,
       address, department, small_group, group_name, occupation, baptism_date, family_role, registration_date, status, notes,
       created_at, updated_at)
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${MEMBERS})
     SELECT 'bench-' || i,
       'local',
       substr('김이박최정강조윤장임', 1 + i % 10, 1) || substr('민준서연도윤하은시우지우예준수아주원지호', 1 + 2 * (i / 10 % 10), 2) || i,
       '010-' || printf('%04d', 1000 + i % 9000) || '-' || printf('%04d', i % 10000),
       CASE WHEN i % 5 = 0 THEN '02-555-' || printf('%04d', i % 10000) END,
       CASE i % 6 WHEN 0 THEN '성도' WHEN 1 THEN '장로' WHEN 2 THEN '권사' WHEN 3 THEN '안수집사' WHEN 4 THEN '서리집사' ELSE '청년' END,
       CASE i % 6 WHEN 0 THEN '성도' WHEN 1 THEN '장로' WHEN 2 THEN '권사' WHEN 3 THEN '안수집사' WHEN 4 THEN '집사' ELSE '청년' END,
       CASE i % 2 WHEN 0 THEN 'M' ELSE 'F' END,
       printf('%04d-%02d-%02d', 1940 + i % 70, 1 + i % 12, 1 + i % 28),
       CASE WHEN i % 7 = 0 THEN 1 ELSE 0 END,
       '서울특별시 강남구 테헤란로 ' || (i % 500) || '길 ' || (i % 90 + 1) || ', ' || (i % 20 + 1) || '층',
       (i % 5 + 1) || '교구',
       (i % 30 + 1) || '구역',
       CASE WHEN i % 3 = 0 THEN '남선교회' END,
       CASE WHEN i % 4 = 0 THEN '회사원' END,
       CASE WHEN i % 3 = 1 THEN printf('%04d-%02d-%02d', 1990 + i % 35, 1 + i % 12, 1 + i % 28) END,
       CASE i % 3 WHEN 0 THEN '세대주' WHEN 1 THEN '배우자' ELSE '자녀' END,
       printf('%04d-01-01', 2000 + i % 26),
       '재적',
       CASE WHEN i % 10 = 0 THEN '새가족 교육 수료' END,
       strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-' || i || ' seconds'),
       strftime('%Y-%m-%dT%H:%M:%fZ', 'now')
     FROM n`,
    [],
  );
}

interface Marks {
  clicked: number;
  saveAsked: number;
  written: number;
  shown: number;
  gap: number;
}

/** The native save dialog answers `path`; the export's moments are recorded. */
async function installProbe(browser: Browser, path: string): Promise<void> {
  await browser.execute((target: string) => {
    const w = window as unknown as {
      __RASU_INTERNALS__: { invoke: (c: string, a: Record<string, unknown>) => Promise<unknown> };
      __export: Marks & { messages: string[] };
    };
    const marks = { clicked: 0, saveAsked: 0, written: 0, shown: 0, gap: 0, messages: [] as string[] };
    w.__export = marks;
    const internals = w.__RASU_INTERNALS__;
    const real = internals.invoke.bind(internals);
    internals.invoke = (cmd, args) => {
      if (cmd === "plugin:dialog|save") {
        marks.saveAsked = performance.now();
        return Promise.resolve(target);
      }
      if (cmd === "plugin:dialog|message") {
        marks.messages.push(String(args.message));
        return Promise.resolve("Ok");
      }
      if (cmd === "plugin:fs|write_file" && args.path === target) {
        return real(cmd, args).then((answer) => {
          marks.written = performance.now();
          return answer;
        });
      }
      return real(cmd, args);
    };
    let last = performance.now();
    window.setInterval(() => {
      const now = performance.now();
      if (marks.clicked && !marks.shown) marks.gap = Math.max(marks.gap, now - last);
      last = now;
    }, 10);
  }, path);
}

/** Clicks the export and waits for the menu button to be painted back as "더보기". */
async function exportOnce(browser: Browser): Promise<Marks & { messages: string[] }> {
  await browser.$("[data-more-actions]").click();
  await browser.$("[data-export-members]").waitForEnabled({ timeout: 60_000 });
  return browser.executeAsync((done: (m: Marks & { messages: string[] }) => void) => {
    const marks = (window as unknown as { __export: Marks & { messages: string[] } }).__export;
    Object.assign(marks, { clicked: 0, saveAsked: 0, written: 0, shown: 0, gap: 0, messages: [] });
    const button = document.querySelector("[data-export-members]") as HTMLButtonElement;
    const more = document.querySelector("[data-more-actions]") as HTMLElement;
    marks.clicked = performance.now();
    button.click();
    let busy = false;
    const wait = () => {
      const text = more.textContent ?? "";
      if (text.includes("내보내는 중")) busy = true;
      if (busy && text.trim() === "더보기") {
        requestAnimationFrame(() =>
          setTimeout(() => {
            marks.shown = performance.now();
            done({ ...marks });
          }, 0),
        );
      } else requestAnimationFrame(wait);
    };
    wait();
  });
}

async function main(): Promise<void> {
  const app = await startApp();
  const { browser } = app;
  // The documents folder is where the shell lets the page write a file the user picks.
  const folder = join(app.home.home, "라수");
  mkdirSync(folder, { recursive: true });
  const target = join(folder, "라수_교인명부_벤치.xlsx");
  try {
    await openPage(browser, "/dashboard/people");
    await waitUncovered(browser, "[data-people-page]");
    await browser.$("[data-member-summary]").waitForExist({ timeout: 30_000 });
    await seed(browser);
    console.log(`${MEMBERS} members stored; load ${loadavg()[0].toFixed(1)}`);
    await openPage(browser, "/dashboard/people");
    await waitUncovered(browser, "[data-people-page]");
    await browser.waitUntil(() => browser.execute(() => performance.getEntriesByName("people:load-end").length > 0), {
      timeout: 120_000,
      timeoutMsg: "the whole list did not load",
    });
    await installProbe(browser, target);
    const workbook: number[] = [];
    const written: number[] = [];
    const shown: number[] = [];
    const gaps: number[] = [];
    for (let run = 0; run < RUNS; run += 1) {
      rmSync(target, { force: true });
      const m = await exportOnce(browser);
      if (m.messages.length > 0) throw new Error(`the export answered: ${m.messages.join(" | ")}`);
      if (!m.saveAsked || !m.written) throw new Error("the file was not written");
      const book = XLSX.read(readFileSync(target), { type: "buffer", dense: true });
      const sheet = book.Sheets[book.SheetNames[0]] as import("@e965/xlsx").DenseSheet;
      const rows = (sheet["!data"] ?? []).length - 1;
      if (rows !== MEMBERS) throw new Error(`the file holds ${rows} members, not ${MEMBERS}`);
      workbook.push(m.saveAsked - m.clicked);
      written.push(m.written - m.clicked);
      shown.push(m.shown - m.clicked);
      gaps.push(m.gap);
      console.log(
        `run ${run + 1}: workbook ${workbook[run].toFixed(0)} ms, written ${written[run].toFixed(0)} ms, shown ${shown[run].toFixed(0)} ms ` +
          `(${(statSync(target).size / 1024 / 1024).toFixed(1)} MiB, ${rows} rows); longest page wait ${m.gap.toFixed(0)} ms; load ${loadavg()[0].toFixed(1)}`,
      );
    }
    console.log(`click → workbook written in the worker (save dialog asked): ${stats(workbook, 0)}`);
    console.log(`click → file written: ${stats(written, 0)}`);
    console.log(`click → "더보기" painted back: ${stats(shown, 0)}`);
    console.log(`longest page wait: ${stats(gaps, 0)}`);
  } finally {
    await app.close();
  }
}

main().catch((err) => {
  console.error(err);
  process.exit(1);
});
