// The app in long use: one app life of N minutes (60 by default) in the real
// window, moving between the main pages through the rail's menu as a user
// does (home, members, the finance ledger ("전체 내역"), the month calendar
// with month switches, the bulletin, the document store, settings),
// searching the member list, opening and closing a member's editor,
// ticking rows, filtering the ledger, and every few minutes a member export
// and a member-import preview of a small workbook. The fixture is generated
// in SQL: 2,000 members, 20,000 gifts, 300 events.
//
// Each minute it samples the proportional set size (Pss of
// /proc/PID/smaps_rollup) of the app's process, its web process and its
// network process, the web process's private pages and its anonymous
// memory (no other process moves that figure), and from the page the
// number of elements, of listeners on window and document added and not
// removed, and of performance marks and measures. It prints a table of the
// minutes, the least-squares slope of the web process's memory from minute
// 10 on (half-way in a shorter run; MiB/min), and whether the app still
// answers at the end. The raw samples go to a JSON file under /tmp. Not a
// test.
//
//   cd web && xvfb-run -a -s "-screen 0 1600x1000x24" node --import tsx ../bench/endurance.ts [minutes] [out.json] [steps]
//
// `steps` (comma-separated: home, members, export, import, ledger, calendar,
// bulletin, records, settings) runs only those (and home, where the samples
// are taken), to see which one keeps memory.
import { mkdirSync, readFileSync, readdirSync, realpathSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { loadavg } from "node:os";
import { basename, dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import type * as SheetJs from "@e965/xlsx";

import { memberTemplateRows } from "../web/lib/member-import/template";
import { navArea, type NavAreaKey } from "../web/lib/navigation";
import { appBinary, openPage, startApp, waitUncovered, type Browser } from "../web/tests/e2e/support/app";
import { answerNativeDialogs, setField } from "../web/tests/e2e/support/page";
import { sql } from "../web/tests/e2e/support/sql";

const XLSX = createRequire(join(dirname(fileURLToPath(import.meta.url)), "../web/package.json"))("@e965/xlsx") as typeof SheetJs;

const MINUTES = Number(process.argv[2] ?? 60);
const OUT = process.argv[3] ?? `/tmp/rasu-endurance-${new Date().toISOString().replace(/[:.]/g, "-")}.json`;
const ONLY = process.argv[4]?.split(",") ?? null;
const MEMBERS = 2_000;
const GIFTS = 20_000;
const EVENTS = 300;
/** Minutes between two member-import previews and between two exports (RASU_IMPORT_EVERY; 0: every round). */
const IMPORT_EVERY = Number(process.env.RASU_IMPORT_EVERY ?? 3);
/** The slope is taken from this minute on (half-way in a shorter run): the first minutes fill the caches. */
const SETTLED = Math.min(10, MINUTES / 2);

// ---------------------------------------------------------------- fixture

async function seed(browser: Browser): Promise<void> {
  const year = new Date().getFullYear();
  await sql(
    browser,
    `INSERT INTO people (id, tenant_id, name, phone, role, birth_date, small_group, registration_date, created_at, updated_at)
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${MEMBERS})
     SELECT 'p' || i, 'local',
       substr('김이박최정강조윤장임', 1 + i % 10, 1) || substr('민준서연도윤하은시우', 1 + 2 * ((i / 10) % 5), 2) || i,
       '010-' || printf('%04d', 1000 + i % 9000) || '-' || printf('%04d', i),
       CASE i % 4 WHEN 0 THEN '성도' WHEN 1 THEN '서리집사' WHEN 2 THEN '권사' ELSE '장로' END,
       printf('%04d-%02d-%02d', 1940 + i % 70, 1 + i % 12, 1 + i % 28), (1 + i % 30) || '구역',
       printf('%04d-01-01', 2000 + i % 26), datetime('now'), datetime('now') FROM n`,
    [],
  );
  const kinds = ["주일헌금", "십일조", "감사헌금", "건축헌금", "선교헌금", "절기헌금"];
  await sql(
    browser,
    `INSERT INTO giving_transactions (id, tenant_id, person_id, amount, currency, payment_method, purpose, status, transaction_date)
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${GIFTS})
     SELECT 'g' || i, 'local', 'p' || (1 + i % ${MEMBERS}), 1000 * (1 + (i * 7919) % 500), 'KRW', '현금',
       CASE (i / 12) % ${kinds.length} ${kinds.map((k, i) => `WHEN ${i} THEN '${k}'`).join(" ")} END, 'completed',
       printf('${year}-%02d-%02d', 1 + i % 12, 1 + (i / 12) % 28) FROM n`,
    [],
  );
  await sql(
    browser,
    `INSERT INTO pastoral_events (id, tenant_id, title, start_date, end_date, start_time, end_time, is_all_day, event_type)
     WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ${EVENTS} - 1)
     SELECT 'e' || i, 'local', '행사 ' || i,
       printf('%04d-%02d-%02d', ${year}, 1 + i % 12, 1 + (i * 7) % 28),
       printf('%04d-%02d-%02d', ${year}, 1 + i % 12, 1 + (i * 7) % 28 + (i % 5 = 0)),
       '10:00', '11:00', i % 3 = 0, 'event' FROM n`,
    [],
  );
}

/** A small member workbook of the template's columns: 40 rows, some new, one in error. */
function writeWorkbook(folder: string): string {
  const [header] = memberTemplateRows();
  const body = Array.from({ length: 40 }, (_, i) => {
    const row: Array<string | null> = header.map(() => null);
    row[0] = i === 39 ? "" : `가져오기${i}`;
    row[1] = `010-55${String(i).padStart(2, "0")}-${String(1000 + i)}`;
    row[3] = "성도";
    row[6] = `19${60 + (i % 30)}-0${1 + (i % 9)}-1${i % 10}`;
    return row;
  });
  const book = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(book, XLSX.utils.aoa_to_sheet([header, ...body]), "교인명부");
  const file = join(folder, "교인명부_장시간.xlsx");
  writeFileSync(file, XLSX.write(book, { type: "buffer", bookType: "xlsx", compression: true }) as Buffer);
  return file;
}

// ---------------------------------------------------------------- processes

interface Processes {
  app: number;
  web: number[];
  network: number[];
}

/** The app's process and its WebKit helpers, found by the configuration folder in their environment. */
function processes(config: string): Processes {
  const target = realpathSync(appBinary);
  const found: Processes = { app: 0, web: [], network: [] };
  for (const pid of readdirSync("/proc").filter((p) => /^\d+$/.test(p))) {
    try {
      const exe = realpathSync(`/proc/${pid}/exe`);
      if (!readFileSync(`/proc/${pid}/environ`, "utf8").split("\0").includes(`XDG_CONFIG_HOME=${config}`)) continue;
      if (exe === target) found.app = Number(pid);
      else if (/WebKitWebProcess$/.test(exe)) found.web.push(Number(pid));
      else if (/WebKitNetworkProcess$/.test(exe)) found.network.push(Number(pid));
    } catch {
      // gone meanwhile, or not ours to read
    }
  }
  return found;
}

/**
 * Pss of the processes together, in MiB (0 when none is there), or with
 * `private` their private pages only: PSS also divides the shared libraries'
 * pages among every process mapping them, so it moves with the other WebKit
 * processes on the machine, which the private pages do not. `anonymous`:
 * their memory backed by no file (script heap, allocations, buffers), which
 * no other process's mappings move at all.
 */
function pssMiB(pids: number[], which: "pss" | "private" | "anonymous" = "pss"): number {
  let kib = 0;
  for (const pid of pids) {
    try {
      const text = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
      const field = (name: string) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, "m").exec(text)?.[1] ?? 0);
      kib +=
        which === "pss" ? field("Pss") : which === "anonymous" ? field("Anonymous") : field("Private_Clean") + field("Private_Dirty");
    } catch {
      // gone meanwhile
    }
  }
  return kib / 1024;
}

// ---------------------------------------------------------------- the page

/**
 * Counts, from now on, the listeners added to window and document and not
 * removed again (the page's life is the whole run: moving through the menu
 * never loads a document anew).
 */
async function installCounters(browser: Browser): Promise<void> {
  await browser.execute(() => {
    const w = window as unknown as { __endure?: { listeners: number; kept: Map<string, string> } };
    if (w.__endure) return;
    const state = { listeners: 0, kept: new Map<string, string>() };
    w.__endure = state;
    const ids = new WeakMap<object, number>();
    let next = 1;
    const id = (fn: unknown) => {
      if (typeof fn !== "function" && (typeof fn !== "object" || fn === null)) return 0;
      let n = ids.get(fn as object);
      if (n === undefined) ids.set(fn as object, (n = next++));
      return n;
    };
    // A listener is one per target, type, capture flag and function, as the DOM counts them.
    const key = (type: string, fn: unknown, options: unknown) =>
      `${type}|${typeof options === "boolean" ? options : Boolean((options as { capture?: boolean } | undefined)?.capture)}|${id(fn)}`;
    for (const [name, target] of [["window", window], ["document", document]] as Array<[string, EventTarget]>) {
      const add = target.addEventListener.bind(target);
      const remove = target.removeEventListener.bind(target);
      const set = new Set<string>();
      target.addEventListener = (type: string, fn: EventListenerOrEventListenerObject | null, options?: boolean | AddEventListenerOptions) => {
        const k = key(type, fn, options);
        if (fn && !set.has(k)) {
          set.add(k);
          state.kept.set(`${name}|${k}`, `${name} ${type}`);
          state.listeners += 1;
        }
        add(type, fn, options);
      };
      target.removeEventListener = (type: string, fn: EventListenerOrEventListenerObject | null, options?: boolean | EventListenerOptions) => {
        const k = key(type, fn, options);
        if (set.delete(k)) {
          state.kept.delete(`${name}|${k}`);
          state.listeners -= 1;
        }
        remove(type, fn, options);
      };
    }
  });
}

interface PageCounts {
  elements: number;
  listeners: number;
  /** The kept listeners by target and type, e.g. "window keydown ×2". */
  kept: string;
  /** Marks and measures in the page's performance timeline. */
  timeline: number;
  path: string;
}

async function pageCounts(browser: Browser): Promise<PageCounts> {
  return browser.execute(() => ({
    elements: document.getElementsByTagName("*").length,
    listeners: (window as unknown as { __endure?: { listeners: number } }).__endure?.listeners ?? -1,
    kept: (() => {
      const counts = new Map<string, number>();
      for (const what of (window as unknown as { __endure?: { kept: Map<string, string> } }).__endure?.kept.values() ?? []) counts.set(what, (counts.get(what) ?? 0) + 1);
      return Array.from(counts, ([what, n]) => `${what} ×${n}`).join(", ");
    })(),
    timeline: performance.getEntriesByType("mark").length + performance.getEntriesByType("measure").length,
    path: location.pathname + location.search,
  }));
}

/** Waits until `selector` is shown and not covered, asked inside the page. */
async function ready(browser: Browser, selector: string, timeout = 60_000): Promise<void> {
  await browser.waitUntil(
    () => browser.execute((sel: string) => {
      const el = document.querySelector(sel);
      return el !== null && el.closest("[inert]") === null;
    }, selector),
    { timeout, interval: 100, timeoutMsg: `${selector} did not show` },
  );
}

/**
 * Moves to a sub-page through the rail, as a click does: an area of one page
 * is a link; an area of several opens its pop-over, whose item is chosen.
 */
async function go(browser: Browser, key: NavAreaKey, label: string, marker: string): Promise<void> {
  const area = navArea(key);
  const sub = area.subs.find((s) => s.label === label);
  if (!sub) throw new Error(`no sub-page ${label} in ${key}`);
  await browser.execute((k: string) => {
    (document.querySelector(`[data-rail="fixed"] [data-area="${k}"]`) as HTMLElement).click();
  }, key);
  if (area.subs.length > 1) {
    await browser.waitUntil(
      () => browser.execute((text: string) => {
        const item = Array.from(document.querySelectorAll<HTMLElement>('[role="menu"] [role="menuitem"]')).find((a) => a.textContent?.trim() === text);
        item?.click();
        return item !== undefined;
      }, sub.label),
      { timeout: 10_000, interval: 50, timeoutMsg: `the menu item ${label} did not show` },
    );
  }
  await browser.waitUntil(
    () => browser.execute((path: string) => location.pathname === path, sub.href),
    { timeout: 30_000, interval: 50, timeoutMsg: `${sub.href} was not reached` },
  );
  await ready(browser, marker);
}

async function click(browser: Browser, selector: string): Promise<void> {
  await browser.execute((sel: string) => {
    const el = document.querySelector(sel) as HTMLElement | null;
    if (!el) throw new Error(`${sel} is not shown`);
    el.click();
  }, selector);
}

async function gone(browser: Browser, selector: string): Promise<void> {
  await browser.waitUntil(() => browser.execute((sel: string) => document.querySelector(sel) === null, selector), {
    timeout: 30_000,
    interval: 50,
    timeoutMsg: `${selector} is still shown`,
  });
}

// ---------------------------------------------------------------- one round

async function members(browser: Browser, round: number): Promise<void> {
  await go(browser, "people", "성도 교적 관리", "[data-people-page]");
  await ready(browser, "[data-member-row]");
  for (const text of ["김", "김민", `김민준${(round * 10) % MEMBERS}`, ""]) {
    await setField(browser, "[data-member-search]", text);
    await browser.pause(150);
  }
  await ready(browser, "[data-member-row]");
  await browser.execute((n: number) => {
    const rows = document.querySelectorAll<HTMLElement>("[data-member-row]");
    rows[n % rows.length].click();
  }, round);
  await ready(browser, "[data-person-editor]");
  await browser.pause(300);
  await click(browser, '[data-person-editor] button[aria-label="닫기"]');
  await gone(browser, "[data-person-editor]");
  // A few rows ticked, then the whole list, then none.
  await browser.execute((n: number) => {
    const boxes = document.querySelectorAll<HTMLInputElement>("[data-select-row]");
    for (let i = 0; i < 3; i++) boxes[(n + i * 7) % boxes.length].click();
  }, round);
  await ready(browser, "[data-selection-bar]");
  await click(browser, "[data-select-all]");
  await browser.waitUntil(() => browser.execute(() => (document.querySelector("[data-select-all]") as HTMLInputElement).checked), { timeout: 10_000 });
  await click(browser, "[data-select-all]");
  await gone(browser, "[data-selection-bar]");
}

async function exportMembers(browser: Browser): Promise<void> {
  await click(browser, "[data-more-actions]");
  await ready(browser, "[data-export-members]");
  await browser.waitUntil(() => browser.execute(() => !(document.querySelector("[data-export-members]") as HTMLButtonElement).disabled), {
    timeout: 30_000,
  });
  await click(browser, "[data-export-members]");
  await browser.waitUntil(
    () => browser.execute(() => !(document.querySelector("[data-more-actions]")?.textContent ?? "").includes("내보내는 중")),
    { timeout: 60_000, interval: 100, timeoutMsg: "the export did not end" },
  );
}

/**
 * Where the chosen workbook comes from: WebDriver's file upload (the
 * default), or with RASU_IMPORT_FILE=page a File made in the page from bytes
 * handed over once, which leaves the driver's upload path (and whatever it
 * keeps) out of the figures.
 */
const PAGE_FILE = process.env.RASU_IMPORT_FILE === "page";

async function importPreview(browser: Browser, file: string): Promise<void> {
  await go(browser, "people", "교인명부 일괄 등록", "[data-member-import]");
  if (PAGE_FILE) {
    await browser.execute(
      (b64: string, name: string) => {
        const w = window as unknown as { __endureBytes?: Uint8Array };
        w.__endureBytes ??= Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
        const transfer = new DataTransfer();
        transfer.items.add(new File([w.__endureBytes as BlobPart], name));
        const input = document.querySelector("[data-member-file]") as HTMLInputElement;
        input.files = transfer.files;
        input.dispatchEvent(new Event("change", { bubbles: true }));
      },
      readFileSync(file).toString("base64"),
      basename(file),
    );
  } else {
    await browser.$("[data-member-file]").addValue(file);
  }
  await ready(browser, '[data-import-step="mapping"]');
  await click(browser, "[data-mapping-next]");
  await ready(browser, "[data-import-run]");
}

async function ledger(browser: Browser): Promise<void> {
  await go(browser, "finance", "헌금 내역", "[data-donations-tab]");
  await click(browser, '[data-view-tab="ledger"]');
  await ready(browser, '[data-ledger-view][data-loading="false"] [data-ledger-row]');
  // A kind chip and back to all, then a name searched and cleared.
  await browser.execute(() => {
    const chips = document.querySelectorAll<HTMLElement>('[role="group"][aria-label="헌금 종류"] button');
    chips[1 + Math.floor(Math.random() * (chips.length - 1))]?.click();
  });
  await browser.pause(150);
  await browser.execute(() => document.querySelector<HTMLElement>('[role="group"][aria-label="헌금 종류"] button')?.click());
  const search = '[data-ledger-view] input[aria-label]';
  await setField(browser, search, "김민");
  await browser.pause(150);
  await setField(browser, search, "");
  await ready(browser, "[data-ledger-view] [data-ledger-row]");
}

async function calendar(browser: Browser): Promise<void> {
  await go(browser, "schedule", "월간 캘린더", '[data-pastoral-calendar][data-cal-loaded="true"]');
  for (const step of ["next", "next", "next", "prev", "prev", "prev"]) {
    const title = await browser.execute(() => document.querySelector("[data-cal-title-text]")?.textContent ?? "");
    await click(browser, `[data-cal-${step}]`);
    await browser.waitUntil(() => browser.execute((t: string) => (document.querySelector("[data-cal-title-text]")?.textContent ?? "") !== t, title), {
      timeout: 10_000,
      interval: 50,
      timeoutMsg: "the month did not change",
    });
    await ready(browser, '[data-pastoral-calendar][data-cal-loaded="true"]');
  }
}

// ---------------------------------------------------------------- figures

interface Sample {
  minute: number;
  at: string;
  rounds: number;
  appMiB: number;
  webMiB: number;
  networkMiB: number;
  /** The web process's private pages (USS). */
  webPrivateMiB: number;
  /** The web process's memory backed by no file. */
  webAnonMiB: number;
  webPids: number[];
  elements: number;
  listeners: number;
  kept: string;
  timeline: number;
  load1: number;
}

/** Least-squares slope of y over x. */
function slope(points: Array<[number, number]>): number {
  const n = points.length;
  if (n < 2) return NaN;
  const mx = points.reduce((s, [x]) => s + x, 0) / n;
  const my = points.reduce((s, [, y]) => s + y, 0) / n;
  const sxy = points.reduce((s, [x, y]) => s + (x - mx) * (y - my), 0);
  const sxx = points.reduce((s, [x]) => s + (x - mx) ** 2, 0);
  return sxy / sxx;
}

function line(s: Sample): string {
  return [
    s.minute.toFixed(2).padStart(6),
    String(s.rounds).padStart(6),
    s.appMiB.toFixed(1).padStart(8),
    s.webMiB.toFixed(1).padStart(8),
    s.webPrivateMiB.toFixed(1).padStart(8),
    s.webAnonMiB.toFixed(1).padStart(8),
    s.networkMiB.toFixed(1).padStart(8),
    String(s.elements).padStart(8),
    String(s.listeners).padStart(9),
    String(s.timeline).padStart(8),
    s.load1.toFixed(1).padStart(6),
  ].join(" ");
}

async function main(): Promise<void> {
  const app = await startApp();
  const { browser, home } = app;
  const samples: Sample[] = [];
  let alive = false;
  let rounds = 0;
  const failures: string[] = [];
  try {
    await browser.setTimeout({ script: 120_000 });
    const folder = join(home.home, "라수");
    mkdirSync(folder, { recursive: true });
    const workbook = writeWorkbook(folder);
    // The people page opens (and brings up to date) the database; then the fixture goes in.
    await openPage(browser, "/dashboard/people");
    await ready(browser, "[data-member-summary]");
    const t = Date.now();
    await seed(browser);
    console.log(`fixture: ${MEMBERS} members, ${GIFTS} gifts, ${EVENTS} events in ${Date.now() - t} ms`);
    // The one document load of the run: from here on every move is through the menu.
    await openPage(browser, "/dashboard");
    await waitUncovered(browser, "[data-home-page]");
    await answerNativeDialogs(browser, { savePath: join(folder, "교인명부_내보내기.xlsx") });
    await installCounters(browser);

    const start = Date.now();
    const minuteNow = () => (Date.now() - start) / 60_000;
    // Taken on the home page at the start of a round, three seconds after it
    // showed (the collector runs when the page is idle), the median of three
    // readings half a second apart: the same place each time, so the figure
    // moves with what is kept rather than with the page last shown.
    const take = async () => {
      const minute = Math.round(minuteNow() * 100) / 100;
      const procs = processes(home.config);
      const counts = await pageCounts(browser);
      const readings: Array<[number, number, number, number, number]> = [];
      for (let i = 0; i < 3; i++) {
        if (i > 0) await browser.pause(500);
        readings.push([pssMiB([procs.app]), pssMiB(procs.web), pssMiB(procs.network), pssMiB(procs.web, "private"), pssMiB(procs.web, "anonymous")]);
      }
      const median = (k: number) => readings.map((r) => r[k]).sort((a, b) => a - b)[1];
      const s: Sample = {
        minute,
        at: new Date().toISOString(),
        rounds,
        appMiB: median(0),
        webMiB: median(1),
        networkMiB: median(2),
        webPrivateMiB: median(3),
        webAnonMiB: median(4),
        webPids: procs.web,
        elements: counts.elements,
        listeners: counts.listeners,
        kept: counts.kept,
        timeline: counts.timeline,
        load1: loadavg()[0],
      };
      samples.push(s);
      console.log(line(s));
      writeFileSync(OUT, JSON.stringify({ minutes: MINUTES, samples, failures }, null, 1));
    };
    console.log(`raw samples: ${OUT}`);
    console.log("   min rounds   app MiB  web MiB web priv web anon  net MiB elements listeners timeline  load");
    await take();
    let nextSample = 1;
    let lastImport = -IMPORT_EVERY;
    const steps: Array<[string, () => Promise<void>]> = [
      // Home first: the samples are taken there.
      ["home", () => go(browser, "home", "교회 전체 현황", "[data-home-page]")],
      ["members", () => members(browser, rounds)],
      ["ledger", () => ledger(browser)],
      ["calendar", () => calendar(browser)],
      ["bulletin", () => go(browser, "bulletin", "주보 관리", '[data-bulletin-editor][data-loading="false"]')],
      ["records", () => go(browser, "records", "교회 행정 문서함", "[data-records-page]")],
      ["settings", () => go(browser, "settings", "교회 설정", "[data-church-settings]")],
    ];
    while (minuteNow() < MINUTES) {
      for (const [name, step] of steps) {
        try {
          if (!ONLY || name === "home" || ONLY.includes(name)) await step();
          if (name === "members" && minuteNow() - lastImport >= IMPORT_EVERY) {
            if (!ONLY || ONLY.includes("export")) await exportMembers(browser);
            if (!ONLY || ONLY.includes("import")) await importPreview(browser, workbook);
            lastImport = minuteNow();
          }
        } catch (err) {
          failures.push(`minute ${minuteNow().toFixed(1)} ${name}: ${String(err).split("\n")[0]}`);
          console.log(`  ! ${failures[failures.length - 1]}`);
          // A step left half-way: start again from a known place in the menu.
          await browser.keys("Escape").catch(() => undefined);
        }
        if (name === "home" && minuteNow() >= nextSample) {
          await browser.pause(3000);
          await take();
          nextSample = Math.floor(minuteNow()) + 1;
        }
      }
      rounds += 1;
    }
    await go(browser, "home", "교회 전체 현황", "[data-home-page]");
    await browser.pause(3000);
    await take();
    alive = await browser.execute(() => document.querySelector("[data-dashboard-frame]") !== null).catch(() => false);
  } finally {
    const settled = samples.filter((s) => s.minute >= SETTLED);
    const first = samples[0];
    const last = samples[samples.length - 1];
    const from = settled[0] ?? first;
    console.log("");
    console.log(`rounds: ${rounds}; failed steps: ${failures.length}`);
    if (first && last) {
      console.log(`web process PSS: ${first.webMiB.toFixed(1)} MiB at the start, ${from.webMiB.toFixed(1)} at minute ${from.minute}, ${last.webMiB.toFixed(1)} at minute ${last.minute}`);
      console.log(`web process private pages: ${first.webPrivateMiB.toFixed(1)} → ${from.webPrivateMiB.toFixed(1)} → ${last.webPrivateMiB.toFixed(1)} MiB`);
      console.log(`web process anonymous memory: ${first.webAnonMiB.toFixed(1)} → ${from.webAnonMiB.toFixed(1)} → ${last.webAnonMiB.toFixed(1)} MiB`);
      console.log(`app process PSS: ${first.appMiB.toFixed(1)} → ${last.appMiB.toFixed(1)} MiB; network process ${first.networkMiB.toFixed(1)} → ${last.networkMiB.toFixed(1)} MiB`);
      console.log(`elements ${first.elements} → ${last.elements}; window/document listeners added and kept ${first.listeners} → ${last.listeners} (${last.kept || "none"})`);
      const load = samples.map((s) => s.load1);
      console.log(`load average during the run: ${Math.min(...load).toFixed(1)}–${Math.max(...load).toFixed(1)}`);
    }
    const range = settled.length >= 2 ? settled : samples;
    console.log(
      `slope of the web process PSS, minutes ${range[0]?.minute ?? "-"}–${range[range.length - 1]?.minute ?? "-"}: ` +
        `${slope(range.map((s) => [s.minute, s.webMiB])).toFixed(2)} MiB/min (its private pages ${slope(range.map((s) => [s.minute, s.webPrivateMiB])).toFixed(2)} MiB/min, ` +
        `its anonymous memory ${slope(range.map((s) => [s.minute, s.webAnonMiB])).toFixed(2)} MiB/min; ` +
        `app ${slope(range.map((s) => [s.minute, s.appMiB])).toFixed(2)} MiB/min)`,
    );
    console.log(`the app answered at the end: ${alive ? "yes" : "NO"}`);
    writeFileSync(OUT, JSON.stringify({ minutes: MINUTES, samples, failures, alive, rounds }, null, 1));
    await app.close().catch((err: unknown) => console.log(`close: ${String(err)}`));
  }
}

void main().catch((err) => {
  console.error(err);
  process.exitCode = 1;
});
