// Hostile files chosen in the two imports of the real window (not a test:
// it prints figures only). Each file is chosen in the member import wizard
// and in the offering import dialog, and for each the bench records:
//   - the time from the file input's change event to the refusal message
//     (the native message dialog is asked for; the stand-in records when);
//   - the longest wait of the page's thread meanwhile (a 10 ms timer);
//   - the growth of the web process: the proportional set size of every
//     WebKitWebProcess below the app (/proc/PID/smaps_rollup), sampled every
//     50 ms from just before the file is chosen until the message, against
//     its value just before. The workbook worker runs inside that process.
// The files: one-cell workbooks whose cell unpacks to 20, 100 and 400 MB
// (and a 400 MB one whose zip directory claims a few bytes), a sheet of
// 2,000,000 rows, random bytes named .xlsx (also behind a zip signature),
// and a PDF named .xlsx and as .pdf.
//
//   cd web && xvfb-run -a -s "-screen 0 1600x1000x24" node --import tsx ../bench/hostile-workbooks.ts [runs]
import { randomBytes } from "node:crypto";
import { mkdtempSync, readFileSync, readdirSync, readlinkSync, rmSync, statSync, writeFileSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import { basename, join } from "node:path";

import { MB, oneCell, rows, workbook } from "../web/tests/support/hostile-workbooks";
import { appPid, openPage, startApp, waitUncovered, type Browser, type RunningApp } from "../web/tests/e2e/support/app";

const RUNS = Number(process.argv[2] ?? 3);
const SAMPLE_MS = 50;

interface Fixture {
  name: string;
  what: string;
  bytes: () => Promise<Buffer>;
}

/** A PDF of one page whose content stream is 2 MB of compressed-looking bytes. */
function pdf(): Buffer {
  const stream = randomBytes(2 * MB);
  return Buffer.concat([
    Buffer.from("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"),
    Buffer.from("3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >> endobj\n"),
    Buffer.from(`4 0 obj << /Length ${stream.length} /Filter /FlateDecode >> stream\n`),
    stream,
    Buffer.from("\nendstream endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n"),
  ]);
}

const FIXTURES: Fixture[] = [
  { name: "한칸_20MB.xlsx", what: "one cell unpacking to 20 MB", bytes: () => workbook(oneCell(20 * MB)) },
  { name: "한칸_100MB.xlsx", what: "one cell unpacking to 100 MB", bytes: () => workbook(oneCell(100 * MB)) },
  { name: "한칸_400MB.xlsx", what: "one cell unpacking to 400 MB", bytes: () => workbook(oneCell(400 * MB)) },
  {
    name: "한칸_400MB_작게신고.xlsx",
    what: "the same, its directory claiming 1 KB",
    bytes: () => workbook(oneCell(400 * MB), undefined, (p) => (p.name.startsWith("xl/worksheets/") ? 1024 : p.size)),
  },
  { name: "이백만행.xlsx", what: "a sheet of 2,000,000 rows", bytes: () => workbook(rows(2_000_000)) },
  { name: "무작위.xlsx", what: "4 MB of random bytes named .xlsx", bytes: async () => randomBytes(4 * MB) },
  {
    name: "무작위_zip.xlsx",
    what: "4 MB of random bytes behind a zip signature",
    bytes: async () => Buffer.concat([Buffer.from([0x50, 0x4b, 0x03, 0x04]), randomBytes(4 * MB)]),
  },
  { name: "문서.xlsx", what: "a 2 MB PDF named .xlsx", bytes: async () => pdf() },
  { name: "문서.pdf", what: "the same PDF as .pdf", bytes: async () => pdf() },
];

interface Importer {
  label: string;
  input: string;
  message: string;
  open: (browser: Browser) => Promise<void>;
  /** The importer is ready for the next file. */
  ready: string;
}

const IMPORTERS: Importer[] = [
  {
    label: "member import",
    input: "[data-member-file]",
    message: "엑셀 파싱 중 오류가 발생했습니다.",
    ready: '[data-import-step="upload"] [data-choose-file]:not([disabled])',
    open: async (browser) => {
      await openPage(browser, "/dashboard/migration");
      await waitUncovered(browser, "[data-member-import]");
    },
  },
  {
    label: "offering import",
    input: "[data-offering-file]",
    message: "엑셀 파일 파싱 중 오류가 발생했습니다.",
    ready: "[data-offering-import] [data-import-upload]:not([disabled])",
    open: async (browser) => {
      await openPage(browser, "/dashboard/finance?tab=transactions");
      await waitUncovered(browser, "[data-finance-page]");
      await browser.$('[data-view-tab="ledger"]').click();
      await browser.$("[data-ledger-view]").waitForExist({ timeout: 20_000 });
      await browser.$("[data-open-import]").click();
      await browser.$("[data-import-start]").waitForExist({ timeout: 20_000 });
    },
  },
];

// ---- the web process's memory -------------------------------------------

function children(pid: number): number[] {
  try {
    return readdirSync(`/proc/${pid}/task`).flatMap((t) =>
      readFileSync(`/proc/${pid}/task/${t}/children`, "utf8").split(/\s+/).filter(Boolean).map(Number),
    );
  } catch {
    return [];
  }
}

function webProcesses(app: number): number[] {
  const found: number[] = [];
  const walk = (pid: number) => {
    for (const child of children(pid)) {
      try {
        if (basename(readlinkSync(`/proc/${child}/exe`)) === "WebKitWebProcess") found.push(child);
      } catch {
        // gone meanwhile
      }
      walk(child);
    }
  };
  walk(app);
  return found;
}

/** Proportional set size in KiB, 0 when the process is gone. */
function pssKiB(pid: number): number {
  try {
    const m = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, "utf8"));
    return m ? Number(m[1]) : 0;
  } catch {
    return 0;
  }
}

/** Samples every web process every 50 ms until stopped; answers each one's highest value. */
function sampler(pids: number[]): { stop: () => Map<number, number> } {
  const peak = new Map(pids.map((p) => [p, pssKiB(p)]));
  const tick = () => {
    for (const p of pids) peak.set(p, Math.max(peak.get(p) ?? 0, pssKiB(p)));
  };
  const timer = setInterval(tick, SAMPLE_MS);
  return {
    stop: () => {
      clearInterval(timer);
      tick();
      return peak;
    },
  };
}

// ---- the page's side ------------------------------------------------------

/** Records the native messages with their time and the page's longest wait after a file is chosen. */
async function installProbe(browser: Browser): Promise<void> {
  await browser.execute(() => {
    const w = window as unknown as {
      __RASU_INTERNALS__: { invoke: (c: string, a: Record<string, unknown>) => Promise<unknown> };
      __hostile: { chosen: number; messages: Array<{ text: string; at: number }>; gap: number };
    };
    if (w.__hostile) return;
    const probe = { chosen: 0, messages: [] as Array<{ text: string; at: number }>, gap: 0 };
    w.__hostile = probe;
    const internals = w.__RASU_INTERNALS__;
    const real = internals.invoke.bind(internals);
    internals.invoke = (cmd, args) => {
      if (cmd !== "plugin:dialog|message") return real(cmd, args);
      probe.messages.push({ text: String(args.message), at: performance.now() });
      return Promise.resolve(args.buttons ? true : "Ok");
    };
    document.addEventListener(
      "change",
      (e) => {
        if ((e.target as HTMLInputElement).type === "file") probe.chosen = performance.now();
      },
      true,
    );
    let last = performance.now();
    window.setInterval(() => {
      const now = performance.now();
      if (probe.chosen && probe.messages.length === 0) probe.gap = Math.max(probe.gap, now - last);
      last = now;
    }, 10);
  });
}

async function resetProbe(browser: Browser): Promise<void> {
  await browser.execute(() => {
    const probe = (window as unknown as { __hostile: { chosen: number; messages: unknown[]; gap: number } }).__hostile;
    probe.chosen = 0;
    probe.messages = [];
    probe.gap = 0;
  });
}

interface Outcome {
  ms: number;
  gap: number;
  growthMiB: number;
  message: string;
}

async function chooseOnce(app: RunningApp, importer: Importer, file: string): Promise<Outcome> {
  const { browser } = app;
  await browser.$(importer.ready).waitForExist({ timeout: 30_000, timeoutMsg: `${importer.label} is not ready for a file` });
  await resetProbe(browser);
  const web = webProcesses(appPid(app.home));
  if (web.length === 0) throw new Error("no web process found below the app");
  const before = new Map(web.map((p) => [p, pssKiB(p)]));
  const sampling = sampler(web);
  let probe = { chosen: 0, messages: [] as Array<{ text: string; at: number }>, gap: 0 };
  let peak: Map<number, number>;
  try {
    await browser.$(importer.input).addValue(file);
    await browser.waitUntil(
      async () => {
        probe = await browser.execute(() => (window as unknown as { __hostile: typeof probe }).__hostile);
        return probe.messages.length > 0;
      },
      { timeout: 60_000, interval: 20, timeoutMsg: `no message for ${basename(file)} in the ${importer.label}` },
    );
  } finally {
    peak = sampling.stop();
  }
  let growth = 0;
  for (const [pid, value] of peak) growth = Math.max(growth, value - (before.get(pid) ?? value));
  const message = probe.messages[0].text;
  return { ms: probe.messages[0].at - probe.chosen, gap: probe.gap, growthMiB: growth / 1024, message };
}

function median(values: number[]): number {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

async function main(): Promise<void> {
  const folder = mkdtempSync(join(tmpdir(), "rasu-bench-hostile-"));
  const files: Array<Fixture & { path: string }> = [];
  for (const fixture of FIXTURES) {
    const path = join(folder, fixture.name);
    writeFileSync(path, await fixture.bytes());
    files.push({ ...fixture, path });
    console.log(`${fixture.name.padEnd(24)} ${(statSync(path).size / 1024).toFixed(0).padStart(6)} KiB  ${fixture.what}`);
  }
  const app = await startApp();
  const failures: string[] = [];
  try {
    for (const importer of IMPORTERS) {
      await importer.open(app.browser);
      await installProbe(app.browser);
      console.log(`\n${importer.label} (aim: "${importer.message}" within 1 s, web process ≤ +200 MiB); load ${loadavg()[0].toFixed(1)}`);
      for (const file of files) {
        const outcomes: Outcome[] = [];
        for (let run = 0; run < RUNS; run += 1) outcomes.push(await chooseOnce(app, importer, file.path));
        const reasons = [...new Set(outcomes.map((o) => o.message.split("\n").slice(1).join(" ")))];
        const right = outcomes.every((o) => o.message.startsWith(importer.message));
        if (!right) failures.push(`${importer.label}, ${file.name}: ${outcomes[0].message}`);
        const worst = Math.max(...outcomes.map((o) => o.ms));
        const growth = Math.max(...outcomes.map((o) => o.growthMiB));
        console.log(
          `  ${file.name.padEnd(24)} message ${median(outcomes.map((o) => o.ms)).toFixed(0).padStart(5)} ms (worst ${worst.toFixed(0)}), ` +
            `page wait ≤ ${Math.max(...outcomes.map((o) => o.gap)).toFixed(0)} ms, web process +${growth.toFixed(1)} MiB at most` +
            `${right ? "" : "  WRONG MESSAGE"}${worst > 1000 || growth > 200 ? "  OVER AIM" : ""}\n      ${reasons.join(" | ")}`,
        );
      }
    }
    console.log(`\nload average after: ${loadavg().map((l) => l.toFixed(1)).join(" ")}`);
    if (failures.length > 0) throw new Error(`refused without the reading message:\n${failures.join("\n")}`);
  } finally {
    await app.close();
    rmSync(folder, { recursive: true, force: true });
  }
}

main().catch((err) => {
  console.error(err);
  process.exit(1);
});
