// The app's half of the calendar mailbox: names, limits, timings, records
// and the acceptance rules, as pure functions of their inputs and the
// page's clock (`now`, whole milliseconds since the Unix epoch). No React,
// no window, no file access: the bridge does the I/O and asks these
// functions what to do.
//
// The connector (integrations/calendar-connector/rules.mjs) is built and
// shipped apart and meets the app only in the mailbox folder, so every
// figure and message here is part of a fixed contract: change one side,
// change both.
//
// Folder: "external-calendar" in the app's configuration folder, created
// (recursively, MAILBOX_FOLDER_MODE) when a session starts or an installer
// runs. Files:
//   session.json   the app, every tick (700 ms)   {version, token, heartbeatAt, timezone}
//   client.json    each connector, every 2 s      {token, heartbeatAt, version}
//   request.json   the calling connector          {id, token, method, args, expiresAt}
//   response.json  the app                        {id, result} or {id, error}
// Each holds one JSON object, compact UTF-8 without byte-order mark or
// trailing newline, keys in the order above (encodeRecord keeps the order
// the builders below give).
//
// The app's writes are atomic: the record goes whole into
// "<target>.<token>.tmp" (FILE_MODE, created or truncated; a write of 0
// bytes fails with WRITE_FAILED; the handle is closed in every case), then,
// if the connection is still on, renamed over the target; if it was
// switched off meanwhile the temporary file is deleted instead.
//
// A tick of a running bridge:
//   1. skip unless active, no other tick running and still wanted;
//   2. rewrite the session (new heartbeatAt, same token);
//   3. read client.json (a failed read counts as none) → isAssistantConnected;
//   4. stop if a request is being handled or request.json does not exist;
//   5. read request.json (size from stat first: readLimitError) and apply
//      acceptRequest; a request that vanished between the exists and the
//      read is no error (requestReadOutcome); a refused one is ignored;
//   6. remember its id as the last taken, mark handling, start handling
//      without waiting;
//   7. any other failure of 2–6 reports TICK_FAILED.
// Stop: clear active, connected false, stop the timer, wait (20 ms steps)
// while stopMustWait, then delete session.json, request.json and
// response.json. The app never deletes client.json nor a connector's
// temporary file.

import type { DbResult } from "../data/types";

export const MAILBOX_FOLDER = "external-calendar";
export const SESSION_FILE = "session.json";
export const PRESENCE_FILE = "client.json";
export const REQUEST_FILE = "request.json";
export const RESPONSE_FILE = "response.json";
/** Files the app deletes when a session starts (left-overs) … */
export const START_CLEANUP = [REQUEST_FILE, RESPONSE_FILE] as const;
/** … and when it stops. */
export const STOP_CLEANUP = [SESSION_FILE, REQUEST_FILE, RESPONSE_FILE] as const;

export const TIMEZONE = "Asia/Seoul";
export const SESSION_VERSION = 1;

/** The app reads no mailbox file larger than this (bytes). */
export const READ_LIMIT = 65_536;
/** Interval of the bridge's tick (ms). */
export const TICK_MS = 700;
/** Steps in which `stop` waits for a running tick or response write (ms). */
export const STOP_WAIT_STEP_MS = 20;
/** A presence younger than this means an assistant is connected (ms). */
export const CONNECTED_MS = 10_000;
/** A session younger than this belongs to another live window (ms). */
export const SESSION_FRESH_MS = 15_000;
/** How far a connector's clock may run ahead of the app's (ms). */
export const FUTURE_SLACK_MS = 5_000;
/** A request may not ask to be answered later than this from now (ms). */
export const REQUEST_MAX_AHEAD_MS = 120_000;

/** Modes where the platform has them: the folder and the app's files are the user's alone. */
export const MAILBOX_FOLDER_MODE = 0o700;
export const FILE_MODE = 0o600;

export const MESSAGES = {
  tooLarge: "연결 요청 크기가 너무 큽니다.",
  writeFailed: "연결 파일을 저장하지 못했습니다.",
  tickFailed: "연결 파일을 확인하지 못했습니다. 연결을 껐다가 다시 켜 주세요.",
  heldElsewhere: "다른 라수 창에서 연결이 켜져 있습니다. 그 창의 연결을 먼저 꺼 주세요.",
  responseUnsaved: "연결 결과를 저장하지 못했습니다. 같은 요청으로 재시도해 주세요.",
  waitEnded: "Claude의 요청 대기가 종료되었습니다. 같은 요청으로 다시 시도해 주세요.",
  requestFailed: "일정 요청 처리 실패",
  confirmFailed: "라수에서 확인 창을 열지 못했습니다. 저장되지 않았습니다.",
  unreadable: "연결 파일을 읽지 못했습니다.",
} as const;

export type CalendarMethod = "list_events" | "create_event";

export interface CalendarSession {
  version: 1;
  token: string;
  heartbeatAt: number;
  timezone: typeof TIMEZONE;
}

export interface CalendarRequest {
  id: string;
  token: string;
  method: string;
  args: unknown;
  expiresAt: number;
}

export type CalendarResponse = { id: string; result: unknown } | { id: string; error: string };

const REQUEST_ID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export function sessionRecord(token: string, now: number): CalendarSession {
  return { version: SESSION_VERSION, token, heartbeatAt: now, timezone: TIMEZONE };
}

export function resultResponse(id: string, result: unknown): CalendarResponse {
  return { id, result };
}

export function errorResponse(id: string, message: string | null | undefined): CalendarResponse {
  return { id, error: message ? message : MESSAGES.requestFailed };
}

/** The bytes of a record as it goes into the folder: compact JSON, UTF-8. */
export function encodeRecord(record: CalendarSession | CalendarResponse): Uint8Array {
  return new TextEncoder().encode(JSON.stringify(record));
}

/** Temporary file of an atomic write: the target's full path, ".", the session token, ".tmp". */
export function tempPathFor(targetPath: string, token: string): string {
  return `${targetPath}.${token}.tmp`;
}

/** A mailbox file may be read only when stat gave a size within the limit. */
export function readLimitError(size: number): string | null {
  return size > READ_LIMIT ? MESSAGES.tooLarge : null;
}

/** Parses a mailbox file's text; only a JSON object is a record. */
export function parseRecord(text: string): DbResult<Record<string, unknown> | null> {
  try {
    const value: unknown = JSON.parse(text);
    return isRecord(value) ? { data: value, error: null } : { data: null, error: MESSAGES.unreadable };
  } catch {
    return { data: null, error: MESSAGES.unreadable };
  }
}

/**
 * At start: another window holds the connection when its session parses and
 * beat less than 15 s ago (a time in the future counts as fresh).
 * `session` is the parsed file, or null when it is absent or unreadable.
 */
export function isSessionHeldElsewhere(session: unknown, now: number): boolean {
  return isRecord(session) && typeof session.heartbeatAt === "number" && now - session.heartbeatAt < SESSION_FRESH_MS;
}

/** client.json acknowledges this session, less than 10 s ago and not from the future. */
export function isAssistantConnected(presence: unknown, token: string, now: number): boolean {
  if (!isRecord(presence) || presence.token !== token) return false;
  const at = presence.heartbeatAt;
  return typeof at === "number" && now - at < CONNECTED_MS && at <= now + FUTURE_SLACK_MS;
}

/**
 * A request the app takes: this session's token, a UUID id other than the
 * last one taken, and an expiry in the future but at most 120 s ahead.
 * Anything else is ignored silently and never answered.
 */
export function acceptRequest(request: unknown, token: string, lastTakenId: string, now: number): request is CalendarRequest {
  if (!isRecord(request) || request.token !== token) return false;
  if (typeof request.id !== "string" || !REQUEST_ID.test(request.id) || request.id === lastTakenId) return false;
  const expiresAt = request.expiresAt;
  return typeof expiresAt === "number" && now < expiresAt && expiresAt <= now + REQUEST_MAX_AHEAD_MS;
}

/** A request stays live while the connection is on (active and wanted) and it has not expired. */
export function isRequestLive(connectionOn: boolean, expiresAt: unknown, now: number): boolean {
  return connectionOn && typeof expiresAt === "number" && now < expiresAt;
}

/**
 * After the user answered: the request is still the one being handled when
 * request.json (read again) carries its id and token. A failed read
 * (null) means the connector stopped waiting.
 */
export function isSameRequest(reread: unknown, request: Pick<CalendarRequest, "id" | "token">): boolean {
  return isRecord(reread) && reread.id === request.id && reread.token === request.token;
}

/**
 * A failed read of request.json after `exists` said yes: if the file is gone
 * now (a second `exists` says no), the connector finished or gave up in
 * between, which is no error ("none"); otherwise the read failed ("failed").
 */
export function requestReadOutcome(existsNow: boolean): "none" | "failed" {
  return existsNow ? "failed" : "none";
}

/**
 * `stop` deletes the session's files only when nothing can write them any
 * more: no tick running and no response write between its temporary file
 * and its rename. Without the second condition a rename that was already
 * under way when the bridge went inactive could put response.json back
 * after the clean-up.
 */
export function stopMustWait(state: { tickRunning: boolean; responseWrites: number }): boolean {
  return state.tickRunning || state.responseWrites > 0;
}

/** Status line after a handled request: saved announces the change. */
export function handledReport(status: unknown): { text: string; saved: boolean } {
  if (status === "saved") return { text: "Claude에서 요청한 일정을 저장했습니다.", saved: true };
  if (status === "cancelled") return { text: "일정 등록을 취소했습니다.", saved: false };
  return { text: "Claude의 일정 요청을 처리했습니다.", saved: false };
}
