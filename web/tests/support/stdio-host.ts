// Runs the native stdio test host (build/rasu-stdio) for Node tests, so page
// code talks to the real C++ commands and plugins without a display.
//
//   const host = await startStdioHost();        // fresh temp HOME + XDG_CONFIG_HOME
//   host.install();                             // setTransport(): invoke() now reaches the host
//   await invoke("plugin:sql|load", { db: "sqlite:rasu.db" });
//   await host.request("plugin:app|version");   // or call the host directly
//   await host.dispose();                       // ends the process, restores the transport,
//                                               // removes the temp folders it made
//
// API
//   startStdioHost(options?) → Promise<StdioHost>
//     options.dirs  HostDirs to reuse (e.g. from makeHostDirs(), or host.dirs of an
//                   earlier host, to reopen the same files). Folders passed in are
//                   never removed by dispose(); folders the host made itself are.
//     options.env   extra environment variables for the process.
//   makeHostDirs() → Promise<HostDirs>: a new temp folder with home/ and config/.
//   HostDirs: {root, home, configHome, appDir, remove()}. appDir is
//     configHome/com.rasu.church, where the database "rasu.db" lives.
//   StdioHost
//     request(cmd, args?)  one request; resolves with "ok", rejects with the
//                          "error" text as a plain string (like invoke()).
//     transport            a Transport for setTransport() of web/lib/shell/transport.
//     install()            setTransport(transport); dispose() undoes it.
//     events               every {"event","payload"} line received so far.
//     stderr()             what the process wrote to stderr so far.
//     stop()               closes stdin and waits for the exit; answers the exit
//                          code. Pending requests reject. Temp folders stay.
//     kill()               ends the process with SIGKILL at once (a power cut as
//                          the files see it) and waits for it. Temp folders stay.
//     dispose()            stop(), uninstall, remove owned folders. Safe to call twice.
//                          A host that has not exited 10 s after its stdin closed is
//                          killed and dispose() rejects, so a hang shows as a failure.
//
// The binary is $RASU_STDIO, else <repo>/build/rasu-stdio. Answers are matched
// to requests by id, so commands that finish out of order are fine.
import { spawn, type ChildProcessWithoutNullStreams } from "node:child_process";
import { mkdtemp, mkdir, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

import { setTransport, type Transport } from "../../lib/shell/transport";

const REPO_ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");
const APP_IDENTIFIER = "com.rasu.church";

export function stdioHostBinary(): string {
  return process.env.RASU_STDIO || path.join(REPO_ROOT, "build", "rasu-stdio");
}

export interface HostDirs {
  root: string;
  home: string;
  configHome: string;
  appDir: string;
  remove(): Promise<void>;
}

export async function makeHostDirs(): Promise<HostDirs> {
  const root = await mkdtemp(path.join(tmpdir(), "rasu-host-"));
  const home = path.join(root, "home");
  const configHome = path.join(root, "config");
  await mkdir(home, { recursive: true });
  await mkdir(configHome, { recursive: true });
  return {
    root,
    home,
    configHome,
    appDir: path.join(configHome, APP_IDENTIFIER),
    remove: () => rm(root, { recursive: true, force: true }),
  };
}

export interface HostEvent {
  event: string;
  payload: unknown;
}

export interface StdioHost {
  readonly dirs: HostDirs;
  readonly events: HostEvent[];
  readonly transport: Transport;
  request<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T>;
  install(): void;
  stderr(): string;
  stop(): Promise<number | null>;
  kill(): Promise<void>;
  dispose(): Promise<void>;
}

interface Pending {
  resolve: (value: unknown) => void;
  reject: (reason: unknown) => void;
}

export async function startStdioHost(options: { dirs?: HostDirs; env?: Record<string, string> } = {}): Promise<StdioHost> {
  const ownsDirs = !options.dirs;
  const dirs = options.dirs ?? (await makeHostDirs());
  const child: ChildProcessWithoutNullStreams = spawn(stdioHostBinary(), [], {
    env: { ...process.env, HOME: dirs.home, XDG_CONFIG_HOME: dirs.configHome, ...options.env },
    stdio: ["pipe", "pipe", "pipe"],
  });

  const pending = new Map<number, Pending>();
  const events: HostEvent[] = [];
  let stderrText = "";
  let nextId = 1;
  let exitCode: number | null | undefined;
  let installed = false;
  let disposed = false;

  const exited = new Promise<number | null>((resolve) => {
    const finish = (code: number | null) => {
      if (exitCode !== undefined) return;
      exitCode = code;
      const why = `stdio host ended (exit ${code})${stderrText ? `: ${stderrText.trim()}` : ""}`;
      for (const p of pending.values()) p.reject(why);
      pending.clear();
      resolve(code);
    };
    // "close" comes after the output pipes are drained, so no answer is lost.
    child.on("close", (code) => finish(code));
    child.on("error", (err) => {
      stderrText += `${err.message}\n`;
      finish(null);
    });
  });

  child.stderr.setEncoding("utf8");
  child.stderr.on("data", (chunk: string) => {
    stderrText += chunk;
  });
  // A write after the process ended must not crash the test run.
  child.stdin.on("error", () => undefined);

  createInterface({ input: child.stdout }).on("line", (line) => {
    let msg: { id?: unknown; ok?: unknown; error?: unknown; event?: unknown; payload?: unknown };
    try {
      msg = JSON.parse(line);
    } catch {
      return;
    }
    if (typeof msg.event === "string") {
      events.push({ event: msg.event, payload: msg.payload });
      return;
    }
    if (typeof msg.id !== "number") return;
    const waiter = pending.get(msg.id);
    if (!waiter) return;
    pending.delete(msg.id);
    if ("error" in msg) waiter.reject(String(msg.error));
    else waiter.resolve(msg.ok);
  });

  function request<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
    if (exitCode !== undefined) return Promise.reject(`stdio host ended (exit ${exitCode})`);
    const id = nextId++;
    return new Promise<T>((resolve, reject) => {
      pending.set(id, { resolve: resolve as (v: unknown) => void, reject });
      child.stdin.write(`${JSON.stringify({ id, cmd, args })}\n`);
    });
  }

  const transport: Transport = (cmd, args) => request(cmd, args);

  async function stop(): Promise<number | null> {
    if (exitCode === undefined) child.stdin.end();
    return exited;
  }

  return {
    dirs,
    events,
    transport,
    request,
    install() {
      setTransport(transport);
      installed = true;
    },
    stderr: () => stderrText,
    stop,
    async kill() {
      if (exitCode === undefined) child.kill("SIGKILL");
      await exited;
    },
    async dispose() {
      if (disposed) return;
      disposed = true;
      if (installed) setTransport(null);
      let timer: NodeJS.Timeout | undefined;
      const hung = await Promise.race([
        stop().then(() => false),
        new Promise<boolean>((resolve) => {
          timer = setTimeout(() => resolve(true), 10_000);
        }),
      ]);
      clearTimeout(timer);
      if (hung) {
        child.kill("SIGKILL");
        await exited;
      }
      if (ownsDirs) await dirs.remove();
      if (hung) throw new Error("stdio host did not exit after its input closed");
    },
  };
}
