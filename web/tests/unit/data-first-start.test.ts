// The first start of a new file, cut short at any point, and files an older
// build left incomplete: the next opening always ends with the whole schema at
// the latest version and the data kept. Real files through the stdio host.
import assert from "node:assert/strict";
import { rmSync } from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";

import { resetPageDatabase } from "../support/page-database";
import { LATEST_SCHEMA_VERSION, SCHEMA_STEPS } from "../../lib/data/migrations";
import { getAppSetting } from "../../lib/data/settings";
import { TABLE_NAMES } from "../../lib/data/schema";
import type { SchemaStepRequest } from "../../lib/shell/sql";
import { setTransport, type Transport } from "../../lib/shell/transport";
import { whileCapturing } from "../support/console-capture";
import { bridgeExecute, bridgeSelect, startDataHost, type DataHost } from "../support/data-host";
import { makeHostDirs, startStdioHost } from "../support/stdio-host";

const LATEST = String(LATEST_SCHEMA_VERSION);
const ALL_TABLES = [...TABLE_NAMES].sort();

async function schemaObjects(h: DataHost): Promise<string[]> {
  const rows = await bridgeSelect<{ name: string }>(
    h.host,
    "SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name",
  );
  return rows.map((r) => r.name);
}

async function tables(h: DataHost): Promise<string[]> {
  const rows = await bridgeSelect<{ name: string }>(
    h.host,
    "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name",
  );
  return rows.map((r) => r.name);
}

/** Every statement of every step, as [version, index in its step]. */
const ALL_STATEMENTS: Array<[number, number]> = SCHEMA_STEPS.flatMap((step) =>
  step.statements.map((_, i) => [step.version, i] as [number, number]),
);

/** The host's transport, with statement `at` of the first schema call replaced by one that fails. */
function failingOnce(inner: Transport, [version, index]: [number, number]): Transport {
  let done = false;
  return (cmd, args) => {
    if (cmd !== "plugin:sql|apply_schema" || done) return inner(cmd, args);
    done = true;
    const steps = (args.steps as SchemaStepRequest[]).map((step) =>
      step.version !== version
        ? step
        : { ...step, statements: step.statements.map((s, i) => (i === index ? "INSERT INTO interrupted (x) VALUES (1)" : s)) },
    );
    return inner(cmd, { ...args, steps });
  };
}

describe("a first start cut short", () => {
  test(`at any of the ${ALL_STATEMENTS.length} statements of any step leaves an empty file, which the next opening completes`, async () => {
    const h = await startDataHost();
    try {
      for (const at of ALL_STATEMENTS) {
        const label = `step ${at[0]} statement ${at[1]}`;
        setTransport(failingOnce(h.host.transport, at));
        const { value: first } = await whileCapturing(() => getAppSetting(h.db, "schema_version"));
        assert.match(String(first.error), new RegExp(`^schema step ${at[0]} statement ${at[1]} failed: no such table: interrupted`), label);
        assert.deepEqual(await schemaObjects(h), [], `${label}: nothing of the schema stays`);

        const { value: second } = await whileCapturing(() => getAppSetting(h.db, "schema_version"));
        assert.deepEqual(second, { data: LATEST, error: null }, label);
        assert.deepEqual(await tables(h), ALL_TABLES, label);

        // A new, empty file for the next case.
        await h.host.request("plugin:sql|close", { db: "sqlite:rasu.db" });
        for (const suffix of ["", "-wal", "-shm"]) rmSync(path.join(h.host.dirs.appDir, `rasu.db${suffix}`), { force: true });
        // Loaded again, as the app loads it at start.
        await h.host.request("plugin:sql|load", { db: "sqlite:rasu.db" });
        resetPageDatabase();
        setTransport(h.host.transport);
      }
    } finally {
      await h.dispose();
    }
  });

  test("by the process being killed at any moment leaves a file the next start completes", async () => {
    for (const delayMs of [0, 1, 2, 4, 8, 16, 32]) {
      const dirs = await makeHostDirs();
      try {
        const first = await startStdioHost({ dirs });
        // The first start, as the page does it, cut off by a kill.
        const opening = first
          .request("plugin:sql|load", { db: "sqlite:rasu.db" })
          .then(() => first.request("plugin:sql|apply_schema", { db: "sqlite:rasu.db", steps: SCHEMA_STEPS }));
        opening.catch(() => undefined);
        await new Promise((r) => setTimeout(r, delayMs));
        await first.kill();

        const h = await startDataHost({ dirs });
        try {
          const { value } = await whileCapturing(() => getAppSetting(h.db, "schema_version"));
          assert.deepEqual(value, { data: LATEST, error: null }, `killed after ${delayMs} ms`);
          assert.deepEqual(await tables(h), ALL_TABLES, `killed after ${delayMs} ms`);
        } finally {
          await h.dispose();
        }
      } finally {
        await dirs.remove();
      }
    }
  });
});

describe("a file an older build left incomplete", () => {
  // The older build ran the script statement by statement, then each
  // migration followed by its version: replayed here up to the moment the
  // file held `count` tables.
  const OLD_FLOW: string[] = SCHEMA_STEPS.flatMap((step) => [
    ...step.statements.flatMap((s) => (typeof s === "string" ? [s] : [])),
    ...(step.version > 1 ? [`INSERT OR REPLACE INTO _meta (key, value) VALUES ('schema_version', '${step.version}')`] : []),
  ]);

  for (const count of [4, 9, 19, 26]) {
    test(`with ${count} tables is completed on the next opening, its rows kept`, async () => {
      const h = await startDataHost();
      try {
        await h.host.request("plugin:sql|load", { db: "sqlite:rasu.db" });
        let made = 0;
        for (const statement of OLD_FLOW) {
          if ((await tables(h)).length >= count) break;
          await bridgeExecute(h.host, statement);
          made += 1;
        }
        assert.equal((await tables(h)).length, count, "the fixture holds the tables the older build left");
        assert.ok(made < OLD_FLOW.length);
        await bridgeExecute(h.host, "INSERT INTO people (id, name) VALUES ('kept', '남은 교인')");

        const { value, logs } = await whileCapturing(() => getAppSetting(h.db, "schema_version"));
        assert.deepEqual(value, { data: LATEST, error: null });
        assert.deepEqual(logs.lines("error"), []);
        assert.deepEqual(await tables(h), ALL_TABLES);
        assert.deepEqual(await bridgeSelect(h.host, "SELECT name FROM people"), [{ name: "남은 교인" }]);
        // Every later page works, the lock screen's reads and the documents' table included.
        assert.deepEqual(await bridgeSelect(h.host, "SELECT COUNT(*) AS n FROM local_documents"), [{ n: 0 }]);
      } finally {
        await h.dispose();
      }
    });
  }
});
