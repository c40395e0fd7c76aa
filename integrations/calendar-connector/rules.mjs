// The connector's half of the calendar mailbox: names, limits, timings,
// records and the freshness rules, as pure functions of their inputs and
// the reader's clock (`now`, whole milliseconds since the Unix epoch).
//
// The app and the connector are built and shipped apart and meet only in
// the mailbox folder, so every figure and message here is part of a fixed
// contract with the app's own rules module
// (web/lib/calendar-connection/rules.ts): change one side, change both.
//
//   session.json   the app, every 700 ms       {version, token, heartbeatAt, timezone}
//   client.json    each connector, every 2 s   {token, heartbeatAt, version}
//   request.json   the calling connector       {id, token, method, args, expiresAt}
//   response.json  the app                     {id, result} or {id, error}
//
// Every file is one JSON object, compact UTF-8 without byte-order mark or
// trailing newline, keys in the order above. Only Node 18 APIs are used.

import { isAbsolute } from "node:path";

export const CONNECTOR_VERSION = "0.2.0";

export const SESSION_FILE = "session.json";
export const PRESENCE_FILE = "client.json";
export const REQUEST_FILE = "request.json";
export const RESPONSE_FILE = "response.json";

/** A connector call reads no mailbox file larger than this (bytes). */
export const READ_LIMIT = 1_048_576;
/** A session older than this is dead (ms). */
export const SESSION_FRESH_MS = 15_000;
/** How far a session's clock may run ahead of ours before a call refuses it (ms). */
export const FUTURE_SLACK_MS = 5_000;
/** How long a call waits for the app by default (ms). */
export const DEFAULT_TIMEOUT_MS = 90_000;
/** Pause between two looks at the response (ms). */
export const POLL_MS = 200;
/** Pause between two presence writes (ms). */
export const PRESENCE_INTERVAL_MS = 2_000;
/** Owner-only permissions of every file the connector writes. */
export const FILE_MODE = 0o600;

export const METHODS = Object.freeze(["list_events", "create_event"]);

export const MESSAGES = Object.freeze({
  folder: "확장 프로그램 설정에 라수 설정 → 외부 연결의 폴더 경로를 입력해 주세요.",
  noSession: "라수를 실행하고 잠금을 해제한 뒤 설정 → 외부 연결에서 연결을 켜 주세요.",
  notResponding: "라수 연결이 응답하지 않습니다. 라수에서 연결을 다시 켜 주세요.",
  cancelled: "요청이 취소되었습니다.",
  busy: "다른 일정 요청을 처리 중입니다. 완료 후 다시 요청하거나 라수에서 연결을 다시 켜 주세요.",
  waitCancelled: "요청 대기가 취소되었습니다. 등록 여부는 같은 request_id로 확인해 주세요.",
  sessionGone: "라수 연결이 종료되었습니다. 등록 요청이었다면 같은 request_id로 결과를 확인해 주세요.",
  sessionChanged: "라수가 잠겼거나 연결이 종료되었습니다. 등록 요청은 같은 request_id로 결과를 확인해 주세요.",
  noResult: "라수의 저장 결과를 확인하지 못했습니다.",
  timeout:
    "응답 시간이 초과되었습니다. 저장 성공으로 판단하지 마세요. 라수의 확인 창을 확인하고, 등록 결과는 같은 request_id로 재시도해 주세요.",
  tooLarge: "연결 응답 크기가 너무 큽니다.",
  unreadable: "연결 파일을 읽지 못했습니다. 라수에서 연결을 다시 켜 주세요.",
  fallback: "라수 연결 실패",
});

const TOKEN_SHAPE = /^[0-9a-f-]{36}$/i;

const isObject = (value) => typeof value === "object" && value !== null && !Array.isArray(value);

/** A mailbox folder a call may use: a non-empty absolute path. */
export function isUsableFolder(folder) {
  return typeof folder === "string" && folder !== "" && isAbsolute(folder);
}

/** The session may carry a new call: version 1, a token, a fresh heartbeat not far in the future. */
export function isSessionUsable(session, now) {
  if (!isObject(session) || session.version !== 1) return false;
  if (typeof session.token !== "string" || !TOKEN_SHAPE.test(session.token)) return false;
  const at = session.heartbeatAt;
  return typeof at === "number" && Number.isFinite(at) && now - at <= SESSION_FRESH_MS && at <= now + FUTURE_SLACK_MS;
}

/** While a call waits: the same session as at its start, still beating. */
export function isSessionAlive(session, token, now) {
  return isObject(session) && session.token === token && typeof session.heartbeatAt === "number" && now - session.heartbeatAt <= SESSION_FRESH_MS;
}

/** Presence answers a session that is version 1 with a text token and not stale (a future heartbeat counts). */
export function isSessionWorthAcknowledging(session, now) {
  return (
    isObject(session) &&
    session.version === 1 &&
    typeof session.token === "string" &&
    typeof session.heartbeatAt === "number" &&
    now - session.heartbeatAt <= SESSION_FRESH_MS
  );
}

/** The response that ends a wait: an object carrying this call's id. */
export function isOwnRecord(record, id) {
  return isObject(record) && record.id === id;
}

/**
 * What a response of this call means: {error} (the app's message, or the
 * fallback when it is empty), {result}, or {error: noResult} when neither is
 * there.
 */
export function responseOutcome(response) {
  if (Object.prototype.hasOwnProperty.call(response, "error") && response.error !== null && response.error !== undefined) {
    const text = typeof response.error === "string" ? response.error : String(response.error);
    return { error: text === "" ? MESSAGES.fallback : text };
  }
  if (!Object.prototype.hasOwnProperty.call(response, "result") || response.result === undefined) {
    return { error: MESSAGES.noResult };
  }
  return { result: response.result };
}

export function requestRecord(id, token, method, args, expiresAt) {
  return { id, token, method, args, expiresAt };
}

export function presenceRecord(token, now) {
  return { token, heartbeatAt: now, version: CONNECTOR_VERSION };
}

/** The bytes of a record as it goes into the folder: compact JSON, UTF-8. */
export function encodeRecord(record) {
  return Buffer.from(JSON.stringify(record), "utf8");
}

/** Temporary name of a call's request. */
export function requestTempName(id) {
  return `${id}.request.tmp`;
}

/** Temporary name of one connector process's presence. */
export function presenceTempName(uuid) {
  return `client-${uuid}.tmp`;
}
