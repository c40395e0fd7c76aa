// Generated documents on a large register, in the real window: 10,000
// generated members and 100,000 gifts of this year (plus expenses) are
// written through the native write transaction; then, on the documents
// page, the time from choosing the baptised register or the annual
// statistics report to the document laid out on screen (members and money
// read, HTML built, body filled), and printing it: the print button's own
// task, the longest hold of the page until the print is over, and the time
// until the shell has printed it (to a PDF file: the harness sets
// RASU_PRINT_TO_PDF, so no dialog opens). Long tables are filled in
// batches, so the time to every row and the longest hold of the page
// meanwhile are printed too. Prints the median and worst of the runs.
// Not a test.
//
//   cd web && xvfb-run -a -s "-screen 0 1600x1000x24" node --import tsx ../bench/compliance-documents.ts [members] [gifts] [runs]
import { openPage, startApp, type Browser } from "../web/tests/e2e/support/app";
import { timedPrint, type Printed } from "./timing";

const members = Number(process.argv[2] ?? 10_000);
const gifts = Number(process.argv[3] ?? 100_000);
const runs = Number(process.argv[4] ?? 5);
const CHUNK = 500;
const YEAR = new Date().getFullYear();
const FAMILY = ["김", "이", "박", "최", "정", "강", "조", "윤", "장", "임"];
const GIVEN = ["민준", "서연", "도윤", "하은", "시우", "지우", "예준", "수아", "주원", "지호"];
const ROLES = ["성도", "장로", "권사", "안수집사", "서리집사", "청년", "학생"];
const DEPARTMENTS = ["장년부", "청년부", "중등부", "유치부", "초등 3학년", "노년부"];
const KINDS = ["주일헌금", "십일조", "감사헌금", "건축헌금", "선교헌금", "신년감사헌금", "생일감사헌금", "구역헌금"];
const EXPENSE_DEPARTMENTS = ["음악부", "전도부", "교육부", "서무부", "봉사부", "관리부", "재정부", "친교부", "경조부", "차량부"];
const PROFILE = { tenant_id: "local", church_name: "새빛교회", denomination: "pck_tonghap", organization_type: "organized" };

const day = (i: number) => `${String((i % 12) + 1).padStart(2, "0")}-${String((i % 28) + 1).padStart(2, "0")}`;

function member(i: number): unknown[] {
  const baptised = i % 10 < 7 ? `${1960 + (i % 66)}-${day(i)}` : null;
  return [
    `bench-${i}`,
    `${FAMILY[i % 10]}${GIVEN[Math.floor(i / 10) % 10]}${i}`,
    i % 2 === 0 ? "M" : "F",
    ROLES[i % ROLES.length],
    `${1930 + (i % 95)}-${day(i)}`,
    baptised,
    DEPARTMENTS[i % DEPARTMENTS.length],
    `${2000 + (i % 27)}-${day(i)}`,
    i % 97 === 0 ? 1 : 0,
  ];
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

async function seed(browser: Browser): Promise<void> {
  for (let start = 0; start < members; start += CHUNK) {
    const rows = Array.from({ length: Math.min(CHUNK, members - start) }, (_, k) => member(start + k));
    await write(browser, [
      {
        sql: `INSERT INTO people (id, tenant_id, name, gender, role, birth_date, baptism_date, department, registration_date, is_deceased) VALUES ${rows.map(() => "(?, 'local', ?, ?, ?, ?, ?, ?, ?, ?)").join(", ")}`,
        values: rows.flat(),
      },
    ]);
  }
  for (let start = 0; start < gifts; start += CHUNK * 10) {
    const statements = [];
    for (let s = start; s < Math.min(start + CHUNK * 10, gifts); s += CHUNK) {
      const rows = Array.from({ length: Math.min(CHUNK, gifts - s) }, (_, k) => {
        const i = s + k;
        return [i % 5 === 0 ? null : `bench-${i % members}`, 1000 * ((i % 50) + 1), KINDS[i % KINDS.length], `${YEAR}-${day(i)}`];
      });
      statements.push({
        sql: `INSERT INTO giving_transactions (tenant_id, person_id, amount, purpose, transaction_date) VALUES ${rows.map(() => "('local', ?, ?, ?, ?)").join(", ")}`,
        values: rows.flat(),
      });
    }
    await write(browser, statements);
  }
  const expenses = Array.from({ length: 2000 }, (_, i) => [EXPENSE_DEPARTMENTS[i % 10], 10_000 + i, `${YEAR}-${day(i)}`]);
  await write(browser, [
    { sql: `INSERT INTO expenses (tenant_id, category, amount, payment_date) VALUES ${expenses.map(() => "('local', ?, ?, ?)").join(", ")}`, values: expenses.flat() },
  ]);
}

interface Run {
  /** Choose to the document built: printing and storing work from here on. */
  ready: number;
  total: number;
  complete: number;
  longestBlock: number;
  batches: number;
  longestBatch: number;
  read: number;
  build: number;
  fill: number;
}

/** Milliseconds from choosing the entry to the first rows laid out in the panel, its parts (the page's own marks), and to every row in. */
async function generate(browser: Browser, key: string): Promise<Run> {
  await browser.$('[data-documents-entry="funeral"]').click();
  await browser.$("[data-funeral-form]").waitForExist();
  await browser.execute((k: string) => {
    const w = window as unknown as { __t0?: number; __t1?: number };
    w.__t1 = undefined;
    performance.clearMarks();
    performance.clearMeasures();
    // A probe ticking every 10 ms: its longest gap is the longest time the page was held.
    const probe = window as unknown as { __gap: number; __last: number; __probe: ReturnType<typeof setInterval> };
    probe.__gap = 0;
    probe.__last = performance.now();
    clearInterval(probe.__probe);
    probe.__probe = setInterval(() => {
      const now = performance.now();
      probe.__gap = Math.max(probe.__gap, now - probe.__last);
      probe.__last = now;
    }, 10);
    const observer = new MutationObserver(() => {
      const body = document.querySelector("[data-generator-body]") as HTMLElement | null;
      if (body && !body.hidden && body.childElementCount > 0) {
        void document.body.offsetHeight;
        w.__t1 = performance.now();
        observer.disconnect();
      }
    });
    observer.observe(document.body, { subtree: true, childList: true, attributes: true });
    w.__t0 = performance.now();
    (document.querySelector(`[data-documents-entry="${k}"]`) as HTMLElement).click();
  }, key);
  await browser.waitUntil(() => browser.execute(() => (window as unknown as { __t1?: number }).__t1 !== undefined), {
    timeout: 60_000,
    timeoutMsg: `${key} was not generated`,
  });
  await browser.waitUntil(() => browser.execute(() => performance.getEntriesByName("generator:filled").length > 0), {
    timeout: 120_000,
    timeoutMsg: `${key} was not filled`,
  });
  return browser.execute(() => {
    const w = window as unknown as { __t0: number; __t1: number; __gap: number; __probe: ReturnType<typeof setInterval> };
    clearInterval(w.__probe);
    const at = (name: string) => performance.getEntriesByName(name).pop()?.startTime ?? NaN;
    return {
      ready: at("generator:built") - w.__t0,
      total: w.__t1 - w.__t0,
      complete: at("generator:filled") - w.__t0,
      longestBlock: w.__gap,
      batches: performance.getEntriesByName("generator:batch").length,
      longestBatch: Math.max(0, ...performance.getEntriesByName("generator:batch").map((e) => e.duration)),
      read: at("generator:load-end") - at("generator:load-start"),
      build: at("generator:built") - at("generator:load-end"),
      fill: w.__t1 - at("generator:built"),
    };
  });
}

function summary(label: string, values: number[], unit = "ms"): void {
  const sorted = [...values].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  console.log(`${label.padEnd(40)} median ${median.toFixed(1)} ${unit}   worst ${sorted[sorted.length - 1].toFixed(1)} ${unit}   (${values.length} runs)`);
}

async function main(): Promise<void> {
  const app = await startApp();
  const browser = app.browser;
  try {
    await openPage(browser, "/dashboard/records");
    await browser.$("[data-records-page]").waitForExist({ timeout: 30_000 });
    await browser.pause(2000);
    await browser.execute((p: string) => localStorage.setItem("rasu_church_profile", p), JSON.stringify(PROFILE));
    await seed(browser);
    console.log(`${members} members, ${gifts} gifts and 2000 expenses written`);
    await openPage(browser, "/dashboard/documents");
    await browser.$("[data-documents-entry]").waitForExist({ timeout: 30_000 });
    const results: Record<string, { runs: Run[]; print: Printed[] }> = {};
    for (const key of ["register_baptized", "stats_annual"]) {
      results[key] = { runs: [], print: [] };
      for (let r = 0; r < runs; r++) {
        results[key].runs.push(await generate(browser, key));
        await browser.$("[data-generator-print]").waitForExist();
        results[key].print.push(await timedPrint(browser, "[data-generator-print]"));
      }
    }
    for (const [key, label] of [["register_baptized", "baptised register"], ["stats_annual", "statistics report"]]) {
      const r = results[key];
      summary(`${label}: choose to ready to print and store`, r.runs.map((x) => x.ready));
      summary(`${label}: choose to first rows shown`, r.runs.map((x) => x.total));
      summary("  of which: reading members (and money)", r.runs.map((x) => x.read));
      summary("  of which: building the HTML", r.runs.map((x) => x.build));
      summary("  of which: render, first fill, layout", r.runs.map((x) => x.fill));
      summary(`${label}: choose to every row in`, r.runs.map((x) => x.complete));
      summary("  longest hold of the page meanwhile", r.runs.map((x) => x.longestBlock));
      summary("  batches after the first rows", r.runs.map((x) => x.batches), "batches");
      summary("  longest batch", r.runs.map((x) => x.longestBatch));
      summary(`${label}: print button's own task`, r.print.map((x) => x.click));
      summary("  longest hold of the page while printing", r.print.map((x) => x.longestBlock));
      summary(`${label}: click to printed (PDF written)`, r.print.map((x) => x.total));
    }
  } finally {
    await app.close();
  }
}

void main().catch((err) => {
  console.error(err);
  process.exitCode = 1;
});
