// The command channel's speed in the real window, on a generated fixture:
//  - round trip of a call with a tiny answer (plugin:app|version);
//  - a select of 10,000 member rows through plugin:sql|select, against the
//    native query (bench/select_bench: the same select and its JSON text, in
//    process) plus the page's JSON.parse of the same text. Each loop pays
//    for collecting its own garbage.
// Not a test: it prints figures only (and the load average, since the
// figures mean little on a busy machine).
//
//   cd web && xvfb-run -a -s "-screen 0 1600x1000x24" node --import tsx ../bench/channel.ts
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { loadavg } from "node:os";
import { join } from "node:path";

import { openShellCheck, repoRoot, startApp } from "../web/tests/e2e/support/app";

type Invoke = (cmd: string, args?: object) => Promise<unknown>;

const ROWS = 10_000;
const RUNS = Number(process.env.BENCH_RUNS || 30);
const DB = "sqlite:rasu.db";
// A simplified `people` table and its rows, as bench/select_bench makes them.
const CREATE =
  "CREATE TABLE bench_people (id TEXT PRIMARY KEY, tenant_id TEXT NOT NULL, name TEXT NOT NULL, phone TEXT, " +
  "birth_date TEXT, role TEXT, status TEXT, is_deceased INTEGER DEFAULT 0, created_at TEXT)";
const FILL =
  `WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ${ROWS - 1}) ` +
  "INSERT INTO bench_people SELECT printf('%08x-0000-4000-8000-%012d', i, i), 'local', '교인 ' || i, " +
  "printf('010-%04d-%04d', (i / 10000) % 10000, i % 10000), " +
  "printf('19%02d-%02d-%02d', 40 + i % 60, 1 + i % 12, 1 + i % 28), " +
  "CASE WHEN i % 7 = 0 THEN '집사' ELSE '성도' END, '재적', 0, '2025-01-01T00:00:00.000Z' FROM n";
const SELECT = "SELECT * FROM bench_people ORDER BY id";

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const best = (xs: number[]) => Math.min(...xs);

async function main(): Promise<void> {
  const app = await startApp();
  try {
    const browser = app.browser;
    await openShellCheck(browser);
    await browser.setTimeout({ script: 600_000 });
    const page = (await browser.executeAsync(
      (db: string, create: string, fill: string, query: string, ROWS: number, RUNS: number, done: (v: unknown) => void) => {
        const invoke = (window as unknown as { __RASU_INTERNALS__: { invoke: Invoke } }).__RASU_INTERNALS__.invoke;
        const run = (sql: string) => invoke("plugin:sql|execute", { db, query: sql, values: [] });
        (async () => {
          await invoke("plugin:sql|load", { db });
          await run("DROP TABLE IF EXISTS bench_people");
          await run(create);
          await run(fill);
          const small: number[] = [];
          const smallStart = performance.now();
          for (let i = 0; i < 300; i++) {
            const t = performance.now();
            await invoke("plugin:app|version", {});
            small.push(performance.now() - t);
          }
          const smallMean = (performance.now() - smallStart) / 300;
          const select: number[] = [];
          let text = "";
          for (let i = 0; i < RUNS + 2; i++) {
            const t = performance.now();
            const rows = (await invoke("plugin:sql|select", { db, query, values: [] })) as unknown[];
            select.push(performance.now() - t);
            if (rows.length !== ROWS) throw new Error(`${rows.length} rows`);
            if (!text) text = JSON.stringify(rows);
          }
          const parse: number[] = [];
          for (let i = 0; i < RUNS + 2; i++) {
            const t = performance.now();
            JSON.parse(text);
            parse.push(performance.now() - t);
          }
          return { small, smallMean, select: select.slice(2), parse: parse.slice(2), bytes: new TextEncoder().encode(text).length };
        })().then(done, (e) => done({ failed: String(e) }));
      },
      DB,
      CREATE,
      FILL,
      SELECT,
      ROWS,
      RUNS,
    )) as { small: number[]; smallMean: number; select: number[]; parse: number[]; bytes: number; failed?: string };
    if (page.failed) throw new Error(page.failed);

    const native = join(repoRoot, "build", "bench", "select_bench");
    let nativeMs = NaN;
    if (existsSync(native)) {
      const out = JSON.parse(execFileSync(native, [String(ROWS)], { encoding: "utf8" })) as { ms: number };
      nativeMs = out.ms;
    } else {
      console.log(`(no ${native}: cmake --build build --target benchmarks)`);
    }
    const small = [...page.small].sort((a, b) => a - b);
    console.log(`round trip, tiny answer: mean ${page.smallMean.toFixed(2)} ms, median ${median(small).toFixed(2)} ms, p95 ${small[Math.floor(small.length * 0.95)].toFixed(2)} ms (300 calls)`);
    console.log(
      `select ${ROWS} rows (${(page.bytes / 1e6).toFixed(1)} MB of JSON) in the page: ` +
        `median ${median(page.select).toFixed(1)} ms, best ${best(page.select).toFixed(1)} ms`,
    );
    console.log(
      `  native select + JSON text (best): ${nativeMs.toFixed(1)} ms; ` +
        `page JSON.parse of the same rows: median ${median(page.parse).toFixed(1)} ms, best ${best(page.parse).toFixed(1)} ms`,
    );
    const ratio = median(page.select) / (nativeMs + median(page.parse));
    const bestRatio = best(page.select) / (nativeMs + best(page.parse));
    console.log(`  page select / (native + parse): median ${ratio.toFixed(2)}x, best ${bestRatio.toFixed(2)}x (goal <= 2x)`);
    console.log(`  ${RUNS} selects; load average ${loadavg().map((l) => l.toFixed(2)).join(" ")}`);
  } finally {
    await app.close();
  }
}

main().catch((err) => {
  console.error(err);
  process.exit(1);
});
