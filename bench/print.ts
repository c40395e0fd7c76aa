// Printing from the page, in the real window: the page hands the whole
// document (its markup and the page's style rules) to the shell, which
// prints it in a hidden web view of its own (to a PDF file: the harness sets
// RASU_PRINT_TO_PDF, so no dialog opens). For the month's birthday list of
// a register of 10,000 members (about 830 rows over many sheets) and for a
// bulletin (`classic-navy`, two sheets), it measures the print button's own
// task (building the document), the longest hold of the page until the
// print is over, and the time until the shell has written the PDF. Prints
// the median and worst of the runs. Not a test.
//
//   cd web && xvfb-run -a -s "-screen 0 1600x1000x24" node --import tsx ../bench/print.ts [members] [runs]
import { openPage, printedFiles, startApp, type Browser } from "../web/tests/e2e/support/app";
import { pdfPages } from "../web/tests/e2e/support/pdf";

const members = Number(process.argv[2] ?? 10_000);
const runs = Number(process.argv[3] ?? 5);
const CHUNK = 500;
const FAMILY = ["김", "이", "박", "최", "정", "강", "조", "윤", "장", "임"];
const ROLES = ["성도", "장로", "권사", "안수집사", "서리집사", "청년", "학생"];
const PROFILE = { tenant_id: "local", church_name: "새빛교회", denomination: "pck_tonghap", organization_type: "organized" };

async function write(browser: Browser, sql: string, values: unknown[]): Promise<void> {
  const error = await browser.executeAsync(
    (s: string, v: unknown[], done: (e: string | null) => void) => {
      const bridge = (window as unknown as { __RASU_INTERNALS__: { invoke: (c: string, a: unknown) => Promise<unknown> } }).__RASU_INTERNALS__;
      bridge.invoke("execute_sqlite_write_transaction", { statements: [{ sql: s, values: v }] }).then(
        () => done(null),
        (e) => done(String(e)),
      );
    },
    sql,
    values,
  );
  if (error) throw new Error(error);
}

async function seed(browser: Browser): Promise<void> {
  for (let start = 0; start < members; start += CHUNK) {
    const rows = Array.from({ length: Math.min(CHUNK, members - start) }, (_, k) => {
      const i = start + k;
      const day = `${String((i % 12) + 1).padStart(2, "0")}-${String((i % 28) + 1).padStart(2, "0")}`;
      return [`bench-${i}`, `${FAMILY[i % 10]}교인${i}`, ROLES[i % ROLES.length], `${1930 + (i % 90)}-${day}`];
    });
    await write(browser, `INSERT INTO people (id, tenant_id, name, role, birth_date) VALUES ${rows.map(() => "(?, 'local', ?, ?, ?)").join(", ")}`, rows.flat());
  }
}

interface Printed {
  click: number;
  longestBlock: number;
  total: number;
}

/** Clicks `button` and times the page until the shell has printed. */
async function print(browser: Browser, button: string): Promise<Printed> {
  await browser.execute((sel: string) => {
    const w = window as unknown as {
      __RASU_INTERNALS__: { invoke: (c: string, a?: Record<string, unknown>) => Promise<unknown> };
      __through?: (c: string, a?: Record<string, unknown>) => Promise<unknown>;
      __printed?: number;
      __gap: number;
      __last: number;
      __probe: ReturnType<typeof setInterval>;
      __click: number;
      __t0: number;
    };
    const internals = w.__RASU_INTERNALS__;
    w.__through ??= internals.invoke.bind(internals);
    const through = w.__through;
    w.__printed = undefined;
    internals.invoke = (c, a) => {
      const answer = through(c, a);
      return c === "plugin:webview|print_document" ? answer.finally(() => (w.__printed = performance.now())) : answer;
    };
    w.__gap = 0;
    w.__last = performance.now();
    clearInterval(w.__probe);
    w.__probe = setInterval(() => {
      const now = performance.now();
      w.__gap = Math.max(w.__gap, now - w.__last);
      w.__last = now;
    }, 10);
    w.__t0 = performance.now();
    (document.querySelector(sel) as HTMLElement).click();
    w.__click = performance.now() - w.__t0;
  }, button);
  await browser.waitUntil(() => browser.execute(() => (window as unknown as { __printed?: number }).__printed !== undefined), {
    timeout: 120_000,
    timeoutMsg: "the print did not finish",
  });
  return browser.execute(() => {
    const w = window as unknown as { __printed: number; __gap: number; __probe: ReturnType<typeof setInterval>; __click: number; __t0: number };
    clearInterval(w.__probe);
    return { click: w.__click, longestBlock: Math.max(w.__gap, w.__click), total: w.__printed - w.__t0 };
  });
}

function summary(label: string, values: number[]): void {
  const sorted = [...values].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  console.log(`${label.padEnd(52)} median ${median.toFixed(1)} ms   worst ${sorted[sorted.length - 1].toFixed(1)} ms   (${values.length} runs)`);
}

async function main(): Promise<void> {
  const app = await startApp();
  const browser = app.browser;
  try {
    await openPage(browser, "/dashboard/people");
    await browser.$("[data-select-all], [data-member-name], main").waitForExist({ timeout: 30_000 });
    await browser.execute((p: string) => localStorage.setItem("rasu_church_profile", p), JSON.stringify(PROFILE));
    await seed(browser);
    console.log(`${members} members written`);
    const cases: Array<{ name: string; open: () => Promise<void>; button: string }> = [
      {
        name: "birthday list",
        open: async () => {
          await openPage(browser, "/dashboard/people?view=birthdays");
          await browser.$("[data-birthday-table]").waitForExist({ timeout: 60_000 });
        },
        button: "[data-birthdays-print]",
      },
      {
        name: "bulletin (classic-navy)",
        open: async () => {
          await openPage(browser, "/dashboard/bulletin");
          await browser.$('[data-bulletin-editor][data-loading="false"]').waitForExist({ timeout: 30_000 });
          await browser.$("#bulletin-canvas-design").selectByAttribute("value", "classic-navy");
          await browser.$('#bulletin-print-area .a4-print-container[data-design="classic-navy"]').waitForExist({ timeout: 10_000 });
        },
        button: "[data-print-button]",
      },
    ];
    for (const c of cases) {
      const printed: Printed[] = [];
      await c.open();
      for (let r = 0; r < runs; r++) printed.push(await print(browser, c.button));
      const files = printedFiles(app.home);
      const sheets = pdfPages(files[files.length - 1]).length;
      const rows = await browser.execute(() => document.querySelectorAll("[data-birthday-row]").length);
      console.log(`${c.name}: ${sheets} sheets${rows > 0 ? `, ${rows} rows` : ""}`);
      summary(`${c.name}: print button's own task`, printed.map((p) => p.click));
      summary(`${c.name}: longest hold of the page`, printed.map((p) => p.longestBlock));
      summary(`${c.name}: click → PDF written`, printed.map((p) => p.total));
    }
  } finally {
    await app.close();
  }
}

void main().catch((err) => {
  console.error(err);
  process.exitCode = 1;
});
