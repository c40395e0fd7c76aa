// The member list on a register of 10,000 generated members (or as many as
// the first argument says), in the real window: time from navigation start
// to the first rows, the repaint after a search keystroke, after the quick
// filter "연락처 없음" and the birthday filter are turned on and off, and
// opening the editor of one member. The members are written through the
// native write transaction in chunks, as the data service's batch import
// does. Prints the median and worst of the runs. Not a test.
// Repaint figures run to the frame painted after the list shows the change
// (bench/timing.ts), each also split at the end of the page's handling and
// of the layout. Last, the first page's read alone, by the index and by the
// old sort, in turns.
//
//   cd web && xvfb-run -a -s "-screen 0 1600x1000x24" node --import tsx ../bench/people-list.ts [members] [runs]
import { openPage, startApp, type Browser } from "../web/tests/e2e/support/app";
import { timedSplit, type Split } from "./timing";

const members = Number(process.argv[2] ?? 10_000);
const runs = Number(process.argv[3] ?? 10);
const CHUNK = 500;
const FAMILY = ["김", "이", "박", "최", "정", "강", "조", "윤", "장", "임"];
const GIVEN = ["민준", "서연", "도윤", "하은", "시우", "지우", "예준", "수아", "주원", "지호"];
const ROLES = ["성도", "장로", "권사", "안수집사", "서리집사", "청년", "학생"];

function member(i: number): unknown[] {
  const name = `${FAMILY[i % 10]}${GIVEN[Math.floor(i / 10) % 10]}${i}`;
  const birth = `${1940 + (i % 70)}-${String((i % 12) + 1).padStart(2, "0")}-${String((i % 28) + 1).padStart(2, "0")}`;
  const phone = i % 9 === 0 ? null : `010-${String(1000 + (i % 9000))}-${String(i).padStart(4, "0").slice(-4)}`;
  return [`bench-${i}`, name, phone, ROLES[i % ROLES.length], birth, `${(i % 30) + 1}구역`, `${2000 + (i % 26)}-01-01`];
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

interface Marks {
  parsed: number;
  loadStart: number;
  headEnd: number;
  loadEnd: number;
  firstRows: number;
}

/** The page's own marks (ms from navigation start): list read started, answered, first rows in the document. */
async function pageMarks(browser: Browser): Promise<Marks> {
  await browser.$("[data-member-row]").waitForExist({ timeout: 60_000 });
  await browser.waitUntil(() => browser.execute(() => performance.getEntriesByName("people:load-end").length > 0), { timeout: 60_000 });
  return browser.execute(() => {
    const at = (name: string) => performance.getEntriesByName(name)[0]?.startTime ?? NaN;
    const nav = performance.getEntriesByType("navigation")[0] as PerformanceNavigationTiming | undefined;
    return {
      parsed: nav?.domContentLoadedEventEnd ?? NaN,
      loadStart: at("people:load-start"),
      headEnd: at("people:head-end"),
      loadEnd: at("people:load-end"),
      firstRows: at("people:first-rows"),
    };
  });
}

/**
 * Runs `action` in the page and answers its time to the frame painted after
 * the list shows the change, split at the end of the page's handling and of
 * the layout (bench/timing.ts). The list is checked, not assumed: every row
 * in the document must match the query (or lack a phone, for the quick
 * filter) and the summary must count the filtered rows, so a list that
 * paints a frame later is timed to that frame.
 */
async function repaint(
  browser: Browser,
  action: "type" | "clear" | "quick-on" | "quick-off" | "birthday-on" | "birthday-off" | "editor",
  text = "",
): Promise<Split> {
  const act =
    action === "type" || action === "clear"
      ? `const el = document.querySelector("[data-member-search]");
         Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(el, ${JSON.stringify(text)});
         el.dispatchEvent(new Event("input", { bubbles: true }));`
      : action === "quick-on" || action === "quick-off"
        ? `document.querySelector('[data-quick="missing-phone"]').click();`
        : action === "birthday-on"
          ? `document.querySelector('[data-quick="birthday"]').click();`
          : action === "birthday-off"
            ? `document.querySelector('input[name="birthday-filter"]').click();`
            : `document.querySelector("[data-member-row]").click();`;
  const rows = `Array.from(document.querySelectorAll("[data-member-row]"))`;
  const summary = `(document.querySelector("[data-member-summary]")?.textContent ?? "")`;
  const ready =
    action === "editor"
      ? `document.querySelector("[data-person-editor]") !== null`
      : action === "type"
        ? `${summary}.includes(" / 전체") && ${rows}.every((r) => r.getAttribute("data-member-name").includes(${JSON.stringify(text)}))`
        : action === "quick-on"
          ? `${summary}.includes(" / 전체") && ${rows}.every((r) => r.querySelector('[data-cell="phone"]').textContent === "-")`
          : action === "birthday-on"
            ? `${summary}.includes(" / 전체")`
            : `${summary}.startsWith("전체 ")`;
  const split = await timedSplit(browser, act, ready);
  return split.readyAtLayout ? split : { handled: NaN, laidOut: NaN, total: split.total };
}

/**
 * The first page's read alone through the bridge, in the page, alternately
 * as the register reads it (by the index on tenant and creation time) and
 * with the sort it needed before that index (forced onto the tenant index).
 */
async function firstPageReads(browser: Browser, rounds: number): Promise<{ indexed: number[]; sorted: number[] }> {
  return browser.executeAsync(
    (n: number, done: (r: { indexed: number[]; sorted: number[] }) => void) => {
      const bridge = (window as unknown as { __RASU_INTERNALS__: { invoke: (c: string, a: unknown) => Promise<unknown> } }).__RASU_INTERNALS__;
      const tail = "WHERE tenant_id = ? ORDER BY created_at DESC, rowid DESC LIMIT 60";
      const time = async (query: string) => {
        const t0 = performance.now();
        await bridge.invoke("plugin:sql|select", { db: "sqlite:rasu.db", query, values: ["local"] });
        return performance.now() - t0;
      };
      void (async () => {
        const out = { indexed: [] as number[], sorted: [] as number[] };
        for (let i = 0; i < n; i++) {
          out.indexed.push(await time(`SELECT * FROM people ${tail}`));
          out.sorted.push(await time(`SELECT * FROM people INDEXED BY idx_people_tenant ${tail}`));
        }
        done(out);
      })();
    },
    rounds,
  );
}

function summary(label: string, values: number[]): void {
  const sorted = values.filter((v) => !Number.isNaN(v)).sort((a, b) => a - b);
  if (sorted.length === 0) {
    console.log(`${label.padEnd(34)} (none)`);
    return;
  }
  const median = sorted[Math.floor(sorted.length / 2)];
  console.log(`${label.padEnd(34)} median ${median.toFixed(1)} ms   worst ${sorted[sorted.length - 1].toFixed(1)} ms   (${sorted.length} runs)`);
}

async function main(): Promise<void> {
  const app = await startApp();
  const browser = app.browser;
  try {
    await openPage(browser, "/dashboard/people");
    await browser.$("[data-people-page]").waitForExist({ timeout: 30_000 });
    // The page has opened (and brought up to date) the database once the summary is shown.
    await browser.$("[data-member-summary]").waitForExist({ timeout: 30_000 });
    await browser.pause(2000);
    for (let start = 0; start < members; start += CHUNK) {
      const rows = Array.from({ length: Math.min(CHUNK, members - start) }, (_, k) => member(start + k));
      await write(browser, [
        {
          sql: `INSERT INTO people (id, tenant_id, name, phone, role, birth_date, small_group, registration_date) VALUES ${rows.map(() => "(?, 'local', ?, ?, ?, ?, ?, ?)").join(", ")}`,
          values: rows.flat(),
        },
      ]);
    }
    console.log(`${members} members written`);
    const first: number[] = [];
    const parsed: number[] = [];
    const boot: number[] = [];
    const head: number[] = [];
    const headRead: number[] = [];
    const read: number[] = [];
    const typing: Split[] = [];
    const quick: Split[] = [];
    const birthday: Split[] = [];
    const editor: Split[] = [];
    for (let r = 0; r < runs; r++) {
      await openPage(browser, "/dashboard/people");
      const marks = await pageMarks(browser);
      first.push(marks.firstRows);
      parsed.push(marks.parsed);
      boot.push(marks.loadStart);
      head.push(marks.firstRows - marks.loadStart);
      headRead.push(marks.headEnd - marks.loadStart);
      read.push(marks.loadEnd - marks.loadStart);
      await browser.pause(300);
      let text = "";
      for (const ch of ["김", "민", "준", "1"]) {
        text += ch;
        typing.push(await repaint(browser, "type", text));
      }
      await repaint(browser, "clear", "");
      await browser.$('[data-filter-button="more"]').click();
      await browser.$('[data-quick="missing-phone"]').waitForExist();
      quick.push(await repaint(browser, "quick-on"));
      quick.push(await repaint(browser, "quick-off"));
      await browser.$('[data-filter-button="birthday"]').click();
      await browser.$('[data-quick="birthday"]').waitForExist();
      birthday.push(await repaint(browser, "birthday-on"));
      birthday.push(await repaint(browser, "birthday-off"));
      await browser.keys("Escape");
      editor.push(await repaint(browser, "editor"));
      if (!(await browser.$("[data-person-editor]").isExisting())) throw new Error("the editor did not open");
    }
    summary("first rows after navigation start", first);
    summary("  (document parsed)", parsed);
    summary("  of which: page start to the read", boot);
    summary("  of which: read start to first rows", head);
    summary("  (first page read)", headRead);
    summary("whole register read (rows already shown)", read);
    for (const [label, splits] of [
      ["search keystroke repaint", typing],
      ["quick filter repaint", quick],
      ["birthday filter repaint", birthday],
      ["editor open", editor],
    ] as const) {
      summary(label, splits.map((s) => s.total));
      summary("  handled (render and commit)", splits.map((s) => s.handled));
      summary("  laid out", splits.map((s) => s.laidOut));
    }
    const reads = await firstPageReads(browser, 40);
    summary("first-page read by the index", reads.indexed);
    summary("first-page read sorting (old plan)", reads.sorted);
  } finally {
    await app.close();
  }
}

void main().catch((err) => {
  console.error(err);
  process.exitCode = 1;
});
