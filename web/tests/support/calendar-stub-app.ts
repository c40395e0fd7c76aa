// A stand-in for the app's end of the calendar mailbox, for the connector's
// tests and benchmark: it keeps a session in a folder and answers requests
// the way the app's bridge does, with the app's own rules
// (lib/calendar-connection/rules) and request handling
// (lib/calendar-connection/requests) over an in-memory calendar, through
// Node's file system instead of the shell's.
//
//   const app = await startStubApp(folder, { events });
//   … connector calls …
//   await app.stop();
//
// As a process (the benchmark runs it so, like the real app, apart from the
// connector): node --import tsx tests/support/calendar-stub-app.ts FOLDER [EVENTS]
// prints "ready" once the first session is written and stops on SIGTERM,
// SIGINT or the end of its standard input.
import { mkdir, readFile, rename, stat, unlink, writeFile } from "node:fs/promises";
import path from "node:path";
import { pathToFileURL } from "node:url";

import type { PastoralEventRow, RowInput } from "../../lib/data/rows";
import {
  handleCalendarRequest,
  type CalendarStore,
  type ConfirmAnswer,
  type ExternalEventSource,
} from "../../lib/calendar-connection/requests";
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
} from "../../lib/calendar-connection/rules";

export interface StubAppOptions {
  tickMs?: number;
  /** Rows of the in-memory calendar. */
  events?: ExternalEventSource[];
  /** The user's answer to a confirmation (default: yes at once). */
  confirm?: (text: string) => Promise<boolean>;
}

export interface StubApp {
  readonly folder: string;
  readonly token: string;
  /** An assistant acknowledged the session (the app's rule, judged at the last tick). */
  readonly connected: boolean;
  /** Requests taken, in order. */
  readonly taken: CalendarRequest[];
  /** Texts the user was asked to confirm. */
  readonly confirmations: string[];
  /** Messages the ticks reported. */
  readonly reports: string[];
  readonly rows: ExternalEventSource[];
  stop(): Promise<void>;
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
const isMissing = (err: unknown) => (err as NodeJS.ErrnoException | null)?.code === "ENOENT";

async function exists(file: string): Promise<boolean> {
  try {
    await stat(file);
    return true;
  } catch (err) {
    if (isMissing(err)) return false;
    throw err;
  }
}

async function removeIfPresent(file: string): Promise<void> {
  try {
    await unlink(file);
  } catch (err) {
    if (!isMissing(err)) throw err;
  }
}

/** Reads a mailbox file as the app does: size from stat first, then the text. */
async function readMailboxFile(file: string): Promise<Record<string, unknown> | null> {
  const tooLarge = readLimitError((await stat(file)).size);
  if (tooLarge) throw new Error(tooLarge);
  const parsed = parseRecord(await readFile(file, "utf8"));
  if (parsed.error !== null) throw new Error(parsed.error);
  return parsed.data;
}

export function memoryStore(rows: ExternalEventSource[]): CalendarStore {
  return {
    async getPastoralEvents() {
      return { data: rows.slice().reverse(), error: null };
    },
    async createPastoralEvent(fields: RowInput<PastoralEventRow>) {
      const id = String(fields.id);
      if (rows.some((r) => r.id === id)) return { data: null, error: "UNIQUE constraint failed: pastoral_events.id" };
      const row: ExternalEventSource = {
        id,
        title: String(fields.title),
        start_date: String(fields.start_date),
        end_date: String(fields.end_date),
        start_time: (fields.start_time as string | null) ?? null,
        end_time: (fields.end_time as string | null) ?? null,
        is_all_day: fields.is_all_day ? 1 : 0,
        location: (fields.location as string | null) ?? null,
        recurrence: null,
      };
      rows.push(row);
      return { data: row, error: null };
    },
  };
}

export async function startStubApp(folder: string, options: StubAppOptions = {}): Promise<StubApp> {
  const tickMs = options.tickMs ?? TICK_MS;
  const rows = options.events ?? [];
  const store = memoryStore(rows);
  const askUser = options.confirm ?? (async () => true);
  const file = (name: string) => path.join(folder, name);

  await mkdir(folder, { recursive: true, mode: MAILBOX_FOLDER_MODE });
  let previous: unknown = null;
  try {
    previous = await readMailboxFile(file(SESSION_FILE));
  } catch {
    previous = null;
  }
  if (isSessionHeldElsewhere(previous, Date.now())) throw new Error(MESSAGES.heldElsewhere);
  for (const name of START_CLEANUP) await removeIfPresent(file(name));

  const token = crypto.randomUUID();
  let active = true;
  let tickRunning = false;
  let handling = false;
  let responseWrites = 0;
  let lastTakenId = "";
  const state = { connected: false, taken: [] as CalendarRequest[], confirmations: [] as string[], reports: [] as string[] };

  async function writeAtomic(target: string, record: CalendarSession | CalendarResponse): Promise<void> {
    const temp = tempPathFor(target, token);
    await writeFile(temp, encodeRecord(record), { mode: FILE_MODE });
    if (active) await rename(temp, target);
    else await removeIfPresent(temp);
  }

  async function writeResponse(record: CalendarResponse): Promise<void> {
    responseWrites += 1;
    try {
      await writeAtomic(file(RESPONSE_FILE), record);
    } finally {
      responseWrites -= 1;
    }
  }

  async function handle(request: CalendarRequest): Promise<void> {
    const isLive = () => isRequestLive(active, request.expiresAt, Date.now());
    const confirm = async (text: string): Promise<ConfirmAnswer> => {
      state.confirmations.push(text);
      const answer = await askUser(text);
      let reread: unknown = null;
      try {
        reread = await readMailboxFile(file(REQUEST_FILE));
      } catch {
        reread = null;
      }
      if (!isSameRequest(reread, request)) return { data: false, error: MESSAGES.waitEnded };
      return { data: answer, error: null };
    };
    try {
      const outcome = await handleCalendarRequest(store, String(request.method), request.args, isLive, confirm);
      if (!active) return;
      await writeResponse(outcome.error === null ? resultResponse(request.id, outcome.data) : errorResponse(request.id, outcome.error));
    } catch {
      state.reports.push(MESSAGES.responseUnsaved);
    } finally {
      handling = false;
    }
  }

  async function tick(): Promise<void> {
    if (!active || tickRunning) return;
    tickRunning = true;
    try {
      await writeAtomic(file(SESSION_FILE), sessionRecord(token, Date.now()));
      let presence: unknown = null;
      try {
        presence = await readMailboxFile(file(PRESENCE_FILE));
      } catch {
        presence = null;
      }
      state.connected = isAssistantConnected(presence, token, Date.now());
      if (handling || !(await exists(file(REQUEST_FILE)))) return;
      let request: unknown;
      try {
        request = await readMailboxFile(file(REQUEST_FILE));
      } catch (err) {
        if (requestReadOutcome(await exists(file(REQUEST_FILE))) === "none") return;
        throw err;
      }
      if (!acceptRequest(request, token, lastTakenId, Date.now())) return;
      lastTakenId = request.id;
      state.taken.push(request);
      handling = true;
      void handle(request);
    } catch {
      state.reports.push(MESSAGES.tickFailed);
    } finally {
      tickRunning = false;
    }
  }

  await writeAtomic(file(SESSION_FILE), sessionRecord(token, Date.now()));
  const timer = setInterval(() => void tick(), tickMs);

  return {
    folder,
    token,
    get connected() {
      return state.connected;
    },
    taken: state.taken,
    confirmations: state.confirmations,
    reports: state.reports,
    rows,
    async stop() {
      if (!active) return;
      active = false;
      state.connected = false;
      clearInterval(timer);
      while (stopMustWait({ tickRunning, responseWrites })) await sleep(STOP_WAIT_STEP_MS);
      for (const name of STOP_CLEANUP) await removeIfPresent(file(name));
    },
  };
}

/** `count` one-time events spread over January 2026, some timed, some all-day. */
export function sampleEvents(count: number): ExternalEventSource[] {
  const rows: ExternalEventSource[] = [];
  for (let i = 0; i < count; i += 1) {
    const day = `2026-01-${String(1 + (i % 28)).padStart(2, "0")}`;
    const timed = i % 3 !== 0;
    rows.push({
      id: `event-${i}`,
      title: `교회 행사 ${i}`,
      start_date: day,
      end_date: day,
      start_time: timed ? `${String(9 + (i % 10)).padStart(2, "0")}:00` : null,
      end_time: timed ? `${String(10 + (i % 10)).padStart(2, "0")}:00` : null,
      is_all_day: timed ? 0 : 1,
      location: i % 2 ? "본당" : null,
      recurrence: null,
    });
  }
  return rows;
}

async function main(): Promise<void> {
  const [folder, events] = process.argv.slice(2);
  if (!folder) {
    process.stderr.write("usage: calendar-stub-app.ts FOLDER [EVENTS]\n");
    process.exit(2);
  }
  const app = await startStubApp(path.resolve(folder), { events: sampleEvents(Number(events ?? 50)) });
  process.stdout.write("ready\n");
  let stopping = false;
  const stop = () => {
    if (stopping) return;
    stopping = true;
    void app.stop().then(() => {
      const { taken, reports } = app;
      process.stderr.write(`stub app: ${taken.length} requests taken, ${reports.length} reports\n`);
      process.exit(0);
    });
  };
  process.on("SIGTERM", stop);
  process.on("SIGINT", stop);
  process.stdin.on("end", stop);
  process.stdin.resume();
}

if (process.argv[1] && import.meta.url === pathToFileURL(path.resolve(process.argv[1])).href) void main();
