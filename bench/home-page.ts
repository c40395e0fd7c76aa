// The home page on a generated church of 10,000 members and 100,000 gifts
// (a year of them, about 1,900 a week), 500 events (100 repeating) and 200
// notifications, in the real window. Times from navigation start: the page
// mounted with its placeholders, the first task the page runs for the
// driver after the load (the page answers input), and each card's data
// shown (the page's own marks). The fixture is written through the native
// write transaction in chunks. Prints the median and worst of the runs.
// Not a test.
//
//   cd web && xvfb-run -a -s "-screen 0 1600x1000x24" node --import tsx ../bench/home-page.ts [members] [gifts] [runs]
import { openPage, startApp, type Browser } from "../web/tests/e2e/support/app";

const members = Number(process.argv[2] ?? 10_000);
const gifts = Number(process.argv[3] ?? 100_000);
const runs = Number(process.argv[4] ?? 7);
const CHUNK = 2000;
const FAMILY = ["김", "이", "박", "최", "정", "강", "조", "윤", "장", "임"];
const GIVEN = ["민준", "서연", "도윤", "하은", "시우", "지우", "예준", "수아", "주원", "지호"];
const ROLES = ["성도", "장로", "권사", "안수집사", "서리집사", "청년", "학생"];
const PURPOSES = ["십일조", "주일헌금", "감사헌금", "선교헌금", "건축헌금"];
const CARDS = ["stats", "compliance", "queue", "week", "birthdays", "notifications"];

function iso(d: Date): string {
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
}

function daysAgo(n: number): string {
  const d = new Date();
  d.setDate(d.getDate() - n);
  return iso(d);
}

function member(i: number): unknown[] {
  const name = `${FAMILY[i % 10]}${GIVEN[Math.floor(i / 10) % 10]}${i}`;
  const birth = `${1940 + (i % 70)}-${String((i % 12) + 1).padStart(2, "0")}-${String((i % 28) + 1).padStart(2, "0")}`;
  const phone = i % 9 === 0 ? null : `010-${String(1000 + (i % 9000))}-${String(i).padStart(4, "0").slice(-4)}`;
  // One in ten lunar birth dates; one in fifty registered within the last 40 days.
  const registered = i % 50 === 0 ? daysAgo(i % 40) : `${2000 + (i % 26)}-01-01`;
  return [`bench-${i}`, name, phone, ROLES[i % ROLES.length], birth, i % 10 === 0 ? 1 : 0, registered];
}

function gift(i: number): unknown[] {
  const status = i % 97 === 0 ? "pending" : "completed";
  return [`gift-${i}`, `bench-${i % members}`, 10_000 + (i % 50) * 1000, PURPOSES[i % PURPOSES.length], status, daysAgo(i % 365)];
}

function event(i: number): unknown[] {
  const start = daysAgo(180 - (i % 360));
  const recurrence = i % 5 === 0 ? JSON.stringify({ freq: "weekly", interval: 1 }) : null;
  return [`event-${i}`, `행사 ${i}`, start, start, i % 3 === 0 ? 0 : 1, "10:00", "11:30", i % 7 === 0 ? 1 : 0, i % 11 === 0 ? "liturgical" : "event", recurrence];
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

/** Writes `count` rows, 2,000 a transaction, in statements of at most about 3,000 bound values. */
async function insert(browser: Browser, count: number, head: string, width: number, row: (i: number) => unknown[]): Promise<void> {
  const slots = `(${Array.from({ length: width }, () => "?").join(", ")})`;
  const perStatement = Math.max(1, Math.floor(3000 / width));
  for (let start = 0; start < count; start += CHUNK) {
    const statements: Array<{ sql: string; values: unknown[] }> = [];
    for (let s = start; s < Math.min(start + CHUNK, count); s += perStatement) {
      const rows = Array.from({ length: Math.min(perStatement, start + CHUNK - s, count - s) }, (_, k) => row(s + k));
      statements.push({ sql: `${head} ${rows.map(() => slots).join(", ")}`, values: rows.flat() });
    }
    await write(browser, statements);
  }
}

interface Run {
  mounted: number;
  answered: number;
  cards: Record<string, number>;
}

/** Waits until every card's mark is set, then reads the marks and the first answered task. */
async function measure(browser: Browser): Promise<Run> {
  // The first script the driver runs after the load event: the page's thread was free by then.
  const answered = await browser.execute(() => performance.now());
  await browser.waitUntil(
    () => browser.execute((names: string[]) => names.every((n) => performance.getEntriesByName(`home:${n}`).length > 0), CARDS),
    { timeout: 60_000, timeoutMsg: "not every card loaded" },
  );
  const marks = await browser.execute((names: string[]) => {
    const at = (name: string) => performance.getEntriesByName(name)[0]?.startTime ?? NaN;
    return { mounted: at("home:mounted"), cards: Object.fromEntries(names.map((n) => [n, at(`home:${n}`)])) };
  }, CARDS);
  return { mounted: marks.mounted, answered, cards: marks.cards as Record<string, number> };
}

function summary(label: string, values: number[]): void {
  const sorted = [...values].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  console.log(`${label.padEnd(40)} median ${median.toFixed(0)} ms   worst ${sorted[sorted.length - 1].toFixed(0)} ms   (${values.length} runs)`);
}

async function main(): Promise<void> {
  const app = await startApp();
  const browser = app.browser;
  try {
    await openPage(browser, "/dashboard");
    await browser.$("[data-home-page]").waitForExist({ timeout: 30_000 });
    await browser.pause(2000);
    await insert(browser, members, "INSERT INTO people (id, tenant_id, name, phone, role, birth_date, birth_date_is_lunar, registration_date) VALUES", 8, (i) => {
      const [id, ...rest] = member(i);
      return [id, "local", ...rest];
    });
    await insert(browser, gifts, "INSERT INTO giving_transactions (id, tenant_id, person_id, amount, purpose, status, transaction_date) VALUES", 7, (i) => {
      const [id, ...rest] = gift(i);
      return [id, "local", ...rest];
    });
    await insert(
      browser,
      500,
      "INSERT INTO pastoral_events (id, tenant_id, title, start_date, end_date, is_all_day, start_time, end_time, is_major_event, event_type, recurrence) VALUES",
      11,
      (i) => {
        const [id, ...rest] = event(i);
        return [id, "local", ...rest];
      },
    );
    await insert(
      browser,
      200,
      "INSERT INTO notifications (id, tenant_id, type, title, message, related_entity_id, target_date, is_read, is_dismissed, created_at) VALUES",
      10,
      (i) => [`note-${i}`, "local", "event_reminder", `📅 알림 ${i}`, `알림 내용 ${i}`, `note-${i}`, daysAgo(-1), 0, 0, new Date(Date.now() - i * 3_600_000).toISOString()],
    );
    console.log(`${members} members, ${gifts} gifts, 500 events, 200 notifications written`);

    const mounted: number[] = [];
    const answered: number[] = [];
    const all: number[] = [];
    const cards: Record<string, number[]> = Object.fromEntries(CARDS.map((c) => [c, []]));
    for (let r = 0; r < runs; r++) {
      await openPage(browser, "/dashboard");
      const run = await measure(browser);
      mounted.push(run.mounted);
      answered.push(run.answered);
      for (const c of CARDS) cards[c].push(run.cards[c]);
      all.push(Math.max(...CARDS.map((c) => run.cards[c])));
      await browser.pause(500);
    }
    summary("page mounted (placeholders shown)", mounted);
    summary("first task answered after the load", answered);
    for (const c of CARDS) summary(`  card "${c}" shown`, cards[c]);
    summary("every card shown", all);
  } finally {
    await app.close();
  }
}

void main().catch((err) => {
  console.error(err);
  process.exitCode = 1;
});
