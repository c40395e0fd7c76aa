// The data operations that reminders and the bell use, behind one typed
// interface. A data service that does not offer an operation yet answers
// as a failed read would, so the bell stays quiet instead of breaking.
import { LocalDb } from "../data/local-db";
import type { MemberRow, NotificationRow, PastoralEventRow } from "../data/rows";
import type { DbResult } from "../data/types";
import { getNotifications, updateNotification, upsertNotification, upsertNotifications } from "./data";

/** The data service's result shape. */
export type Result<T> = DbResult<T>;

/** A member as the birthday reminders read them. */
export type BirthdayMemberRow = Pick<MemberRow, "id" | "name" | "birth_date" | "birth_date_is_lunar" | "role"> &
  Partial<Pick<MemberRow, "is_deceased" | "status">>;

/** A pastoral event as the event reminders read it; one without a date gives no reminder. */
export type ReminderEventRow = Pick<PastoralEventRow, "id" | "title" | "is_major_event"> & { start_date: PastoralEventRow["start_date"] | null };

export type { NotificationRow };

export interface NotificationUpsert {
  type: string;
  title: string;
  message: string;
  related_entity_type: string;
  related_entity_id: string;
  target_date: string;
}

/** The operations as the data service names them (each may be missing yet). */
export interface ReminderDb {
  getMembersWithBirthdays?(): Promise<Result<BirthdayMemberRow[]>>;
  getPastoralEvents?(): Promise<Result<ReminderEventRow[]>>;
  upsertNotification?(fields: NotificationUpsert): Promise<Result<unknown>>;
  /** Many at once, all or none (one write transaction). */
  upsertNotifications?(list: readonly NotificationUpsert[]): Promise<Result<unknown>>;
  getNotifications?(): Promise<Result<NotificationRow[]>>;
  updateNotification?(id: string, patch: { is_read?: boolean; is_dismissed?: boolean }): Promise<Result<unknown>>;
}

const NOT_AVAILABLE = "알림 데이터를 아직 사용할 수 없습니다.";

function missing<T>(data: T): Promise<Result<T>> {
  return Promise.resolve({ data, error: NOT_AVAILABLE });
}

async function guarded<T>(call: () => Promise<Result<T>>, fallback: T): Promise<Result<T>> {
  try {
    return await call();
  } catch (err) {
    return { data: fallback, error: err instanceof Error ? err.message : String(err) };
  }
}

/**
 * The reminder operations of the local data service. The register and
 * calendar reads come in with their modules when first used: the header's
 * bell asks for them only once the page has gone quiet, so the frame's start
 * does not load and run the calendar and member code.
 */
export function reminderDb(db: LocalDb): ReminderDb {
  return {
    getMembersWithBirthdays: async () => (await import("../members/data")).getMembersWithBirthdays(db),
    getPastoralEvents: async () => (await import("../calendar/data")).getPastoralEvents(db),
    upsertNotification: (fields) => upsertNotification(db, fields),
    upsertNotifications: (list) => upsertNotifications(db, list),
    getNotifications: () => getNotifications(db),
    updateNotification: (id, patch) => updateNotification(db, id, patch),
  };
}

/**
 * The reminder operations of a data service (the local one, or any object
 * offering some of ReminderDb), each one present and never throwing.
 */
export function reminderOps(service: unknown) {
  const db = service instanceof LocalDb ? reminderDb(service) : ((service ?? {}) as ReminderDb);
  return {
    getMembersWithBirthdays: () =>
      db.getMembersWithBirthdays ? guarded(() => db.getMembersWithBirthdays!(), []) : missing<BirthdayMemberRow[]>([]),
    getPastoralEvents: () =>
      db.getPastoralEvents ? guarded(() => db.getPastoralEvents!(), []) : missing<ReminderEventRow[]>([]),
    upsertNotification: (fields: NotificationUpsert) =>
      db.upsertNotification ? guarded(() => db.upsertNotification!(fields), null) : missing<unknown>(null),
    /** One batch where the service offers it, else one reminder after another. */
    upsertNotifications: async (list: readonly NotificationUpsert[]): Promise<Result<unknown>> => {
      if (db.upsertNotifications) return guarded(() => db.upsertNotifications!(list), null);
      if (!db.upsertNotification) return missing<unknown>(null);
      let error: string | null = null;
      for (const fields of list) error = (await guarded(() => db.upsertNotification!(fields), null)).error ?? error;
      return { data: null, error };
    },
    getNotifications: () =>
      db.getNotifications ? guarded(() => db.getNotifications!(), []) : missing<NotificationRow[]>([]),
    updateNotification: (id: string, patch: { is_read?: boolean; is_dismissed?: boolean }) =>
      db.updateNotification ? guarded(() => db.updateNotification!(id, patch), null) : missing<unknown>(null),
  };
}

export type ReminderOps = ReturnType<typeof reminderOps>;
