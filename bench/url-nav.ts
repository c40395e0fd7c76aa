// Navigation through WebDriver's own `url` command, many times in one app
// life at 900×600: the members page, a member's editor with its family tree,
// the home page and the member's page by address. Each navigation has a
// 20 s page-load limit; one that runs out is written down with what the
// app's load trace (RASU_LOAD_TRACE) shows left open since it began:
// scheme requests never answered, resources never finished, load events
// missing. Not a test.
//
//   cd web && xvfb-run -a -s "-screen 0 1600x1000x24" node --import tsx ../bench/url-nav.ts [rounds] [trace]
import { appendFileSync, readFileSync, writeFileSync } from "node:fs";
import { loadavg } from "node:os";

import { openPage, startApp, waitUncovered, type Browser } from "../web/tests/e2e/support/app";
import { setField } from "../web/tests/e2e/support/page";
import { sql } from "../web/tests/e2e/support/sql";

const ROUNDS = Number(process.argv[2] ?? 100);
const TRACE = process.argv[3] ?? `/tmp/rasu-url-nav-${Date.now()}.log`;
const MEMBER = { id: "nav-member", name: "주소이동확인" };
const LIMIT = 20_000;
// Every page the dialog sweep opens, with what shows it ready.
const PAGES: [string, string][] = [
  ["/dashboard/website", "main"],
  ["/dashboard", "main"],
  ["/dashboard/admin/schedule?tab=monthly", "[data-pastoral-calendar]"],
  ["/dashboard/admin/schedule?tab=yearly", "[data-yearly-roadmap]"],
  ["/dashboard/records", "[data-records-page]"],
  ["/dashboard/migration", "[data-member-import]"],
  ["/dashboard/finance?tab=receipts", '[data-receipts-tab][data-ready="true"]'],
  ["/dashboard/setup?tab=backup", "[data-restore-card]"],
  ["/dashboard/finance?tab=transactions", "[data-finance-page]"],
  ["/dashboard/finance?tab=expenses", "[data-finance-page]"],
  ["/dashboard/finance?tab=budget", "[data-finance-page]"],
  ["/dashboard/compliance", "[data-compliance-page]"],
  ["/dashboard/bulletin", "[data-bulletin-editor][data-loading='false']"],
  ["/dashboard/sermons", "[data-sermons-page]"],
  ["/dashboard/community", "[data-gallery-tab]"],
  ["/dashboard/app", "main"],
];
/** "people" (the members page and the family tree, by default) or "all" (every page of the sweep as well). */
const MODE = process.env.RASU_NAV_MODE ?? "people";

writeFileSync(TRACE, "");
process.env.RASU_LOAD_TRACE = TRACE;

const mark = (text: string) => appendFileSync(TRACE, `${(performance.timeOrigin + performance.now()).toFixed(0)} MARK ${text}\n`);

/** What the trace shows open after the last MARK line. */
function openSince(): string[] {
  const lines = readFileSync(TRACE, "utf8").split("\n");
  let from = 0;
  lines.forEach((l, i) => {
    if (l.includes(" MARK nav ")) from = i;
  });
  const scheme = new Map<string, string>();
  const res = new Map<string, string>();
  const loads: string[] = [];
  for (const l of lines.slice(from)) {
    const f = l.split(" ");
    const kind = f[2];
    if (kind === "scheme-start") scheme.set(f[3], f[4]);
    else if (kind === "scheme-finish") scheme.delete(f[3]);
    else if (kind === "res-started") res.set(f[3], f[4]);
    else if (kind === "res-finished" || kind === "res-failed") res.delete(f[3]);
    else if (kind === "load" || kind === "load-failed") loads.push(`${kind} ${f[3]} ${f[4] ?? ""}`);
  }
  return [
    ...loads,
    ...[...scheme].map(([p, u]) => `scheme open ${p} ${u}`),
    ...[...res].map(([p, u]) => `resource open ${p} ${u}`),
  ];
}

async function click(browser: Browser, selector: string): Promise<void> {
  const el = await browser.$(selector);
  await el.waitForClickable({ timeout: 20_000 });
  await el.click();
}

let navs = 0;
const hangs: string[] = [];

async function go(browser: Browser, path: string): Promise<boolean> {
  navs++;
  mark(`nav ${navs} ${path}`);
  const t0 = performance.now();
  try {
    await openPage(browser, path);
    return true;
  } catch (err) {
    const ms = performance.now() - t0;
    const open = openSince();
    const state = await browser
      .execute(() => `${location.href} ${document.readyState}`)
      .catch((e: Error) => `no answer: ${e.message.split("\n")[0]}`);
    const text = `nav ${navs} ${path} after ${ms.toFixed(0)} ms: ${(err as Error).message.split("\n")[0]}\n  page: ${state}\n  ${open.join("\n  ")}`;
    hangs.push(text);
    mark(`HANG ${navs}`);
    console.log(text);
    return false;
  }
}

async function main(): Promise<void> {
  const app = await startApp();
  const browser = app.browser;
  try {
    await browser.setTimeout({ pageLoad: LIMIT });
    await browser.setWindowSize(900, 600);
    await go(browser, "/dashboard/people");
    await waitUncovered(browser, "[data-people-page]");
    await sql(browser, "INSERT INTO people (id, tenant_id, name, role, birth_date) VALUES (?, 'local', ?, '성도', '1980-05-17')", [
      MEMBER.id,
      MEMBER.name,
    ]);
    for (let round = 1; round <= ROUNDS; round++) {
      try {
        if (await go(browser, "/dashboard/people")) {
          await waitUncovered(browser, "[data-people-page]");
          await setField(browser, "[data-member-search]", MEMBER.name);
          await click(browser, `[aria-label="${MEMBER.name} 정보 수정"]`);
          await browser.$('[data-person-editor="edit"]').waitForExist({ timeout: 20_000 });
          if (round % 2 === 0) {
            await click(browser, '[data-editor-tab="family"]');
            await click(browser, "[data-open-tree]");
            await browser.$("[data-family-tree]").waitForExist({ timeout: 20_000 });
          }
          await browser.keys("Escape");
        }
        if (await go(browser, "/dashboard/people")) await waitUncovered(browser, "[data-people-page]");
        if (await go(browser, "/dashboard")) await waitUncovered(browser, "main");
        if (await go(browser, `/dashboard/people?person=${MEMBER.id}`))
          await browser.$('[data-person-editor="view"]').waitForExist({ timeout: 20_000 });
        if (MODE === "all") {
          for (const [path, ready] of PAGES) {
            if (await go(browser, path)) await waitUncovered(browser, ready);
          }
        }
      } catch (err) {
        console.log(`round ${round}: ${(err as Error).message.split("\n")[0]}`);
      }
      if (round % 10 === 0) console.log(`round ${round}: ${navs} navigations, ${hangs.length} hung, load ${loadavg()[0].toFixed(2)}`);
    }
  } finally {
    console.log(`${navs} navigations, ${hangs.length} hung; trace ${TRACE}`);
    await app.close().catch((e: Error) => console.log(`close: ${e.message.split("\n")[0]}`));
  }
}

main().catch((err: Error) => {
  console.error(err);
  process.exitCode = 1;
});
