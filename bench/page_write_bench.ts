// The page-to-disk path of a 10,000-member write: the data service's
// runWriteTransaction from the call to its answer, through the transport to
// the native command and its commit, into the app's own `people` table (the
// whole schema, indexes included). The stdio host stands in for the window's
// message channel (a pipe instead of WebKit's message; both carry the same
// JSON text). Compared with the sqlite3 shell running the same INSERTs in one
// transaction on a file with the same schema, process start included.
//
//   cd web && node --import tsx ../bench/page_write_bench.ts [rows] [runs]
//   SQLITE3=/path/to/sqlite3 selects the shell.
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { LocalDb } from "../web/lib/data/local-db";
import { SCHEMA_STEPS } from "../web/lib/data/migrations";
import { getAppSetting } from "../web/lib/data/settings";
import type { SqliteWriteStatement } from "../web/lib/data/types";
import { resetPageDatabase } from "../web/tests/support/page-database";
import { startStdioHost } from "../web/tests/support/stdio-host";

const rows = Number(process.argv[2] ?? 10000);
const runs = Number(process.argv[3] ?? 3);
const shell = process.env.SQLITE3 || "sqlite3";

const INSERT =
  "INSERT INTO people (id, tenant_id, name, phone, birth_date, role, status, is_deceased, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";

function row(i: number): Array<string | number> {
  const hex = i.toString(16).padStart(8, "0");
  return [
    `${hex}-0000-4000-8000-${String(i).padStart(12, "0")}`,
    "local",
    `교인 ${i}`,
    `010-${String(Math.floor(i / 10000) % 10000).padStart(4, "0")}-${String(i % 10000).padStart(4, "0")}`,
    `19${40 + (i % 60)}-${String(1 + (i % 12)).padStart(2, "0")}-${String(1 + (i % 28)).padStart(2, "0")}`,
    i % 7 === 0 ? "안수집사" : "성도",
    "재적",
    0,
    "2025-01-01T00:00:00.000Z",
  ];
}

const literal = (v: string | number) => (typeof v === "number" ? String(v) : `'${v.replaceAll("'", "''")}'`);

/** The schema of a new file as plain SQL, for the shell. */
function schemaScript(): string {
  const out: string[] = ["PRAGMA journal_mode=WAL;"];
  for (const step of SCHEMA_STEPS) {
    for (const entry of step.statements) {
      if (typeof entry === "string") out.push(`${entry};`);
    }
  }
  return out.join("\n");
}

async function pagePath(dir: string): Promise<number> {
  let best = Infinity;
  const statements: SqliteWriteStatement[] = Array.from({ length: rows }, (_, i) => ({ sql: INSERT, values: row(i) }));
  for (let run = 0; run < runs; run++) {
    const host = await startStdioHost();
    try {
      host.install();
      resetPageDatabase();
      const db = new LocalDb();
      // The first read opens the file and brings it to the latest schema,
      // which logs each step; keep the figures alone on screen.
      const { log, info } = console;
      console.log = console.info = () => undefined;
      const opened = await db.selectOne("SELECT value FROM _meta WHERE key = 'schema_version'").finally(() => {
        console.log = log;
        console.info = info;
      });
      if (opened.error) throw new Error(opened.error);
      const start = performance.now();
      const res = await db.runWriteTransaction(statements);
      const ms = performance.now() - start;
      if (res.error || res.data?.length !== rows) throw new Error(`the write failed: ${res.error}`);
      best = Math.min(best, ms);
    } finally {
      await host.dispose();
    }
  }
  void dir;
  return best;
}

function shellPath(dir: string): number {
  const script = path.join(dir, "import.sql");
  const lines = ["BEGIN;"];
  for (let i = 0; i < rows; i++) {
    lines.push(`INSERT INTO people (id, tenant_id, name, phone, birth_date, role, status, is_deceased, created_at) VALUES (${row(i).map(literal).join(", ")});`);
  }
  lines.push("COMMIT;");
  writeFileSync(script, `${lines.join("\n")}\n`);
  let best = Infinity;
  for (let run = 0; run < runs; run++) {
    const db = path.join(dir, `shell-${run}.db`);
    const setup = spawnSync(shell, [db], { input: schemaScript(), stdio: ["pipe", "ignore", "inherit"] });
    if (setup.status !== 0) throw new Error("cannot run the sqlite3 shell");
    const start = performance.now();
    const done = spawnSync("sh", ["-c", `'${shell}' '${db}' < '${script}'`], { stdio: ["ignore", "ignore", "inherit"] });
    const ms = performance.now() - start;
    if (done.status !== 0) throw new Error("the sqlite3 shell failed");
    best = Math.min(best, ms);
  }
  return best;
}

async function main(): Promise<void> {
  const dir = mkdtempSync(path.join(tmpdir(), "rasu-page-bench-"));
  try {
    const page = await pagePath(dir);
    const cli = shellPath(dir);
    console.log(`${rows} rows into the app's people table, one transaction, best of ${runs}`);
    console.log(`  page to disk (data service, transport, command, commit): ${page.toFixed(1)} ms`);
    console.log(`  sqlite3 shell, the same INSERTs, process start included:  ${cli.toFixed(1)} ms`);
    console.log(`  ratio page / shell: ${(page / cli).toFixed(2)}`);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

void main();
