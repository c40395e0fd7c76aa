// Answers one mailbox request from an assistant: listing the pastoral
// events of a date range, or creating one event after the user confirmed
// it. `handleCalendarRequest` is the whole decision; it reaches the data
// only through the two operations of `CalendarStore` and the user only
// through `confirm`, so it runs unchanged in the bridge and in tests.
//
// Of the calendar data only the eight fields of `ExternalEvent` ever leave
// the app: no description, category, colour or recurrence, nothing of
// members, birthdays or finances.
//
// Every check answers a Korean message that the connector hands to the
// assistant as the call's failure. Liveness (the connection still on, the
// request not expired) is checked first, after every read of the events
// and after the user's answer, so a dialog answered after the app was
// locked or the connector gave up saves nothing.
//
// An event created here has the id "external-" + request_id in lower case:
// the idempotency key that lets an assistant retry an unclear call with
// the same request_id without making a second event.

import { expandOccurrences } from "../calendar/recurrence";
import type { PastoralEventRow, RowInput } from "../data/rows";
import type { DbResult } from "../data/types";
import { TIMEZONE } from "./rules";

/** The columns of a pastoral event row that the connection reads. */
export type ExternalEventSource = Pick<
  PastoralEventRow,
  "id" | "title" | "start_date" | "end_date" | "start_time" | "end_time" | "is_all_day" | "location" | "recurrence"
>;

/** The data operations the requests need (the data service's getPastoralEvents / createPastoralEvent). */
export interface CalendarStore {
  getPastoralEvents(): Promise<DbResult<ExternalEventSource[]>>;
  createPastoralEvent(fields: RowInput<PastoralEventRow>): Promise<DbResult<unknown>>;
}

/** The only calendar record that leaves the app; keys in this order. */
export interface ExternalEvent {
  id: string;
  title: string;
  start_date: string;
  end_date: string;
  start_time: string | null;
  end_time: string | null;
  is_all_day: boolean;
  location: string;
}

export type CalendarResult =
  | { status: "ok"; timezone: typeof TIMEZONE; events: ExternalEvent[] }
  | { status: "saved"; timezone: typeof TIMEZONE; event: ExternalEvent }
  | { status: "already_saved"; event: ExternalEvent }
  | { status: "cancelled"; message: string };

/** The user's answer to a confirmation, or why there is none to count. */
export type ConfirmAnswer = DbResult<boolean>;

export const REQUEST_MESSAGES = {
  notLive: "연결이 꺼졌거나 앱이 잠겼거나 요청이 만료되었습니다.",
  badArgs: "요청 형식이 올바르지 않습니다.",
  badDate: "날짜는 실제 존재하는 YYYY-MM-DD로 지정해 주세요.",
  unsupported: "지원하지 않는 기능입니다.",
  range: "조회 기간은 시작일부터 최대 1년으로 지정해 주세요.",
  tooMany: "일정이 200개를 넘습니다. 조회 기간을 줄여 주세요.",
  requestId: "request_id는 UUID여야 합니다. 재시도할 때 같은 값을 사용해 주세요.",
  title: "제목은 1~200자로 입력해 주세요.",
  dateOrder: "종료일은 시작일보다 빠를 수 없습니다.",
  allDay: "종일 일정 여부를 지정해 주세요.",
  time: "시간은 한국 시간 24시간제 HH:mm로 지정하고, 종일 일정은 시간을 비워 주세요.",
  timeOrder: "종료 시간은 시작 시간보다 늦어야 합니다.",
  location: "장소는 300자 이내로 입력해 주세요.",
  conflict: "같은 request_id에 다른 일정이 지정되었습니다. 기존 일정을 확인해 주세요.",
  cancelled: "사용자가 등록을 취소했습니다. 저장되지 않았습니다.",
  unverified: "저장 결과를 확인하지 못했습니다. 같은 request_id로 재시도해 주세요.",
} as const;

export const MAX_LIST_EVENTS = 200;
/** 366 days: a list may span one leap year, start and end included. */
export const MAX_LIST_SPAN_MS = 31_622_400_000;
export const EXTERNAL_ID_PREFIX = "external-";

const REQUEST_ID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;
const TIME = /^([01]\d|2[0-3]):[0-5]\d$/;

type Outcome<T> = { data: T; error: null } | { data: null; error: string };
const fail = (error: string): { data: null; error: string } => ({ data: null, error });

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** A "YYYY-MM-DD" text naming a day that exists (2026-02-29 and 2026-02-30 do not). */
export function isRealDate(value: unknown): value is string {
  if (typeof value !== "string" || !/^\d{4}-\d{2}-\d{2}$/.test(value)) return false;
  const time = Date.parse(value);
  return Number.isFinite(time) && new Date(time).toISOString().startsWith(value);
}

/** A pastoral event row as it may leave the app. */
export function toExternalEvent(row: ExternalEventSource): ExternalEvent {
  return {
    id: row.id,
    title: row.title,
    start_date: row.start_date,
    end_date: row.end_date,
    start_time: row.start_time ?? null,
    end_time: row.end_time ?? null,
    is_all_day: Boolean(row.is_all_day),
    location: row.location ?? "",
  };
}

// Control characters, line and paragraph separators and the bidirectional
// overrides would let a title fake further lines or reorder what the
// dialog shows; they are shown as visible symbols instead.
const INVISIBLE = /[\u0000-\u001f\u007f-\u009f\u2028\u2029\u202a-\u202e\u2066-\u2069]/g;

/** `text` with every control character made visible (C0 as its control picture, the rest as U+XXXX). */
export function visibleText(text: string): string {
  return text.replace(INVISIBLE, (ch) => {
    const code = ch.charCodeAt(0);
    if (code < 0x20) return String.fromCharCode(0x2400 + code);
    if (code === 0x7f) return "\u2421";
    return `<U+${code.toString(16).toUpperCase().padStart(4, "0")}>`;
  });
}

/** The five lines the user confirms; the same whichever assistant asked. */
export function confirmationText(event: Omit<ExternalEvent, "id">): string {
  const start = `${event.start_date} ${event.start_time ?? "종일"}`;
  const end = `${event.end_date} ${event.end_time ?? "종일"}`;
  return [
    "Claude에서 요청한 일정을 등록할까요?",
    visibleText(event.title),
    `${start} ~ ${end}`,
    `한국 시간 (${TIMEZONE})`,
    `장소: ${event.location ? visibleText(event.location) : "없음"}`,
  ].join("\n");
}

/**
 * Checks a create request's arguments in their fixed order and answers
 * the normalised event: title and location trimmed, no times on an all-day
 * event, "" for a missing location.
 */
export function validateCreateArgs(args: Record<string, unknown>): Outcome<{ requestId: string; event: Omit<ExternalEvent, "id"> }> {
  const { request_id: requestId, title, start_date: startDate, end_date: endDate, is_all_day: allDay } = args;
  const { start_time: startTime, end_time: endTime, location } = args;
  if (typeof requestId !== "string" || !REQUEST_ID.test(requestId)) return fail(REQUEST_MESSAGES.requestId);
  if (typeof title !== "string" || title.trim() === "" || title.length > 200) return fail(REQUEST_MESSAGES.title);
  if (!isRealDate(startDate) || !isRealDate(endDate)) return fail(REQUEST_MESSAGES.badDate);
  if (startDate > endDate) return fail(REQUEST_MESSAGES.dateOrder);
  if (typeof allDay !== "boolean") return fail(REQUEST_MESSAGES.allDay);
  if (allDay) {
    if (startTime != null || endTime != null) return fail(REQUEST_MESSAGES.time);
  } else {
    if (typeof startTime !== "string" || !TIME.test(startTime)) return fail(REQUEST_MESSAGES.time);
    if (typeof endTime !== "string" || !TIME.test(endTime)) return fail(REQUEST_MESSAGES.time);
    if (startDate === endDate && !(startTime < endTime)) return fail(REQUEST_MESSAGES.timeOrder);
  }
  if (location !== undefined && (typeof location !== "string" || location.length > 300)) return fail(REQUEST_MESSAGES.location);
  return {
    data: {
      requestId,
      event: {
        title: title.trim(),
        start_date: startDate,
        end_date: endDate,
        start_time: allDay ? null : (startTime as string),
        end_time: allDay ? null : (endTime as string),
        is_all_day: allDay,
        location: typeof location === "string" ? location.trim() : "",
      },
    },
    error: null,
  };
}

function sameEvent(a: Omit<ExternalEvent, "id">, b: ExternalEvent): boolean {
  return (
    a.title === b.title &&
    a.start_date === b.start_date &&
    a.end_date === b.end_date &&
    a.start_time === b.start_time &&
    a.end_time === b.end_time &&
    a.is_all_day === b.is_all_day &&
    a.location === b.location
  );
}

async function listEvents(
  store: CalendarStore,
  args: Record<string, unknown>,
  isLive: () => boolean,
): Promise<Outcome<CalendarResult>> {
  const { from, to } = args;
  if (!isRealDate(from) || !isRealDate(to)) return fail(REQUEST_MESSAGES.badDate);
  if (from > to || Date.parse(to) - Date.parse(from) > MAX_LIST_SPAN_MS) return fail(REQUEST_MESSAGES.range);
  const rows = await store.getPastoralEvents();
  if (!isLive()) return fail(REQUEST_MESSAGES.notLive);
  if (rows.error !== null) return fail(rows.error);
  const entries = expandOccurrences(rows.data, from, to).map((o) => ({
    ...toExternalEvent(o.event),
    start_date: o.startDate,
    end_date: o.endDate,
  }));
  // Array.prototype.sort is stable: equal entries keep their order.
  entries.sort((a, b) => compareText(a.start_date, b.start_date) || compareText(a.start_time ?? "", b.start_time ?? ""));
  if (entries.length > MAX_LIST_EVENTS) return fail(REQUEST_MESSAGES.tooMany);
  return { data: { status: "ok", timezone: TIMEZONE, events: entries }, error: null };
}

function compareText(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

/** Reads the events, checks liveness and finds the row created for `id`: its external form, or null. */
async function findCreated(
  store: CalendarStore,
  id: string,
  isLive: () => boolean,
): Promise<Outcome<ExternalEvent | null>> {
  const rows = await store.getPastoralEvents();
  if (!isLive()) return fail(REQUEST_MESSAGES.notLive);
  if (rows.error !== null) return fail(rows.error);
  const row = rows.data.find((r) => r.id === id);
  return { data: row ? toExternalEvent(row) : null, error: null };
}

async function createEvent(
  store: CalendarStore,
  args: Record<string, unknown>,
  isLive: () => boolean,
  confirm: (text: string) => Promise<ConfirmAnswer>,
): Promise<Outcome<CalendarResult>> {
  const checked = validateCreateArgs(args);
  if (checked.error !== null) return fail(checked.error);
  const { requestId, event } = checked.data;
  const id = EXTERNAL_ID_PREFIX + requestId.toLowerCase();

  const existing = await findCreated(store, id, isLive);
  if (existing.error !== null) return fail(existing.error);
  if (existing.data) {
    if (!sameEvent(event, existing.data)) return fail(REQUEST_MESSAGES.conflict);
    return { data: { status: "already_saved", event: existing.data }, error: null };
  }

  const answer = await confirm(confirmationText(event));
  if (answer.error !== null) return fail(answer.error);
  if (!isLive()) return fail(REQUEST_MESSAGES.notLive);
  if (!answer.data) return { data: { status: "cancelled", message: REQUEST_MESSAGES.cancelled }, error: null };

  const created = await store.createPastoralEvent({
    id,
    title: event.title,
    start_date: event.start_date,
    end_date: event.end_date,
    start_time: event.start_time,
    end_time: event.end_time,
    is_all_day: event.is_all_day,
    location: event.location,
    event_type: "event",
    category: "general",
    is_major_event: false,
  });
  const saved = await findCreated(store, id, isLive);
  if (saved.error !== null) return fail(saved.error);
  if (!saved.data) return fail(created.error ?? REQUEST_MESSAGES.unverified);
  if (!sameEvent(event, saved.data)) return fail(REQUEST_MESSAGES.conflict);
  return { data: { status: "saved", timezone: TIMEZONE, event: saved.data }, error: null };
}

/**
 * One request: the result object the app writes as {id, result}, or the
 * message it writes as {id, error}. `isLive` says whether the connection is
 * still on and the request unexpired; `confirm` asks the user and answers
 * {data: yes/no} or {error} when the request ended while the dialog was
 * open.
 */
export async function handleCalendarRequest(
  store: CalendarStore,
  method: string,
  args: unknown,
  isLive: () => boolean,
  confirm: (text: string) => Promise<ConfirmAnswer>,
): Promise<Outcome<CalendarResult>> {
  if (!isLive()) return fail(REQUEST_MESSAGES.notLive);
  if (!isRecord(args)) return fail(REQUEST_MESSAGES.badArgs);
  if (method === "list_events") return listEvents(store, args, isLive);
  if (method === "create_event") return createEvent(store, args, isLive, confirm);
  return fail(REQUEST_MESSAGES.unsupported);
}
