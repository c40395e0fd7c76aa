// One call from the connector to the running app through the mailbox
// folder (`callRasu`), and the file operations it and the presence loop
// share.
//
// Contract: the call reads the session, publishes its request by a hard
// link (the only mutual exclusion between connector processes: a second
// request fails at once instead of overwriting the first), waits for the
// app's response with its own id while the session stays alive, and in
// every case removes what it published. It removes "response.json" before
// "request.json": while its request is still in place no other request can
// be published, so the app cannot be writing another call's answer that
// this clean-up would delete. Files are removed only when they still carry
// this call's id, since a reconnect may already have put new ones there; a
// file that vanished meanwhile is no error. Failures are Errors whose
// message is meant for the assistant to relay.

import { randomUUID } from "node:crypto";
import { constants as fsConstants } from "node:fs";
import { link, open, unlink, writeFile } from "node:fs/promises";
import { join } from "node:path";
import {
  DEFAULT_TIMEOUT_MS,
  FILE_MODE,
  MESSAGES,
  POLL_MS,
  READ_LIMIT,
  REQUEST_FILE,
  RESPONSE_FILE,
  SESSION_FILE,
  encodeRecord,
  isOwnRecord,
  isSessionAlive,
  isSessionUsable,
  isUsableFolder,
  requestRecord,
  requestTempName,
  responseOutcome,
} from "./rules.mjs";

const isMissing = (err) => err !== null && typeof err === "object" && err.code === "ENOENT";

/**
 * Reads and parses a mailbox file. Answers undefined when the file does not
 * exist; throws when it is larger than `limit` bytes (when a limit is
 * given), when it is not JSON, or on any other file-system error.
 */
export async function readRecord(file, limit) {
  let handle;
  try {
    handle = await open(file, fsConstants.O_RDONLY);
  } catch (err) {
    if (isMissing(err)) return undefined;
    throw err;
  }
  let bytes;
  try {
    const { size } = await handle.stat();
    if (limit !== undefined && size > limit) throw new Error(MESSAGES.tooLarge);
    // Writers replace files by rename, so the open file keeps its size;
    // one byte more is asked for so that the bound holds even if something
    // appends to the file in place.
    const cap = limit === undefined ? size : Math.min(size, limit) + 1;
    const buffer = Buffer.alloc(cap);
    let filled = 0;
    while (filled < cap) {
      const { bytesRead } = await handle.read(buffer, filled, cap - filled, filled);
      if (bytesRead === 0) break;
      filled += bytesRead;
    }
    if (limit !== undefined && filled > limit) throw new Error(MESSAGES.tooLarge);
    bytes = buffer.subarray(0, filled);
  } finally {
    await handle.close();
  }
  try {
    return JSON.parse(bytes.toString("utf8"));
  } catch {
    throw new Error(MESSAGES.unreadable);
  }
}

/** Deletes a file; a file that is already gone is no error. */
export async function removeQuietly(file) {
  try {
    await unlink(file);
  } catch (err) {
    if (!isMissing(err)) throw err;
  }
}

/** Deletes `file` only if it (read again now) carries `id`. */
async function removeIfOwn(file, id) {
  const record = await readRecord(file, READ_LIMIT);
  if (record !== undefined && isOwnRecord(record, id)) await removeQuietly(file);
}

function abortableSleep(ms, signal) {
  return new Promise((resolve) => {
    if (signal?.aborted) return resolve();
    const onAbort = () => {
      clearTimeout(timer);
      resolve();
    };
    const timer = setTimeout(() => {
      signal?.removeEventListener("abort", onAbort);
      resolve();
    }, ms);
    signal?.addEventListener("abort", onAbort, { once: true });
  });
}

/**
 * Carries one tool call to the app and answers the app's `result`.
 * @param {string} folder the mailbox folder (absolute)
 * @param {"list_events" | "create_event"} method
 * @param {object} args the tool's checked arguments, passed on unchanged
 * @param {{signal?: AbortSignal, timeoutMs?: number, pollMs?: number,
 *          now?: () => number, sleep?: (ms: number, signal?: AbortSignal) => Promise<void>}} [options]
 *   `now` and `sleep` replace the clock (tests); the server passes only the signal.
 */
export async function callRasu(folder, method, args, options = {}) {
  const signal = options.signal;
  const timeoutMs = options.timeoutMs ?? DEFAULT_TIMEOUT_MS;
  const pollMs = options.pollMs ?? POLL_MS;
  const now = options.now ?? Date.now;
  const sleep = options.sleep ?? abortableSleep;

  if (!isUsableFolder(folder)) throw new Error(MESSAGES.folder);
  const sessionFile = join(folder, SESSION_FILE);
  const requestFile = join(folder, REQUEST_FILE);
  const responseFile = join(folder, RESPONSE_FILE);

  let session;
  try {
    session = await readRecord(sessionFile, READ_LIMIT);
  } catch {
    session = undefined;
  }
  if (session === undefined) throw new Error(MESSAGES.noSession);
  if (!isSessionUsable(session, now())) throw new Error(MESSAGES.notResponding);
  const token = session.token;

  const id = randomUUID();
  const expiresAt = now() + timeoutMs;
  if (signal?.aborted) throw new Error(MESSAGES.cancelled);

  const tempFile = join(folder, requestTempName(id));
  let published = false;
  try {
    await writeFile(tempFile, encodeRecord(requestRecord(id, token, method, args, expiresAt)), {
      flag: "wx",
      mode: FILE_MODE,
    });
    try {
      await link(tempFile, requestFile);
    } catch (err) {
      if (err !== null && typeof err === "object" && err.code === "EEXIST") throw new Error(MESSAGES.busy);
      throw err;
    }
    published = true;

    while (now() < expiresAt) {
      if (signal?.aborted) throw new Error(MESSAGES.waitCancelled);
      let current;
      try {
        current = await readRecord(sessionFile, READ_LIMIT);
      } catch {
        current = undefined;
      }
      if (current === undefined) throw new Error(MESSAGES.sessionGone);
      if (!isSessionAlive(current, token, now())) throw new Error(MESSAGES.sessionChanged);

      const response = await readRecord(responseFile, READ_LIMIT);
      if (response !== undefined && isOwnRecord(response, id)) {
        const outcome = responseOutcome(response);
        if ("error" in outcome) throw new Error(outcome.error);
        return outcome.result;
      }
      await sleep(pollMs, signal);
    }
    throw new Error(MESSAGES.timeout);
  } finally {
    // Every step runs; the first failure (other than a missing file)
    // replaces the outcome. An unreadable response must not keep the
    // request in place, which would block every later call.
    let cleanupError = null;
    const steps = [() => removeQuietly(tempFile)];
    if (published) steps.push(() => removeIfOwn(responseFile, id), () => removeIfOwn(requestFile, id));
    for (const step of steps) {
      try {
        await step();
      } catch (err) {
        cleanupError ??= err;
      }
    }
    if (cleanupError !== null) throw cleanupError;
  }
}
