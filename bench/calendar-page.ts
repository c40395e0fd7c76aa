// Month switching on the schedule page in the real window: 500 pastoral
// events (100 repeating weekly or monthly for years) and 5,000 members with
// birthdays (one in five lunar) are written into a fresh database, the page
// is opened in the month view, and the next/previous buttons are pressed in
// turn. Each figure is the time from the click to the frame after the new
// month was painted. Prints the median, 95th percentile and worst.
// The switches start as soon as the month shows, so the page's own work of
// its first seconds (the reminders are written once it has gone quiet) falls
// among them; BENCH_SETTLE_MS waits that long first, to time the switches
// alone.
//
//   cd web && [BENCH_EVENTS=500] [BENCH_MEMBERS=5000] [BENCH_SETTLE_MS=3000] xvfb-run -a -s "-screen 0 1600x1000x24" node --import tsx ../bench/calendar-page.ts [switches]   (default 40)
import { openPage, startApp } from "../web/tests/e2e/support/app";
import { sql } from "../web/tests/e2e/support/sql";

const switches = Number(process.argv[2] ?? 40);
// The fixture's size; smaller runs show what the window's painting costs alone.
const events = Number(process.env.BENCH_EVENTS ?? 500);
const members = Number(process.env.BENCH_MEMBERS ?? 5000);

const RULES = [
  '{"freq":"weekly"}',
  '{"freq":"weekly","weekdays":[0,3]}',
  '{"freq":"monthly","monthly":"date"}',
  '{"freq":"monthly","monthly":"nth","exdates":["2026-03-08","2026-06-14"]}',
  '{"freq":"weekly","weekdays":[2],"until":"2030-12-31"}',
];

async function main() {
  const app = await startApp();
  const { browser } = app;
  try {
    await openPage(browser, "/dashboard/admin/schedule");
    await browser.$("[data-pastoral-calendar]").waitForExist({ timeout: 30_000 });
    // The page opens (and migrates) the database on its first read.
    await browser.$('[data-cal-loaded="true"]').waitForExist({ timeout: 30_000 });
    const year = new Date().getFullYear();
    // Generated in SQL, one statement per table.
    await sql(
      browser,
      `WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1)
       INSERT INTO pastoral_events (id, tenant_id, title, start_date, end_date, start_time, end_time, is_all_day, event_type, recurrence)
       SELECT 'b' || i, 'local', '행사 ' || i,
         printf('%04d-%02d-%02d', CASE WHEN i < 100 THEN ? - 3 + i % 3 ELSE ? - 1 + i % 3 END, 1 + i % 12, 1 + i % 28),
         printf('%04d-%02d-%02d', CASE WHEN i < 100 THEN ? - 3 + i % 3 ELSE ? - 1 + i % 3 END, 1 + i % 12, 1 + (i % 28) + (i % 4 = 0)),
         '10:00', '11:00', i % 3 <> 0, 'event',
         CASE WHEN i < 100 THEN json_extract(?, '$[' || (i % 5) || ']') ELSE NULL END
       FROM n`,
      [events, year, year, year, year, JSON.stringify(RULES)],
    );
    await sql(
      browser,
      `WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1)
       INSERT INTO people (id, tenant_id, name, birth_date, birth_date_is_lunar)
       SELECT 'p' || i, 'local', '성도' || i, printf('%04d-%02d-%02d', 1940 + i % 70, 1 + i % 12, 1 + i % 28), i % 5 = 0 FROM n`,
      [members],
    );
    await openPage(browser, "/dashboard/admin/schedule");
    await browser.$('[data-cal-loaded="true"]').waitForExist({ timeout: 30_000 });
    await browser.waitUntil(() => browser.execute(() => document.querySelectorAll("[data-cal-bar]").length > 20), {
      timeout: 30_000,
      timeoutMsg: "the fixture did not show",
    });
    const settle = Number(process.env.BENCH_SETTLE_MS ?? 0);
    if (settle > 0) await new Promise((resolve) => setTimeout(resolve, settle));
    const times: number[] = [];
    for (let i = 0; i < switches; i += 1) {
      const which = i % 4 < 2 ? "[data-cal-next]" : "[data-cal-prev]";
      const ms = await browser.executeAsync((sel: string, done: (ms: number) => void) => {
        const title = document.querySelector("[data-cal-title-text]")?.textContent;
        const t0 = performance.now();
        (document.querySelector(sel) as HTMLElement).click();
        const wait = () => {
          if (document.querySelector("[data-cal-title-text]")?.textContent === title) return requestAnimationFrame(wait);
          // The frame after the one that painted the new month.
          requestAnimationFrame(() => setTimeout(() => done(performance.now() - t0), 0));
        };
        requestAnimationFrame(wait);
      }, which);
      times.push(ms);
    }
    const bars = await browser.execute(() => document.querySelectorAll("[data-cal-bar]").length);
    if (process.env.BENCH_RAW) console.log(times.map((t) => t.toFixed(0)).join(" "));
    times.sort((a, b) => a - b);
    const at = (q: number) => times[Math.min(times.length - 1, Math.floor(q * times.length))].toFixed(1);
    const settled = settle > 0 ? `, ${settle} ms after the page showed` : "";
    console.log(`month switch (${events} events, ${members} members, ${bars} bars shown${settled}): median ${at(0.5)} ms, p95 ${at(0.95)} ms, worst ${times[times.length - 1].toFixed(1)} ms over ${switches} switches`);
  } finally {
    await app.close();
  }
}

main().catch((err) => {
  console.error(err);
  process.exit(1);
});
