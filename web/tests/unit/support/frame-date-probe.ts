// Run in a child process with TZ set: prints what the date and money helpers
// answer in that time zone, as JSON, for the parent test to compare.
import { addDaysIso, daysBetween, nextSundayIso, normalizeIsoDate, parseIsoDateUtc, todayIso } from "../../../lib/dates";
import { formatKrw, formatKrwShort } from "../../../lib/format";

const out = {
  // 02:30 on the New York spring-forward night does not exist locally.
  todaySpringGap: todayIso(new Date(2024, 2, 10, 2, 30)),
  todayLateEvening: todayIso(new Date(2024, 10, 3, 23, 59)),
  todayMidnight: todayIso(new Date(2024, 9, 27, 0, 0)),
  sundayOnSunday: nextSundayIso(new Date(2024, 2, 10, 23, 30)),
  sundayFromMonday: nextSundayIso(new Date(2024, 2, 11, 0, 5)),
  sundayFromSaturday: nextSundayIso(new Date(2024, 9, 26, 12)),
  daysAcrossSpring: daysBetween("2024-03-09", "2024-03-11"),
  daysAcrossAutumn: daysBetween("2024-10-26", "2024-11-04"),
  addAcrossSpring: addDaysIso("2024-03-10", 1),
  addAcrossAutumn: addDaysIso("2024-10-27", 1),
  addBack: addDaysIso("2024-03-01", -1),
  parsedWeekday: parseIsoDateUtc("2024-03-10").getUTCDay(),
  normalisedLocal: normalizeIsoDate("2024-01-05T23:30:00"),
  normalisedOffset: normalizeIsoDate("2024-01-05T23:30:00+09:00"),
  krw: formatKrw(1234567.891),
  krwShort: formatKrwShort(123456789),
};
process.stdout.write(JSON.stringify(out));
