// Runs the end-to-end test files: `npm run e2e [-- FILE...]` (default: every
// tests/e2e/*.test.ts).
//
// A file runs in a Node process of its own and starts its own app, except
// the files that share one app (they import ./support/one-app): those run
// one after another in a single process, in one app life. These units are
// dealt to RASU_E2E_GROUPS groups (default 1), longest first by the times
// of the last run (kept in node_modules/.cache), and each group runs its
// units one after another on an X server of its own, so the windows of two
// groups never meet (a drag from the desktop lands in its own window). Each
// unit's output is printed whole when it ends; the end lists every unit's
// time and the ones that failed. The exit status is 1 when any failed.
import { spawn, type ChildProcess } from "node:child_process";
import { mkdirSync, readFileSync, readdirSync, statSync, writeFileSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const webRoot = resolve(here, "../..");
const timesFile = join(webRoot, "node_modules", ".cache", "rasu-e2e-times.json");
const together = join(here, "support", "run-together.ts");

interface Unit {
  name: string;
  files: string[];
}

interface Outcome {
  unit: Unit;
  group: number;
  seconds: number;
  ok: boolean;
}

function testFiles(args: string[]): string[] {
  if (args.length > 0) return args.map((f) => resolve(f));
  return readdirSync(here)
    .filter((f) => f.endsWith(".test.ts"))
    .sort()
    .map((f) => join(here, f));
}

function units(files: string[]): Unit[] {
  const shares = (f: string) => /from "\.\/support\/one-app"/.test(readFileSync(f, "utf8"));
  const alone = files.filter((f) => !shares(f)).map((f) => ({ name: relative(webRoot, f), files: [f] }));
  const sharing = files.filter(shares);
  return sharing.length > 0 ? [...alone, { name: "one app: " + sharing.map((f) => relative(here, f)).join(", "), files: sharing }] : alone;
}

function lastTimes(): Record<string, number> {
  try {
    return JSON.parse(readFileSync(timesFile, "utf8")) as Record<string, number>;
  } catch {
    return {};
  }
}

/** Longest first, each to the group with the least work so far. */
function deal(list: Unit[], groups: number): Unit[][] {
  const known = lastTimes();
  // Without a time of the last run, a file's size stands in (about 1 s per 100 lines).
  const guess = (u: Unit) => known[u.name] ?? u.files.reduce((s, f) => s + statSync(f).size / 4000, 0);
  const dealt = Array.from({ length: groups }, () => ({ load: 0, units: [] as Unit[] }));
  for (const u of [...list].sort((a, b) => guess(b) - guess(a))) {
    const target = dealt.reduce((min, g) => (g.load < min.load ? g : min));
    target.units.push(u);
    target.load += guess(u);
  }
  return dealt.map((g) => g.units).filter((g) => g.length > 0);
}

const servers = new Set<ChildProcess>();
for (const signal of ["SIGINT", "SIGTERM"] as const) {
  process.once(signal, () => {
    for (const server of servers) server.kill("SIGTERM");
    process.exit(1);
  });
}

/** Starts an X server on a free display; answers its name (":N"). */
function startXvfb(): Promise<{ display: string; server: ChildProcess }> {
  return new Promise((resolveServer, reject) => {
    const server = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"], {
      stdio: ["ignore", "ignore", "pipe", "pipe"],
    });
    servers.add(server);
    let said = "";
    let log = "";
    server.stderr?.on("data", (c: Buffer) => (log += c.toString()));
    server.once("error", reject);
    server.once("exit", (code) => reject(new Error(`Xvfb exited with ${code}: ${log}`)));
    (server.stdio[3] as NodeJS.ReadableStream).on("data", (c: Buffer) => {
      said += c.toString();
      if (said.includes("\n")) resolveServer({ display: ":" + said.trim(), server });
    });
  });
}

function runUnit(unit: Unit, display: string | undefined): Promise<{ ok: boolean; output: string }> {
  const args =
    unit.files.length === 1
      ? ["--import", "tsx", "--test-reporter=spec", unit.files[0]]
      : ["--import", "tsx", "--test-reporter=spec", together, ...unit.files];
  return new Promise((resolveRun) => {
    const child = spawn(process.execPath, args, {
      cwd: webRoot,
      env: { ...process.env, ...(display ? { DISPLAY: display } : {}), FORCE_COLOR: "0" },
      stdio: ["ignore", "pipe", "pipe"],
    });
    let output = "";
    child.stdout?.on("data", (c: Buffer) => (output += c.toString()));
    child.stderr?.on("data", (c: Buffer) => (output += c.toString()));
    child.once("exit", (code, signal) => resolveRun({ ok: code === 0, output: output + (signal ? `\n(ended by ${signal})\n` : "") }));
  });
}

async function runGroup(list: Unit[], group: number, outcomes: Outcome[], useXvfb: boolean): Promise<void> {
  const x = useXvfb ? await startXvfb() : undefined;
  try {
    for (const unit of list) {
      const start = performance.now();
      const { ok, output } = await runUnit(unit, x?.display);
      const seconds = (performance.now() - start) / 1000;
      outcomes.push({ unit, group, seconds, ok });
      process.stdout.write(`\n── ${unit.name} (group ${group}, ${seconds.toFixed(1)} s)${ok ? "" : ": FAILED"}\n${output}`);
    }
  } finally {
    if (x) {
      x.server.removeAllListeners("exit");
      x.server.kill("SIGTERM");
      servers.delete(x.server);
    }
  }
}

function hasXvfb(): boolean {
  return (process.env.PATH ?? "").split(":").some((dir) => {
    try {
      return statSync(join(dir, "Xvfb")).isFile();
    } catch {
      return false;
    }
  });
}

async function main(): Promise<number> {
  const list = units(testFiles(process.argv.slice(2)));
  const wanted = Math.max(1, Math.floor(Number(process.env.RASU_E2E_GROUPS) || 1));
  // Without Xvfb the display the runner was given serves, one group at a time.
  const useXvfb = hasXvfb();
  const groups = deal(list, useXvfb ? wanted : 1);
  if (!useXvfb && !process.env.DISPLAY) throw new Error("no Xvfb on PATH and no DISPLAY to run the app on");
  const outcomes: Outcome[] = [];
  const start = performance.now();
  await Promise.all(groups.map((g, i) => runGroup(g, i + 1, outcomes, useXvfb)));

  const times = lastTimes();
  for (const o of outcomes) times[o.unit.name] = Math.round(o.seconds * 10) / 10;
  mkdirSync(dirname(timesFile), { recursive: true });
  writeFileSync(timesFile, JSON.stringify(times, null, 1) + "\n");

  console.log(`\n── End-to-end units in ${groups.length} group(s), ${((performance.now() - start) / 1000).toFixed(1)} s, longest first`);
  for (const o of [...outcomes].sort((a, b) => b.seconds - a.seconds)) {
    console.log(`${o.seconds.toFixed(1).padStart(7)} s  group ${o.group}  ${o.ok ? "ok    " : "FAILED"}  ${o.unit.name}`);
  }
  const failed = outcomes.filter((o) => !o.ok);
  if (failed.length > 0) console.log(`\nFailed: ${failed.map((o) => o.unit.name).join("; ")}`);
  return failed.length > 0 ? 1 : 0;
}

main().then(
  (code) => process.exit(code),
  (err: unknown) => {
    console.error(err);
    process.exit(1);
  },
);
