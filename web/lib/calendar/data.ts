// Pastoral events of the calendar, and the reads and batch writes the
// calendar page and the yearly roadmap need.
//
// Writes that belong together go through ONE native write transaction:
// the roadmap's liturgical set-up and the carry-over of last year's events
// store every row or none (batchInsert). Both stop with an error when their
// read fails, because the failed read's empty list would otherwise look like
// "no liturgical days yet" (all seven added again) or "nothing to copy".
//
// Removing one occurrence of a repeating event rewrites only the `recurrence`
// column, from the rule the row holds now: unsaved edits of the editor's
// repeat controls are never written by it.
import { occurrenceDeletionPatch } from "./event-form";
import { planCarryOver, planLiturgicalSetup } from "./roadmap";
import type { LocalDb } from "../data/local-db";
import type { PastoralEventRow, RowInput } from "../data/rows";
import type { DbResult } from "../data/types";
import { batchInsert, deleteOwnRow, listOwnRows } from "../data/helpers";
import { getAllPersonEvents, getMembersWithBirthdays, type BirthdayMember, type PersonEventWithName } from "../members/data";

export async function getPastoralEvents(db: LocalDb): Promise<DbResult<PastoralEventRow[]>> {
  return listOwnRows(db, "pastoral_events", "created_at DESC");
}

/**
 * The events a range can show: those that overlap it, and every repeating
 * one (its occurrences are computed by the page). Texts compared.
 */
export async function getPastoralEventsForRange(db: LocalDb, from: string, to: string): Promise<DbResult<PastoralEventRow[]>> {
  return db.selectRows<PastoralEventRow>(
    "SELECT * FROM pastoral_events WHERE tenant_id = ? AND ((start_date <= ? AND end_date >= ?) OR (recurrence IS NOT NULL AND recurrence <> '' AND start_date <= ?)) ORDER BY created_at DESC",
    [db.tenantId, to, from, to],
  );
}

/** The three lists the calendar merges, read at once; each answer stands alone. */
export interface CalendarSourceLists {
  pastoral: DbResult<PastoralEventRow[]>;
  lifeEvents: DbResult<PersonEventWithName[]>;
  birthdays: DbResult<BirthdayMember[]>;
}

export async function getCalendarSourceLists(db: LocalDb): Promise<CalendarSourceLists> {
  const [pastoral, lifeEvents, birthdays] = await Promise.all([
    getPastoralEvents(db),
    getAllPersonEvents(db),
    getMembersWithBirthdays(db),
  ]);
  return { pastoral, lifeEvents, birthdays };
}

export async function createPastoralEvent(db: LocalDb, fields: RowInput<PastoralEventRow>): Promise<DbResult<PastoralEventRow | null>> {
  return db.insertRow("pastoral_events", db.withTenant(fields));
}

export async function updatePastoralEvent(
  db: LocalDb,
  id: string,
  patch: RowInput<PastoralEventRow>,
): Promise<DbResult<PastoralEventRow | null>> {
  return db.updateRow("pastoral_events", id, patch, db.tenantId);
}

export async function deletePastoralEvent(db: LocalDb, id: string): Promise<DbResult<null>> {
  return deleteOwnRow(db, "pastoral_events", id);
}

/**
 * Removes the occurrence on `date` from a repeating event: the date is
 * appended to the exclusions of the rule stored in the row (read now), and
 * only `recurrence` is written. Answers the updated row.
 */
export async function deletePastoralOccurrence(db: LocalDb, id: string, date: string): Promise<DbResult<PastoralEventRow | null>> {
  const stored = await db.selectOne<PastoralEventRow>("SELECT * FROM pastoral_events WHERE id = ? AND tenant_id = ?", [id, db.tenantId]);
  if (stored.error) return { data: null, error: stored.error };
  if (!stored.data) return { data: null, error: "일정을 찾지 못했습니다." };
  const patch = occurrenceDeletionPatch(stored.data, date);
  if (patch.error || !patch.data) return { data: null, error: patch.error ?? "반복 규칙을 읽지 못했습니다." };
  return db.updateRow("pastoral_events", id, patch.data, db.tenantId);
}

/** Inserts all events in one native write transaction: every one or none. */
export async function batchCreatePastoralEvents(
  db: LocalDb,
  items: readonly RowInput<PastoralEventRow>[],
): Promise<DbResult<null>> {
  return batchInsert(db, "pastoral_events", items);
}

/** How many rows a roadmap action added (0: nothing to add). */
export type RoadmapWrite = DbResult<{ added: number } | null>;

async function readThenBatch(
  db: LocalDb,
  plan: (read: { data: PastoralEventRow[] | null; error: string | null }) => { data: Record<string, unknown>[]; error: string | null },
): Promise<RoadmapWrite> {
  const read = await getPastoralEvents(db);
  const planned = plan(read);
  if (planned.error) return { data: null, error: planned.error };
  if (planned.data.length === 0) return { data: { added: 0 }, error: null };
  const written = await batchCreatePastoralEvents(db, planned.data as RowInput<PastoralEventRow>[]);
  return written.error ? { data: null, error: written.error } : { data: { added: planned.data.length }, error: null };
}

/** Adds the year's missing main liturgical days, all in one transaction. */
export async function seedLiturgicalDays(db: LocalDb, year: number): Promise<RoadmapWrite> {
  return readThenBatch(db, (read) => planLiturgicalSetup(read, year));
}

/** Copies last year's events one year ahead, all in one transaction. */
export async function copyLastYearEvents(db: LocalDb, year: number): Promise<RoadmapWrite> {
  return readThenBatch(db, (read) => planCarryOver(read, year));
}
