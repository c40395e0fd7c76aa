// Where the mailbox is (`defaultCalendarDirectory`) and the connector's
// presence in it (`startPresence`).
//
// The folder is the app's configuration folder joined with
// "external-calendar", computed the way the app's shell computes it:
// APPDATA (Windows), ~/Library/Application Support (macOS), or
// $XDG_CONFIG_HOME / ~/.config elsewhere. A relative XDG_CONFIG_HOME is
// invalid by the XDG rules and the app ignores it, so the connector does
// too; otherwise the two would look in different folders.
//
// Presence tells the app that an assistant runs this connector: every 2 s
// it acknowledges the session it finds fresh by writing {token,
// heartbeatAt, version} to its own temporary file and renaming that over
// "client.json" (several connectors may do so; the last writer wins). It
// never reads calendar data, swallows every failure (the app may be
// closed) and never keeps the process alive.

import { randomUUID } from "node:crypto";
import { rename, writeFile } from "node:fs/promises";
import { homedir } from "node:os";
import path from "node:path";
import { readRecord, removeQuietly } from "./mailbox.mjs";
import {
  FILE_MODE,
  PRESENCE_FILE,
  PRESENCE_INTERVAL_MS,
  SESSION_FILE,
  encodeRecord,
  isSessionWorthAcknowledging,
  presenceRecord,
  presenceTempName,
} from "./rules.mjs";

const APP_IDENTIFIER = "com.rasu.church";
const MAILBOX_FOLDER = "external-calendar";

/**
 * The mailbox folder for a platform, environment and home folder (default: this process's).
 * @param {string} [platform]
 * @param {Record<string, string | undefined>} [env]
 * @param {string} [home]
 * @returns {string}
 */
export function defaultCalendarDirectory(platform = process.platform, env = process.env, home = homedir()) {
  if (platform === "win32") {
    const base = env.APPDATA ? env.APPDATA : path.win32.join(home, "AppData", "Roaming");
    return path.win32.join(base, APP_IDENTIFIER, MAILBOX_FOLDER);
  }
  if (platform === "darwin") {
    return path.posix.join(home, "Library", "Application Support", APP_IDENTIFIER, MAILBOX_FOLDER);
  }
  const xdg = env.XDG_CONFIG_HOME;
  const base = xdg && path.posix.isAbsolute(xdg) ? xdg : path.posix.join(home, ".config");
  return path.posix.join(base, APP_IDENTIFIER, MAILBOX_FOLDER);
}

/**
 * Starts acknowledging fresh sessions in `folder`; answers the stop function.
 * @param {string} folder
 * @param {{now?: () => number, intervalMs?: number}} [options] a clock and pace for tests
 */
export function startPresence(folder, options = {}) {
  const now = options.now ?? Date.now;
  const intervalMs = options.intervalMs ?? PRESENCE_INTERVAL_MS;
  const tempFile = path.join(folder, presenceTempName(randomUUID()));
  const target = path.join(folder, PRESENCE_FILE);
  let stopped = false;
  let running = false;
  /** @type {Promise<void>} the tick under way, so that a stop can wait for its write */
  let current = Promise.resolve();

  const tick = () => {
    if (stopped || running) return current;
    current = beat();
    return current;
  };

  const beat = async () => {
    running = true;
    try {
      const session = await readRecord(path.join(folder, SESSION_FILE));
      const at = now();
      if (session === undefined || !isSessionWorthAcknowledging(session, at)) return;
      await writeFile(tempFile, encodeRecord(presenceRecord(session.token, at)), { mode: FILE_MODE });
      if (!stopped) await rename(tempFile, target);
    } catch {
      // The app may be closed, switched off or between two writes.
    } finally {
      running = false;
      if (stopped) await removeQuietly(tempFile).catch(() => {});
    }
  };

  const timer = setInterval(() => void tick(), intervalMs);
  timer.unref();
  void tick();

  /** Stops presence; the answered promise settles when the temporary file is gone. */
  return function stopPresence() {
    if (stopped) return Promise.resolve();
    stopped = true;
    clearInterval(timer);
    // A tick already under way may still be writing the temporary file.
    return current.then(() => removeQuietly(tempFile)).catch(() => {});
  };
}
