// The member import wizard on a generated member workbook (10,000 rows by
// default, the template's 21 columns, phones partly as numeric cells, dates
// in several written forms), in the real window: from the file chosen to
// the checked preview painted (reading in the worker, mapping, checking
// against the stored members), then from "DB에 일괄 저장" to the complete
// step painted. Each button is pressed once its step has been painted. A timer
// on the page's thread records its longest wait in each phase, and the
// progress lines shown are collected. Each run starts from an empty
// register. Prints the median and worst of the runs. Not a test.
// The web process (WebKitWebProcess of the app's user) is sampled every
// 50 ms: its resident size (VmRSS), its high-water mark (VmHWM) and its
// anonymous memory (smaps_rollup), each run's largest in each phase.
// BENCH_STORED=1 checks the file against a register that already holds its
// members (every row a duplicate) and ends each run at the painted preview.
// BENCH_REST=ms: the open page's rest before each file (500 by default).
//
//   cd web && xvfb-run -a -s "-screen 0 1600x1000x24" node --import tsx ../bench/member-import.ts [rows] [runs]
import { mkdtempSync, readdirSync, readFileSync, readlinkSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { basename, dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import type * as SheetJs from "@e965/xlsx";

import { memberTemplateRows } from "../web/lib/member-import/template";
import { openPage, startApp, type Browser, type Home } from "../web/tests/e2e/support/app";

// SheetJS from the front end's own packages (this folder has none).
const XLSX = createRequire(join(dirname(fileURLToPath(import.meta.url)), "../web/package.json"))("@e965/xlsx") as typeof SheetJs;

const rows = Number(process.argv[2] ?? 10_000);
const runs = Number(process.argv[3] ?? 3);
// BENCH_STORED=1: the register already holds the file's members, so every row is checked as a duplicate of a stored one.
const stored = process.env.BENCH_STORED === "1";
// BENCH_REST: ms the page rests, open, before each run's file (500 by default).
const rest = Number(process.env.BENCH_REST ?? 500);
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

// ---------------------------------------------------------------- memory

/** The web process of the app run for `home` (WebKit's helper with that HOME), or 0. */
function webProcess(home: Home): number {
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (basename(readlinkSync(`/proc/${entry}/exe`)) !== "WebKitWebProcess") continue;
      if (readFileSync(`/proc/${entry}/environ`, "utf8").split("\0").includes(`HOME=${home.home}`)) return Number(entry);
    } catch {
      // gone meanwhile, or not ours to read
    }
  }
  return 0;
}

/** [epoch ms, VmRSS, VmHWM, Anonymous] in MiB. */
type Sample = [number, number, number, number];

function sample(pid: number): Sample | null {
  try {
    const status = readFileSync(`/proc/${pid}/status`, "utf8");
    const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
    const kib = (text: string, name: string) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, "m").exec(text)?.[1] ?? 0) / 1024;
    return [Date.now(), kib(status, "VmRSS"), kib(status, "VmHWM"), kib(rollup, "Anonymous")];
  } catch {
    return null;
  }
}

/** Samples the web process every 50 ms until stopped. */
function startSampling(home: Home): { samples: Sample[]; stop(): void } {
  const samples: Sample[] = [];
  let pid = 0;
  const timer = setInterval(() => {
    if (!pid) pid = webProcess(home);
    const s = pid ? sample(pid) : null;
    if (s) samples.push(s);
  }, 50);
  return { samples, stop: () => clearInterval(timer) };
}

/** The phases of a run, each [label, from mark, to mark] (marks are RunMarks keys or page marks). */
const PHASES: Array<[string, keyof RunMarks, keyof RunMarks]> = [
  ["before the file (idle)", "chosen", "chosen"],
  ["worker read, rows on the page", "chosen", "rowsRead"],
  ["records and mapping", "rowsRead", "mapping"],
  ["records and checks (to preview shown)", "next", "previewShown"],
  ["preview painted, held", "previewShown", "importClick"],
  ["statements / request built", "importClick", "writeSent"],
  ["request posted", "writeSent", "writePosted"],
  ["write transaction answered", "writePosted", "writeAnswered"],
  ["answer to complete painted", "writeAnswered", "done"],
];

/** Each phase's largest RSS and anonymous memory, and the high-water mark at its end, as a table row set. */
function phaseMemory(marks: RunMarks, samples: readonly Sample[]): string[] {
  const lines: string[] = [];
  const epoch = (key: keyof RunMarks) => marks.timeOrigin + (marks[key] as number);
  for (const [label, from, to] of PHASES) {
    const start = epoch(from) - (from === to ? 400 : 0);
    const end = epoch(to);
    const inside = samples.filter(([t]) => t >= start && t <= end + 50);
    if (inside.length === 0) {
      lines.push(`  ${label.padEnd(40)} (no sample)`);
      continue;
    }
    const rss = Math.max(...inside.map((s) => s[1]));
    const hwm = inside[inside.length - 1][2];
    const anon = Math.max(...inside.map((s) => s[3]));
    lines.push(`  ${label.padEnd(40)} RSS ${rss.toFixed(0).padStart(5)} MiB  anonymous ${anon.toFixed(0).padStart(5)} MiB  HWM ${hwm.toFixed(0).padStart(5)} MiB`);
  }
  return lines;
}

interface RunMarks {
  /** The page's performance.timeOrigin (epoch ms). */
  timeOrigin: number;
  readStart: number;
  rowsRead: number;
  mapped: number;
  chosen: number;
  /** The mapping step in the document ... */
  mappingShown: number;
  /** ... and painted; "다음 단계" is pressed then. */
  mapping: number;
  next: number;
  /** The checked rows in the document ... */
  previewShown: number;
  /** ... and painted. */
  preview: number;
  importClick: number;
  doneShown: number;
  /** The complete step painted. */
  writeSent: number;
  writePosted: number;
  writeAnswered: number;
  done: number;
  gapCheck: number;
  gapImport: number;
  /** Every wait of the page's thread over 40 ms while reading and checking: [ended, ms after the file was chosen; length]. */
  stalls: Array<[number, number]>;
  /** The same while importing, ended counted from the press of "DB에 일괄 저장". */
  importStalls: Array<[number, number]>;
  progress: string[];
  /** Every "member-import:" mark the page made in this run, ms after the file was chosen. */
  pageMarks: string[];
  total: string;
  created: string;
}

/**
 * Puts the timing probe into the page: it presses "다음 단계" and "DB에 일괄 저장" itself once their step has been painted.
 * With `checkOnly` the run ends at the painted preview (every row a duplicate: nothing to import).
 */
async function installProbe(browser: Browser, checkOnly: boolean): Promise<void> {
  await browser.execute((checkOnly: boolean) => {
    const w = window as unknown as { __bench: Record<string, unknown> };
    const marks = { chosen: 0, mappingShown: 0, mapping: 0, next: 0, previewShown: 0, preview: 0, importClick: 0, writeSent: 0, writePosted: 0, writeAnswered: 0, doneShown: 0, done: 0, gapCheck: 0, gapImport: 0, stalls: [] as Array<[number, number]>, importStalls: [] as Array<[number, number]>, progress: [] as string[], total: "", created: "" };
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
      if (marks.chosen && !marks.preview) {
        marks.gapCheck = Math.max(marks.gapCheck, gap);
        if (gap > 40) marks.stalls.push([now - marks.chosen, gap]);
      }
      if (marks.importClick && !marks.done) {
        marks.gapImport = Math.max(marks.gapImport, gap);
        if (gap > 40) marks.importStalls.push([now - marks.importClick, gap]);
      }
    }, 10);
    document.addEventListener("change", (e) => {
      if ((e.target as HTMLElement).matches?.("[data-member-file]")) marks.chosen = performance.now();
    }, true);
    const note = (text: string | null | undefined) => {
      if (text && !marks.progress.some((p) => p.startsWith(`${text} @`))) marks.progress.push(`${text} @${(performance.now() - marks.chosen).toFixed(0)} ms`);
    };
    // The first task after the next frame: the frame with the change has been painted.
    const afterPaint = (then: () => void) =>
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = then;
        channel.port2.postMessage(null);
      });
    new MutationObserver(() => {
      note(document.querySelector("[data-read-progress]")?.textContent);
      note(document.querySelector("[data-import-stage]")?.textContent);
      if (marks.chosen && !marks.mappingShown && document.querySelector('[data-import-step="mapping"]')) {
        marks.mappingShown = performance.now();
        // "다음 단계" is pressed once the mapping has been painted, as a user would see it first.
        afterPaint(() => {
          marks.mapping = performance.now();
          marks.next = performance.now();
          (document.querySelector("[data-mapping-next]") as HTMLButtonElement).click();
        });
      }
      const run = document.querySelector("[data-import-run]") as HTMLButtonElement | null;
      if (marks.next && !marks.previewShown && run && (checkOnly || !run.disabled)) {
        marks.previewShown = performance.now();
        marks.total = document.querySelector("[data-preview-total]")?.textContent ?? "";
        afterPaint(() => {
          marks.preview = performance.now();
          marks.importClick = performance.now();
          if (checkOnly) marks.done = marks.preview;
          else run.click();
        });
      }
      if (marks.importClick && !marks.doneShown && document.querySelector('[data-import-step="complete"]')) {
        marks.doneShown = performance.now();
        marks.created = document.querySelector('[data-result="created"] dd')?.textContent ?? "";
        afterPaint(() => {
          marks.done = performance.now();
        });
      }
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
  }, checkOnly);
}

/** Ms from the worker's progress line that begins with `from` to the next one that begins with `to`, as the page showed them. */
function stageTime(marks: RunMarks, from: string, to: string): number {
  const at = (p: string) => Number(/@(\d+) ms$/.exec(p)?.[1] ?? NaN);
  const start = marks.progress.findIndex((p) => p.startsWith(from) && p.includes("%"));
  const end = marks.progress.findIndex((p, i) => i > start && p.startsWith(to));
  return start < 0 || end < 0 ? NaN : at(marks.progress[end]) - at(marks.progress[start]);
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
  const sampler = startSampling(app.home);
  const peaks: number[] = [];
  const dumped: unknown[] = [];
  try {
    // With stored members, one import fills the register first (its run is not counted).
    for (let r = stored ? -1 : 0; r < runs; r++) {
      await openPage(browser, "/dashboard/migration");
      await browser.$("[data-member-import]").waitForExist({ timeout: 30_000 });
      await browser.waitUntil(() => browser.execute(() => document.querySelector("[data-member-import]")?.closest("[inert]") === null), { timeout: 30_000 });
      if (!stored || r < 0) await write(browser, [{ sql: "DELETE FROM people", values: [] }, { sql: "DELETE FROM _meta WHERE key LIKE 'import:%'", values: [] }]);
      await browser.pause(rest);
      await installProbe(browser, stored && r >= 0);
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
          timeOrigin: performance.timeOrigin,
          readStart: at("member-import:read-start"),
          rowsRead: at("member-import:rows-read"),
          mapped: at("member-import:mapped"),
          pageMarks: performance
            .getEntriesByType("mark")
            .filter((m) => m.name.startsWith("member-import:") && m.startTime >= (window as unknown as { __bench: RunMarks }).__bench.chosen - 1)
            .map((m) => `${m.name.slice("member-import:".length)} @${(m.startTime - (window as unknown as { __bench: RunMarks }).__bench.chosen).toFixed(0)}`),
        };
      });
      if (r < 0) continue;
      results.push(marks);
      // The samples up to the painted complete step, then a second more for what stays afterwards.
      await browser.pause(1000);
      const runSamples = sampler.samples.filter(([t]) => t >= marks.timeOrigin + marks.chosen - 1000);
      const peak = Math.max(...runSamples.map((s) => s[1]));
      peaks.push(peak);
      const after = runSamples[runSamples.length - 1];
      console.log(`run ${r + 1} web process: peak RSS ${peak.toFixed(0)} MiB, a second after: RSS ${after?.[1].toFixed(0)} / anonymous ${after?.[3].toFixed(0)} MiB, HWM ${after?.[2].toFixed(0)} MiB`);
      for (const line of phaseMemory(marks, runSamples)) console.log(line);
      // BENCH_SAMPLES=file.json: each run's samples (ms after the file was chosen) with its marks and progress lines.
      if (process.env.BENCH_SAMPLES) {
        const zero = marks.timeOrigin + marks.chosen;
        dumped.push({ run: r + 1, marks, samples: runSamples.map(([t, ...rest]) => [t - zero, ...rest]) });
        writeFileSync(process.env.BENCH_SAMPLES, JSON.stringify(dumped));
      }
      console.log(
        `run ${r + 1}: chosen→preview ${(marks.preview - marks.chosen).toFixed(0)} ms, import ${(marks.done - marks.importClick).toFixed(0)} ms, ` +
          `${marks.total.trim()} 신규 등록 ${marks.created}; longest waits ${marks.gapCheck.toFixed(0)} / ${marks.gapImport.toFixed(0)} ms`,
      );
    }
    summary("file chosen → checked preview", results.map((m) => m.preview - m.chosen));
    summary("  of which: read in the worker and mapped (painted)", results.map((m) => m.mapping - m.chosen));
    summary("    the worker's read (bytes to rows)", results.map((m) => m.rowsRead - m.readStart));
    summary("      the file's check before SheetJS", results.map((m) => stageTime(m, "파일을 확인하는 중", "파일을 여는 중")));
    summary("      SheetJS opening it", results.map((m) => stageTime(m, "파일을 여는 중", "시트 읽는 중")));
    summary("    rows to records and mapping", results.map((m) => m.mapped - m.rowsRead));
    summary("  of which: checked (members read, rows classified; painted)", results.map((m) => m.preview - m.next));
    summary("    of it: the checked rows in the document", results.map((m) => m.previewShown - m.next));
    summary("DB에 일괄 저장 → complete step", results.map((m) => m.done - m.importClick));
    summary("  of which: the request built on the page", results.map((m) => m.writeSent - m.importClick));
    summary("    handed to the bridge (serialised, posted)", results.map((m) => m.writePosted - m.writeSent));
    summary("    the write transaction answered", results.map((m) => m.writeAnswered - m.writePosted));
    summary("    answer to the complete step", results.map((m) => m.done - m.writeAnswered));
    summary("longest page wait while reading and checking", results.map((m) => m.gapCheck));
    summary("longest page wait while importing", results.map((m) => m.gapImport));
    console.log(`web process peak RSS per run (MiB): ${peaks.map((p) => p.toFixed(0)).join(", ")}`);
    const last = results[results.length - 1];
    console.log(`page marks (last run, ms after the file was chosen): ${last.pageMarks.join(" | ")}`);
    console.log(`progress shown (last run, ms after the file was chosen): ${last.progress.join(" | ")}`);
    console.log(
      `last run, ms after the file was chosen: read started ${(last.readStart - last.chosen).toFixed(0)}, rows read ${(last.rowsRead - last.chosen).toFixed(0)}, mapped ${(last.mapped - last.chosen).toFixed(0)}, mapping in the document ${(last.mappingShown - last.chosen).toFixed(0)}, painted ${(last.mapping - last.chosen).toFixed(0)}, ` +
        `preview in the document ${(last.previewShown - last.chosen).toFixed(0)}, painted ${(last.preview - last.chosen).toFixed(0)}; ` +
        `waits over 40 ms (ended at: length): ${last.stalls.map(([at, gap]) => `${at.toFixed(0)}: ${gap.toFixed(0)}`).join(", ") || "none"}`,
    );
    console.log(
      `last run, importing ${(last.done - last.importClick).toFixed(0)} ms; waits over 40 ms (ended, ms after the press: length): ` +
        `${last.importStalls.map(([at, gap]) => `${at.toFixed(0)}: ${gap.toFixed(0)}`).join(", ") || "none"}`,
    );
  } finally {
    sampler.stop();
    await app.close();
    rmSync(folder, { recursive: true, force: true });
  }
}

void main().catch((err) => {
  console.error(err);
  process.exitCode = 1;
});
