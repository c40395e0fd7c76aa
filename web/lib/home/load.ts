// The home page's card loads, each on its own: a card's reads run together,
// a failed or thrown read counts as an empty list, and no load waits for
// another card. The reads come through a narrow port (the local data service
// by default), so the loads are tested with plain stand-ins.
import { readChurchProfile, type ChurchProfile } from "../church-profile";
import { addDaysIso, todayIso } from "../dates";
import type { LocalDb } from "../data/local-db";
import { getPastoralEvents } from "../calendar/data";
import { loadComplianceStatuses } from "../compliance/data";
import { getDonations } from "../finance/data";
import { getMembersRegisteredSince } from "./data";
import { getMembersWithBirthdays } from "../members/data";
import type { DbResult } from "../data/types";
import { generateReminders, loadNotifications } from "../reminders";
import { homeComplianceSummary, type HomeCompliance } from "./compliance";
import {
  buildWeekSchedule,
  countNewcomers,
  countUpcoming,
  givingWeek,
  homeNotifications,
  monthBirthdays,
  weeklyGivingTotal,
  type BirthdayFacts,
  type HomeNotification,
  type HomeNotificationSource,
  type HomeStats,
  type MonthBirthdays,
  type NewcomerFacts,
  type ScheduleDay,
  type ScheduleEvent,
} from "./rules";

/** Newcomers are registered within 30 days; one day more is read so no time zone edge drops one. */
const NEWCOMER_READ_DAYS = 31;

export interface HomeReads {
  gifts(range: { from: string; to: string }): Promise<DbResult<Array<{ amount: unknown; status?: string | null }>>>;
  newcomers(since: string): Promise<DbResult<NewcomerFacts[]>>;
  events(): Promise<DbResult<ScheduleEvent[]>>;
  birthdays(): Promise<DbResult<BirthdayFacts[]>>;
  notifications(now: Date): Promise<HomeNotificationSource[]>;
  profile(): ChurchProfile | null;
  complianceStatuses(year: number): Promise<DbResult<Record<string, string>>>;
}

export function homeReads(db: LocalDb): HomeReads {
  return {
    gifts: (range) => getDonations(db, range),
    newcomers: (since) => getMembersRegisteredSince(db, since),
    events: () => getPastoralEvents(db),
    birthdays: () => getMembersWithBirthdays(db),
    notifications: async (now) => {
      await generateReminders(db, now);
      return loadNotifications(db);
    },
    profile: () => readChurchProfile(),
    complianceStatuses: (year) => loadComplianceStatuses(db, year),
  };
}

/** The rows of a read, or [] when it failed or threw. */
async function rowsOf<T>(read: () => Promise<DbResult<T[]>>): Promise<T[]> {
  try {
    const res = await read();
    return res.error || !Array.isArray(res.data) ? [] : res.data;
  } catch {
    return [];
  }
}

/** The chips' figures; always loaded, with 0 for what could not be read. */
export async function loadHomeStats(reads: HomeReads, now: Date): Promise<HomeStats> {
  const today = todayIso(now);
  const [gifts, members, events] = await Promise.all([
    rowsOf(() => reads.gifts(givingWeek(today))),
    rowsOf(() => reads.newcomers(addDaysIso(today, -NEWCOMER_READ_DAYS))),
    rowsOf(() => reads.events()),
  ]);
  return {
    weeklyGiving: weeklyGivingTotal(gifts),
    newcomers: countNewcomers(members, now),
    upcomingEvents: countUpcoming(events, today),
    loaded: true,
  };
}

export async function loadWeekSchedule(reads: HomeReads, now: Date): Promise<ScheduleDay[]> {
  const [events, members] = await Promise.all([rowsOf(() => reads.events()), rowsOf(() => reads.birthdays())]);
  return buildWeekSchedule(events, members, now);
}

export async function loadMonthBirthdays(reads: HomeReads, now: Date): Promise<MonthBirthdays> {
  return monthBirthdays(await rowsOf(() => reads.birthdays()), now);
}

export async function loadHomeNotifications(reads: HomeReads, now: Date): Promise<HomeNotification[]> {
  try {
    return homeNotifications(await reads.notifications(now), now);
  } catch {
    return [];
  }
}

export async function loadHomeCompliance(reads: HomeReads, now: Date): Promise<Exclude<HomeCompliance, null>> {
  try {
    const profile = reads.profile();
    if (!profile || typeof profile !== "object" || Array.isArray(profile)) return "no-profile";
    const statuses = await reads.complianceStatuses(now.getFullYear());
    if (statuses.error) return "error";
    return homeComplianceSummary(profile, statuses.data ?? {}, now);
  } catch {
    return "error";
  }
}
