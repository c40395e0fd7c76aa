// Records console output of the code under test while a test runs:
//
//   const { value, logs } = await whileCapturing(() => db.getAppSetting("k"));
//
// or by hand:
//
//   const log = captureConsole();
//   ...
//   log.restore();
//   assert.deepEqual(log.lines("info"), ["..."]);
//
// Captured calls are not printed. Each line is the call's arguments joined by a
// blank (errors by their message, strings as they are, other values as JSON).
type Level = "log" | "info" | "warn" | "error";

const LEVELS: Level[] = ["log", "info", "warn", "error"];

function show(value: unknown): string {
  if (typeof value === "string") return value;
  if (value instanceof Error) return value.message;
  try {
    return JSON.stringify(value);
  } catch {
    return String(value);
  }
}

export interface ConsoleCapture {
  /** Every captured line in order, with its level. */
  all: Array<{ level: Level; text: string }>;
  /** The captured lines of one level. */
  lines(level: Level): string[];
  restore(): void;
}

export function captureConsole(): ConsoleCapture {
  const all: ConsoleCapture["all"] = [];
  const originals = LEVELS.map((level) => [level, console[level]] as const);
  for (const level of LEVELS) {
    console[level] = (...args: unknown[]) => {
      all.push({ level, text: args.map(show).join(" ") });
    };
  }
  return {
    all,
    lines: (level) => all.filter((l) => l.level === level).map((l) => l.text),
    restore() {
      for (const [level, fn] of originals) console[level] = fn;
    },
  };
}

/** Runs `fn` with the console captured; answers its value and the capture. */
export async function whileCapturing<T>(fn: () => Promise<T>): Promise<{ value: T; logs: ConsoleCapture }> {
  const logs = captureConsole();
  try {
    return { value: await fn(), logs };
  } finally {
    logs.restore();
  }
}
