// Encrypted export and restore in the real app (not a test: it prints
// figures only).
//
//   cd web && xvfb-run -a -s "-screen 0 1600x1000x24" node --import tsx ../bench/backup-bench.ts [runs]
//
// On a generated database of 10,000 members and 100,000 gifts it runs the
// app's own export and restore modules inside the page (bundled from
// web/lib/backup with esbuild and injected; the export's save dialog answers
// a path under ~/라수, the rest is the app's path: the native VACUUM INTO,
// key derivation, streamed AES-GCM and the write through a temporary file,
// and for the restore the native decryption into the incoming copy, then
// validation, the close and the swap). It prints the time of each with the
// times the native progress events reached the page, the key derivation
// (from the "key" event to the first "cipher" event), the longest gap
// between two turns of the page's event loop, and the peak resident memory
// above the idle level of the app's process and of its web process while
// each runs, sampled every 5 ms. The restore closes the page's database; the
// page is reloaded after each.
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync, realpathSync, statSync } from "node:fs";
import { loadavg } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { appBinary, openPage, startApp, type Browser } from "../web/tests/e2e/support/app";
import { sql } from "../web/tests/e2e/support/sql";

const here = dirname(fileURLToPath(import.meta.url));
const RUNS = Number(process.argv[2] ?? 3);
const MEMBERS = 10_000;
const GIFTS = 100_000;
const PASSWORD = "벤치마크 비밀번호 2026";

function bundle(): string {
  return execFileSync(
    join(here, "..", "web", "node_modules", ".bin", "esbuild"),
    [join(here, "backup-bench-page.ts"), "--bundle", "--format=iife", "--target=es2020", "--log-level=error"],
    { cwd: join(here, "..", "web"), maxBuffer: 64 << 20 },
  ).toString();
}

async function seed(browser: Browser): Promise<void> {
  await sql(
    browser,
    `INSERT INTO people (id, tenant_id, name, phone, address, notes, created_at, updated_at)
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${MEMBERS})
     SELECT 'p' || i, 'local', '교인' || i, '010-' || printf('%04d', i % 10000) || '-' || printf('%04d', i),
            '서울시 어느구 어느동 ' || i || '번지', '메모 ' || i, datetime('now'), datetime('now') FROM n`,
    [],
  );
  await sql(
    browser,
    `INSERT INTO giving_transactions (id, tenant_id, person_id, amount, currency, payment_method, purpose, status, transaction_date)
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${GIFTS})
     SELECT 'g' || i, 'local', 'p' || (1 + i % ${MEMBERS}), 1000 * (1 + (i * 7919) % 500), 'KRW', '현금',
            '십일조', 'completed', printf('2026-%02d-%02d', 1 + i % 12, 1 + (i / 12) % 28) FROM n`,
    [],
  );
}

/** The app's process and its web process, found by the configuration folder in their environment. */
function appProcesses(config: string): { app: number; web: number[] } {
  const target = realpathSync(appBinary);
  const ours = (pid: string) => {
    try {
      return readFileSync(`/proc/${pid}/environ`, "utf8").split("\0").includes(`XDG_CONFIG_HOME=${config}`);
    } catch {
      return false;
    }
  };
  let app = 0;
  const web: number[] = [];
  for (const pid of readdirSync("/proc").filter((p) => /^\d+$/.test(p))) {
    let exe = "";
    try {
      exe = realpathSync(`/proc/${pid}/exe`);
    } catch {
      continue;
    }
    if (!ours(pid)) continue;
    if (exe === target) app = Number(pid);
    else if (/WebKitWebProcess$/.test(exe)) web.push(Number(pid));
  }
  return { app, web };
}

function rssKiB(pid: number): number {
  try {
    const m = /VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, "utf8"));
    return m ? Number(m[1]) : 0;
  } catch {
    return 0;
  }
}

/** Runs `work` and answers its result with each process's peak RSS above its level at the start (MiB). */
async function withPeaks<T>(pids: number[], work: () => Promise<T>): Promise<{ value: T; peaks: number[] }> {
  const base = pids.map(rssKiB);
  const peak = [...base];
  const timer = setInterval(() => pids.forEach((p, i) => (peak[i] = Math.max(peak[i], rssKiB(p)))), 5);
  try {
    const value = await work();
    pids.forEach((p, i) => (peak[i] = Math.max(peak[i], rssKiB(p))));
    return { value, peaks: peak.map((p, i) => (p - base[i]) / 1024) };
  } finally {
    clearInterval(timer);
  }
}

interface Timed {
  value: { ok: boolean; error?: string };
  marks: Array<[string, number]>;
  longestGap: number;
}

/** The key derivation: from its start to the first piece of the cipher (native progress events). */
function roundsMs(marks: Array<[string, number]>): number {
  const at = (p: string) => marks.find(([q]) => q === p)?.[1];
  const key = at("key");
  const cipher = at("cipher");
  return key !== undefined && cipher !== undefined ? cipher - key : 0;
}

async function inject(browser: Browser, code: string): Promise<void> {
  await browser.execute(code);
  const ready = await browser.execute(() => typeof (window as unknown as { __rasuBackupBench?: unknown }).__rasuBackupBench);
  if (ready !== "object") throw new Error("bench bundle not loaded");
}

async function main(): Promise<void> {
  const code = bundle();
  const app = await startApp();
  const { browser } = app;
  const docs = join(app.home.home, "라수");
  execFileSync("mkdir", ["-p", docs]);
  try {
    await openPage(browser, "/dashboard/setup?tab=backup");
    await browser.$("[data-backup-settings]").waitForExist({ timeout: 60_000 });
    const t = Date.now();
    await seed(browser);
    console.log(`fixture: ${MEMBERS} members, ${GIFTS} gifts in ${Date.now() - t} ms`);

    for (let run = 1; run <= RUNS; run++) {
      await openPage(browser, "/dashboard/setup?tab=backup");
      await browser.$("[data-backup-settings]").waitForExist({ timeout: 60_000 });
      await inject(browser, code);
      const procs = appProcesses(app.home.config);
      const pids = [procs.app, ...procs.web];
      const dbSize = statSync(join(app.home.appConfig, "rasu.db")).size;
      const target = join(docs, `bench-${run}.rasubak`);
      const exp = await withPeaks(pids, () =>
        browser.executeAsync(
          (file: string, pw: string, done: (r: unknown) => void) => {
            (window as any).__rasuBackupBench.exportTo(file, pw).then(done, (e: unknown) => done({ value: { ok: false, error: String(e) }, marks: [], longestGap: 0 }));
          },
          target,
          PASSWORD,
        ),
      );
      const expRun = exp.value as Timed;
      if (!expRun.value.ok) throw new Error(`export failed: ${expRun.value.error}`);
      const fileSize = statSync(target).size;

      const rest = await withPeaks(pids, () =>
        browser.executeAsync(
          (file: string, pw: string, done: (r: unknown) => void) => {
            (window as any).__rasuBackupBench.restoreFrom(file, pw).then(done, (e: unknown) => done({ value: { ok: false, error: String(e) }, marks: [], longestGap: 0 }));
          },
          target,
          PASSWORD,
        ),
      );
      const restRun = rest.value as Timed;
      if (!restRun.value.ok) throw new Error(`restore failed: ${restRun.value.error}`);

      const mib = (n: number) => (n / 1048576).toFixed(1);
      const line = (what: string, t: Timed, peaks: number[]) => {
        const total = t.marks[t.marks.length - 1][1];
        const rounds = roundsMs(t.marks);
        return (
          `  ${what} ${total.toFixed(0)} ms (${t.marks.map(([p, ms]) => `${p}@${ms.toFixed(0)}`).join(" ")}), ` +
          `key derivation ${rounds.toFixed(0)} ms, less it ${(total - rounds).toFixed(0)} ms; ` +
          `longest page gap ${t.longestGap.toFixed(0)} ms; peak above idle: app ${peaks[0].toFixed(1)} MiB, ` +
          `web ${peaks.slice(1).map((p) => p.toFixed(1)).join("/")} MiB`
        );
      };
      console.log(
        `run ${run}: database ${mib(dbSize)} MiB, file ${mib(fileSize)} MiB (2x file ${mib(2 * fileSize)} MiB); load ${loadavg().map((l) => l.toFixed(1)).join(" ")}\n` +
          `${line("export", expRun, exp.peaks)}\n${line("restore", restRun, rest.peaks)}`,
      );
    }
  } finally {
    await app.close();
  }
}

main().catch((err) => {
  console.error(err);
  process.exit(1);
});
