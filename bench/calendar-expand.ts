// Expands a year of repeating pastoral events, and builds the merged items
// of one month grid, on a generated fixture: 500 pastoral events (100 of
// them repeating weekly or monthly for years) and 5,000 members with
// birthdays (one in five lunar). Prints the median, 95th percentile and worst of the runs.
//
//   cd web && node --import tsx ../bench/calendar-expand.ts [runs]   (default 50)
import { performance } from "node:perf_hooks";

import { buildCalendarItems, visibleRange, type BirthdayMemberRow, type PastoralEventRow } from "../web/lib/calendar/items";
import { expandOccurrences } from "../web/lib/calendar/recurrence";

const runs = Number(process.argv[2] ?? 50);

function pad(n: number): string {
  return String(n).padStart(2, "0");
}

function fixtureEvents(): PastoralEventRow[] {
  const events: PastoralEventRow[] = [];
  for (let i = 0; i < 500; i += 1) {
    const month = 1 + (i % 12);
    const day = 1 + (i % 28);
    const start = `${2020 + (i % 7)}-${pad(month)}-${pad(day)}`;
    let recurrence: string | null = null;
    if (i < 100) {
      // Weekly on one or two days, monthly by date or by week, some ending, some with exclusions.
      const kinds = [
        '{"freq":"weekly"}',
        '{"freq":"weekly","weekdays":[0,3]}',
        '{"freq":"monthly","monthly":"date"}',
        '{"freq":"monthly","monthly":"nth","exdates":["2026-03-08","2026-06-14"]}',
        '{"freq":"weekly","weekdays":[2],"until":"2030-12-31"}',
      ];
      recurrence = kinds[i % kinds.length];
    }
    events.push({
      id: `e${i}`,
      title: `행사 ${i}`,
      start_date: i < 100 ? `${2019 + (i % 5)}-${pad(month)}-${pad(day)}` : start,
      end_date: i < 100 ? `${2019 + (i % 5)}-${pad(month)}-${pad(day)}` : start,
      is_all_day: i % 3 === 0 ? 0 : 1,
      start_time: "10:00",
      end_time: "11:00",
      recurrence,
    });
  }
  return events;
}

function fixtureMembers(): BirthdayMemberRow[] {
  return Array.from({ length: 5000 }, (_, i) => ({
    id: `m${i}`,
    name: `교인 ${i}`,
    birth_date: `19${pad(40 + (i % 60))}-${pad(1 + (i % 12))}-${pad(1 + (i % 28))}`,
    birth_date_is_lunar: i % 5 === 0 ? 1 : 0,
  }));
}

function measure(label: string, fn: () => number): void {
  fn();
  fn();
  const times: number[] = [];
  let size = 0;
  for (let r = 0; r < runs; r += 1) {
    const t0 = performance.now();
    size = fn();
    times.push(performance.now() - t0);
  }
  times.sort((a, b) => a - b);
  const at = (q: number) => times[Math.min(times.length - 1, Math.floor(times.length * q))].toFixed(2);
  console.log(`${label}: median ${at(0.5)} ms, p95 ${at(0.95)} ms, worst ${at(1)} ms (${size} results, ${runs} runs)`);
}

const events = fixtureEvents();
const repeating = events.filter((e) => e.recurrence !== null);
const members = fixtureMembers();

measure("expand a year of the 100 repeating events", () => expandOccurrences(repeating, "2026-01-01", "2026-12-31").length);
measure("expand a year of all 500 events", () => expandOccurrences(events, "2026-01-01", "2026-12-31").length);
const may = visibleRange("month", "2026-05-15")!;
// A fresh member list, as after a read: every birthday of the year is placed.
measure("build the May 2026 grid after a read (500 events, 5,000 birthdays)", () =>
  buildCalendarItems(events, [], members.slice(), may).length,
);
// Moving month to month over the same lists, as the page's previous/next do.
let month = 0;
measure("switch to the next month of 2026 (same lists)", () => {
  month = (month % 12) + 1;
  return buildCalendarItems(events, [], members, visibleRange("month", `2026-${pad(month)}-15`)!).length;
});
