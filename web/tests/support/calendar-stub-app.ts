// A stand-in for the running app at the calendar mailbox, for the
// connector's tests and benchmark: the app's own bridge
// (lib/calendar-connection/bridge) with its request handling over an
// in-memory calendar, on Node's file system instead of the shell's.
//
//   const app = await startStubApp(folder, { events });
//   … connector calls …
//   await app.stop();
//
// As a process (the benchmark runs it so, like the real app, apart from the
// connector): node --import tsx tests/support/calendar-stub-app.ts FOLDER [EVENTS]
// prints "ready" once the first session is written and stops on SIGTERM,
// SIGINT or the end of its standard input.
import { readFile } from "node:fs/promises";
import path from "node:path";
import { pathToFileURL } from "node:url";

import { startCalendarBridge } from "../../lib/calendar-connection/bridge";
import type { PastoralEventRow, RowInput } from "../../lib/data/rows";
import type { CalendarStore, ExternalEventSource } from "../../lib/calendar-connection/requests";
import { RESPONSE_FILE } from "../../lib/calendar-connection/rules";
import { nodeMailboxFiles } from "./node-mailbox-files";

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
  /** Ids of the requests the app answered, in order. */
  readonly answered: string[];
  /** Texts the user was asked to confirm. */
  readonly confirmations: string[];
  /** Status lines the bridge reported. */
  readonly reports: string[];
  readonly rows: ExternalEventSource[];
  stop(): Promise<void>;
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
  const rows = options.events ?? [];
  const askUser = options.confirm ?? (async () => true);
  const state = { connected: false, answered: [] as string[], confirmations: [] as string[], reports: [] as string[] };
  const files = nodeMailboxFiles(folder);
  const bridge = await startCalendarBridge({
    store: memoryStore(rows),
    files: {
      ...files,
      async rename(from, to) {
        await files.rename(from, to);
        if (path.basename(to) === RESPONSE_FILE) state.answered.push(JSON.parse(await readFile(to, "utf8")).id);
      },
    },
    isWanted: () => true,
    confirm: (text) => {
      state.confirmations.push(text);
      return askUser(text);
    },
    report: (text) => void state.reports.push(text),
    setConnected: (connected) => {
      state.connected = connected;
    },
    tickMs: options.tickMs,
  });
  return {
    folder,
    token: bridge.token,
    get connected() {
      return state.connected;
    },
    answered: state.answered,
    confirmations: state.confirmations,
    reports: state.reports,
    rows,
    stop: () => bridge.stop(),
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
      const { answered, reports } = app;
      process.stderr.write(`stub app: ${answered.length} requests answered, ${reports.length} reports\n`);
      process.exit(0);
    });
  };
  process.on("SIGTERM", stop);
  process.on("SIGINT", stop);
  process.stdin.on("end", stop);
  process.stdin.resume();
}

if (process.argv[1] && import.meta.url === pathToFileURL(path.resolve(process.argv[1])).href) void main();
