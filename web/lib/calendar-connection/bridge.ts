// The app's end of the calendar mailbox while the connection is on: it
// keeps the session alive, notices connected assistants and answers one
// request at a time. `startCalendarBridge` starts it and answers the handle
// whose `stop` ends it. The records, limits and acceptance rules are
// ./rules.ts, the answers ./requests.ts; this module only sequences them
// over the file operations of ./files.ts.
//
// Start: create the folder (0700), refuse when another window's session is
// fresh, delete a request and response left from an abnormal end, write the
// session, then tick every 700 ms. A tick rewrites the session, judges
// client.json, and, unless a request is being handled, takes request.json
// when the acceptance rule lets it. Handling runs beside the ticks, so a
// confirmation the user leaves open never stops the heartbeat.
//
// "The connection is on" for every write means: this bridge is active and
// its owner still wants it (`isWanted`). A write that finds it off deletes
// its temporary file instead of renaming it, so a stopped session leaves no
// fresh file behind; `stop` waits for a running tick and for a response
// write between its temporary file and its rename before it deletes the
// session's files. A request whose handling outlives the bridge writes
// nothing; the connector then sees the session end.
//
// Failures while on never switch the connection off: a tick that fails
// reports TICK_FAILED and the next tick tries again.
import { errorText } from "../data/values";
import { removeIfPresent, writeWhole, type MailboxFiles } from "./files";
import { handleCalendarRequest, type CalendarStore, type ConfirmAnswer } from "./requests";
import {
  FILE_MODE,
  MAILBOX_FOLDER_MODE,
  MESSAGES,
  PRESENCE_FILE,
  REQUEST_FILE,
  RESPONSE_FILE,
  SESSION_FILE,
  START_CLEANUP,
  STOP_CLEANUP,
  STOP_WAIT_STEP_MS,
  TICK_MS,
  acceptRequest,
  encodeRecord,
  errorResponse,
  handledReport,
  isAssistantConnected,
  isRequestLive,
  isSameRequest,
  isSessionHeldElsewhere,
  parseRecord,
  readLimitError,
  requestReadOutcome,
  resultResponse,
  sessionRecord,
  stopMustWait,
  tempPathFor,
  type CalendarRequest,
  type CalendarResponse,
  type CalendarSession,
} from "./rules";

export interface BridgeOptions {
  store: CalendarStore;
  files: MailboxFiles;
  /** Whether the owner still wants this bridge (false once it switched off or a newer start began). */
  isWanted: () => boolean;
  /** Asks the user; answers yes or no. It must not block the page: ticks go on while it is open. */
  confirm: (text: string) => Promise<boolean>;
  /** Sets the status line; `saved` announces that the calendar changed. */
  report: (text: string, saved: boolean) => void;
  setConnected: (connected: boolean) => void;
  /** Tests only: a shorter interval. */
  tickMs?: number;
}

export interface CalendarBridge {
  /** This session's token. */
  readonly token: string;
  /** Ends the session; rejects (after doing all it can) when a file could not be deleted. */
  stop(): Promise<void>;
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** Reads a mailbox file: its size from stat first, then the text, which must be one JSON object. */
async function readRecord(files: MailboxFiles, file: string): Promise<Record<string, unknown>> {
  const tooLarge = readLimitError(await files.size(file));
  if (tooLarge) throw new Error(tooLarge);
  const text = await files.readText(file);
  // The file may have been replaced between stat and the read.
  const grown = readLimitError(new TextEncoder().encode(text).length);
  if (grown) throw new Error(grown);
  const parsed = parseRecord(text);
  if (parsed.error !== null) throw new Error(parsed.error);
  return parsed.data as Record<string, unknown>;
}

async function readOrNull(files: MailboxFiles, file: string): Promise<Record<string, unknown> | null> {
  try {
    return await readRecord(files, file);
  } catch {
    return null;
  }
}

export async function startCalendarBridge(options: BridgeOptions): Promise<CalendarBridge> {
  const { store, files, isWanted, confirm, report, setConnected } = options;
  const folder = await files.resolveFolder();
  await files.makeFolder(folder, MAILBOX_FOLDER_MODE);
  const names = [SESSION_FILE, PRESENCE_FILE, REQUEST_FILE, RESPONSE_FILE];
  const pathOf = new Map(await Promise.all(names.map(async (name) => [name, await files.join(folder, name)] as const)));
  const at = (name: string) => pathOf.get(name) as string;
  const [sessionPath, presencePath, requestPath, responsePath] = names.map(at);
  const token = globalThis.crypto.randomUUID();
  let active = true;
  let tickRunning = false;
  let handling = false;
  let responseWrites = 0;
  let lastTakenId = "";
  const isOn = () => active && isWanted();

  const previous = (await files.exists(sessionPath)) ? await readOrNull(files, sessionPath) : null;
  if (isSessionHeldElsewhere(previous, Date.now())) throw new Error(MESSAGES.heldElsewhere);
  for (const name of START_CLEANUP) await removeIfPresent(files, at(name));

  async function writeAtomic(target: string, record: CalendarSession | CalendarResponse): Promise<void> {
    const temp = tempPathFor(target, token);
    await writeWhole(files, temp, encodeRecord(record), FILE_MODE, MESSAGES.writeFailed);
    if (isOn()) await files.rename(temp, target);
    else await removeIfPresent(files, temp);
  }

  async function writeResponse(record: CalendarResponse): Promise<void> {
    responseWrites += 1;
    try {
      await writeAtomic(responsePath, record);
    } finally {
      responseWrites -= 1;
    }
  }

  async function handle(request: CalendarRequest): Promise<void> {
    const isLive = () => isRequestLive(isOn(), request.expiresAt, Date.now());
    const confirmThis = async (text: string): Promise<ConfirmAnswer> => {
      let answer: boolean;
      try {
        answer = await confirm(text);
      } catch {
        return { data: false, error: MESSAGES.confirmFailed };
      }
      // The answer counts only while the connector still waits for this request.
      const reread = await readOrNull(files, requestPath);
      if (!isSameRequest(reread, request)) return { data: false, error: MESSAGES.waitEnded };
      return { data: answer, error: null };
    };
    try {
      let failure: string;
      let saved = false;
      try {
        const outcome = await handleCalendarRequest(store, String(request.method), request.args, isLive, confirmThis);
        if (!isOn()) return;
        if (outcome.error === null) {
          const { text, saved: changed } = handledReport(outcome.data.status);
          saved = changed;
          await writeResponse(resultResponse(request.id, outcome.data));
          report(text, saved);
          return;
        }
        failure = outcome.error;
      } catch (err) {
        failure = errorText(err);
      }
      if (!isOn()) return;
      let answered = true;
      try {
        await writeResponse(errorResponse(request.id, failure));
      } catch {
        answered = false;
      }
      // An event saved whose answer could not be written still changed the
      // calendar: the page reloads it, and the status asks for the retry
      // that will answer already_saved.
      if (saved || !answered) report(MESSAGES.responseUnsaved, saved);
    } finally {
      handling = false;
    }
  }

  async function takeRequest(): Promise<CalendarRequest | null> {
    if (handling || !(await files.exists(requestPath))) return null;
    let request: unknown;
    try {
      request = await readRecord(files, requestPath);
    } catch (err) {
      if (requestReadOutcome(await files.exists(requestPath)) === "none") return null;
      throw err;
    }
    return acceptRequest(request, token, lastTakenId, Date.now()) ? request : null;
  }

  async function tick(): Promise<void> {
    if (!active || tickRunning || !isWanted()) return;
    tickRunning = true;
    try {
      await writeAtomic(sessionPath, sessionRecord(token, Date.now()));
      const presence = await readOrNull(files, presencePath);
      if (active) setConnected(isAssistantConnected(presence, token, Date.now()));
      const request = await takeRequest();
      if (!request || !isOn()) return;
      lastTakenId = request.id;
      handling = true;
      void handle(request);
    } catch {
      if (isOn()) report(MESSAGES.tickFailed, false);
    } finally {
      tickRunning = false;
    }
  }

  await writeAtomic(sessionPath, sessionRecord(token, Date.now()));
  const timer = setInterval(() => void tick(), options.tickMs ?? TICK_MS);

  return {
    token,
    async stop() {
      if (!active) return;
      active = false;
      setConnected(false);
      clearInterval(timer);
      while (stopMustWait({ tickRunning, responseWrites })) await sleep(STOP_WAIT_STEP_MS);
      let failure: { reason: unknown } | null = null;
      for (const name of STOP_CLEANUP) {
        try {
          await removeIfPresent(files, at(name));
        } catch (err) {
          failure ??= { reason: err };
        }
      }
      if (failure !== null) throw failure.reason;
    },
  };
}
