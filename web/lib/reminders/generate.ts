// Birthday and event reminders written into the notifications table. The
// bell's reads and marks are in notifications.ts: the bell is part of the
// frame's first load, while this module (with the lunar calendar behind the
// birthday rule) is fetched only when the reminders are written, once the
// page has gone quiet.
import { nextBirthdayOnOrAfter } from "../birthdays";
import { addDaysIso, daysBetween, todayIso } from "../dates";
import { runInSlices, SLICE_ROWS, type Stepwise } from "../slices";
import {
  reminderOps,
  type BirthdayMemberRow,
  type NotificationUpsert,
  type ReminderEventRow,
  type Result,
} from "./port";
import { isSet } from "./notifications";

const BIRTHDAY_WINDOW_DAYS = 5;
const EVENT_WINDOW_DAYS = 7;

function whenText(n: number): string {
  return n === 0 ? "오늘" : `${n}일 후`;
}

function monthDayText(iso: string): string {
  return `${Number(iso.slice(5, 7))}월 ${Number(iso.slice(8, 10))}일`;
}

/** The birthday reminder of one member for today, or null outside the window. */
export function birthdayReminder(member: BirthdayMemberRow, today: string): NotificationUpsert | null {
  if (!member.birth_date) return null;
  const lunar = isSet(member.birth_date_is_lunar);
  const target = nextBirthdayOnOrAfter(member.birth_date, lunar, today);
  if (!target) return null;
  const n = daysBetween(today, target);
  if (n < 0 || n > BIRTHDAY_WINDOW_DAYS) return null;
  const role = member.role ? ` ${member.role}` : "";
  return {
    type: "birthday",
    title: `🎂 ${member.name}${role}님 생일${lunar ? " (음력)" : ""}`,
    message: `${member.name}${role}님의${lunar ? " 음력" : ""} 생일이 ${whenText(n)}입니다. (${monthDayText(target)})`,
    related_entity_type: "person",
    related_entity_id: String(member.id),
    target_date: target,
  };
}

/** The reminder of one pastoral event for today, or null outside the window. */
export function eventReminder(event: ReminderEventRow, today: string): NotificationUpsert | null {
  const start = event.start_date;
  if (!start) return null;
  const last = addDaysIso(today, EVENT_WINDOW_DAYS);
  if (start < today || start > last) return null;
  const n = daysBetween(today, start.slice(0, 10));
  return {
    type: "event_reminder",
    title: `${isSet(event.is_major_event) ? "⛪" : "📅"} ${event.title}`,
    message: `${event.title}이(가) ${whenText(n)}입니다. (${monthDayText(start)})`,
    related_entity_type: "pastoral_event",
    related_entity_id: String(event.id),
    target_date: start,
  };
}

/**
 * Writes the birthday reminders (members whose next birthday is 0 to 5 days
 * away) and the event reminders (events starting in the next 7 days), all
 * in one batch. Never fails: a failed read leaves its part out, the write's
 * answer is ignored. Callers that ask while a run for the same data service
 * is under way (the bell and the home page open together) share that run.
 */
export function generateReminders(db: unknown, now: Date = new Date()): Promise<void> {
  const key = typeof db === "object" && db !== null ? db : null;
  const running = key ? inFlight.get(key) : undefined;
  if (running) return running;
  const run = writeReminders(db, now).finally(() => {
    if (key) inFlight.delete(key);
  });
  if (key) inFlight.set(key, run);
  return run;
}

const inFlight = new WeakMap<object, Promise<void>>();

function* eachReminder<T>(rows: readonly T[], build: (row: T) => NotificationUpsert | null): Stepwise<NotificationUpsert[]> {
  const out: NotificationUpsert[] = [];
  for (let i = 0; i < rows.length; i += 1) {
    const reminder = build(rows[i]);
    if (reminder !== null) out.push(reminder);
    if ((i + 1) % SLICE_ROWS === 0) yield;
  }
  return out;
}

async function writeReminders(db: unknown, now: Date): Promise<void> {
  const ops = reminderOps(db);
  const today = todayIso(now);

  // One part: read the rows and build each row's reminder, in slices: a
  // register of 50,000 members takes a tenth of a second to go through, and
  // the page it runs behind stays answering (a month switch of the calendar
  // that fell on it would wait for all of it).
  const part = async <T>(read: () => Promise<Result<T[]>>, build: (row: T) => NotificationUpsert | null) => {
    const rows = await read();
    if (rows.error || !Array.isArray(rows.data)) return [];
    return runInSlices(eachReminder(rows.data, build));
  };

  const [birthdays, events] = await Promise.all([
    part(ops.getMembersWithBirthdays, (member) => birthdayReminder(member, today)).catch(() => []),
    part(ops.getPastoralEvents, (event) => eventReminder(event, today)).catch(() => []),
  ]);
  await ops.upsertNotifications([...birthdays, ...events]).catch(() => {});
}
