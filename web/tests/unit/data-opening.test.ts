// The page-wide opening of the database: shared by concurrent callers,
// retried from the start after a failure, refusing files of a newer version,
// and closed for good after a restore.
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { existsSync, readFileSync } from "node:fs";
import path from "node:path";
import { afterEach, describe, test } from "node:test";

import { CLOSED_MESSAGE, closePageDatabase, isDatabaseClosed } from "../../lib/data/connection";
import { LATEST_SCHEMA_VERSION, MIGRATIONS, NEWER_SCHEMA_MESSAGE } from "../../lib/data/migrations";
import { LocalDb } from "../../lib/data/service";
import { setTransport, type Transport } from "../../lib/shell/transport";
import { whileCapturing } from "../support/console-capture";
import { bridgeExecute, bridgeSelect, startDataHost, type DataHost } from "../support/data-host";
import { makeHostDirs, type HostDirs } from "../support/stdio-host";
import { getAppSetting, setAppSetting } from "../../lib/data/settings";

const LATEST = String(LATEST_SCHEMA_VERSION);

const SCHEMA_FAILURE_LOG = "Failed to initialize SQLite database schema:";

let h: DataHost | undefined;
let dirs: HostDirs | undefined;
afterEach(async () => {
  await h?.dispose();
  await dirs?.remove();
  h = undefined;
  dirs = undefined;
});

/** The host's transport with every call recorded and chosen calls failing once. */
function faultyTransport(
  inner: Transport,
  failOnce: (cmd: string, args: Record<string, unknown>) => boolean,
): { transport: Transport; calls: Array<[string, Record<string, unknown>]> } {
  const calls: Array<[string, Record<string, unknown>]> = [];
  let failed = false;
  return {
    calls,
    transport: (cmd, args) => {
      calls.push([cmd, args]);
      if (!failed && failOnce(cmd, args)) {
        failed = true;
        return Promise.reject("injected failure");
      }
      return inner(cmd, args);
    },
  };
}

function countCalls(calls: Array<[string, Record<string, unknown>]>, cmd: string): number {
  return calls.filter(([c]) => c === cmd).length;
}

describe("opening the database", () => {
  test("ten operations started together share one opening: one load and one schema call that carries the first read, nothing else", async () => {
    h = await startDataHost();
    const spy = faultyTransport(h.host.transport, () => false);
    setTransport(spy.transport);
    const { value: results, logs } = await whileCapturing(() =>
      Promise.all(Array.from({ length: 10 }, () => getAppSetting(h!.db, "schema_version"))),
    );
    for (const r of results) assert.deepEqual(r, { data: LATEST, error: null });
    assert.equal(countCalls(spy.calls, "plugin:sql|load"), 1);
    assert.equal(countCalls(spy.calls, "plugin:sql|apply_schema"), 1);
    assert.equal(countCalls(spy.calls, "plugin:sql|execute"), 0);
    assert.equal(spy.calls.length, 11, "the load, the schema call with the first read, and the nine other reads");
    const schemaCall = spy.calls.find(([cmd]) => cmd === "plugin:sql|apply_schema")![1];
    assert.deepEqual(schemaCall.reads, [
      { query: "SELECT value FROM _meta WHERE key = ?", values: ["schema_version"] },
    ]);
    assert.equal(logs.lines("log").filter((l) => l === "Initializing SQLite database schema...").length, 1);
    assert.equal(logs.lines("info").length, MIGRATIONS.length);
  });

  test("the load and the schema call go out together; a file the bridge had closed gets the schema call again after the load", async () => {
    h = await startDataHost();
    await h.host.request("plugin:sql|close", { db: "sqlite:rasu.db" });
    // The load answers late, so the first schema call finds the file not loaded.
    const inner = h.host.transport;
    const slowLoad: Transport = async (cmd, args) => {
      if (cmd === "plugin:sql|load") await new Promise((r) => setTimeout(r, 100));
      return inner(cmd, args);
    };
    const spy = faultyTransport(slowLoad, () => false);
    setTransport(spy.transport);
    const { value, logs } = await whileCapturing(() => getAppSetting(h!.db, "schema_version"));
    assert.deepEqual(value, { data: LATEST, error: null });
    assert.deepEqual(logs.lines("error"), []);
    assert.deepEqual(
      spy.calls.map(([cmd]) => cmd),
      ["plugin:sql|load", "plugin:sql|apply_schema", "plugin:sql|apply_schema"],
      "the read goes with the second schema call too",
    );
    assert.equal((spy.calls[2][1].reads as unknown[]).length, 1);
  });

  test("a first read that fails reports its own error and leaves the database open: no second opening", async () => {
    h = await startDataHost();
    const spy = faultyTransport(h.host.transport, () => false);
    setTransport(spy.transport);
    const { value: [bad, good] } = await whileCapturing(async () =>
      [await h!.db.selectRows("SELECT * FROM no_such_table"), await h!.db.selectOne<{ n: number }>("SELECT count(*) AS n FROM people")] as const,
    );
    assert.deepEqual(bad, { data: [], error: "no such table: no_such_table" });
    assert.deepEqual(good, { data: { n: 0 }, error: null });
    assert.deepEqual(
      spy.calls.map(([cmd]) => cmd),
      ["plugin:sql|load", "plugin:sql|apply_schema", "plugin:sql|select"],
    );
  });

  const LOAD_FAILURES: Array<[string, (cmd: string, args: Record<string, unknown>) => boolean]> = [
    ["the bridge's load", (cmd) => cmd === "plugin:sql|load"],
  ];
  for (const [label, failOnce] of LOAD_FAILURES) {
    test(`a failed opening (${label}) is not remembered: the next operation opens again from the load, without a schema log`, async () => {
      h = await startDataHost();
      const faulty = faultyTransport(h.host.transport, failOnce);
      setTransport(faulty.transport);
      const { value: [first, second], logs } = await whileCapturing(async () => [
        await getAppSetting(h!.db, "schema_version"),
        await getAppSetting(h!.db, "schema_version"),
      ]);
      assert.deepEqual(first, { data: null, error: "injected failure" });
      assert.deepEqual(second, { data: LATEST, error: null });
      assert.equal(countCalls(faulty.calls, "plugin:sql|load"), 2);
      assert.deepEqual(logs.lines("error"), []);
    });
  }

  test("a failed schema call is logged, retried on every operation, leaves the file as it was, and completes once fixed", async () => {
    h = await startDataHost();
    // A view where migration 8 creates a table: its index creation fails, in
    // the one transaction of the script and every migration.
    await bridgeExecute(h.host, "CREATE VIEW message_batches AS SELECT 1 AS id");
    const { value: [first, second], logs } = await whileCapturing(async () =>
      [await getAppSetting(h!.db, "schema_version"), await h!.db.selectRows("SELECT * FROM people")] as const,
    );
    assert.equal(first.data, null);
    assert.match(String(first.error), /^schema step 8 statement 1 failed: /);
    assert.deepEqual(second, { data: [], error: first.error });
    const failures = logs.all.filter((l) => l.level === "error");
    assert.equal(failures.length, 2, "each attempt is a new opening, each logged");
    for (const f of failures) assert.equal(f.text, `${SCHEMA_FAILURE_LOG} ${first.error}`);
    assert.deepEqual(logs.lines("info"), [], "no step is reported applied");
    const objects = await bridgeSelect(h.host, "SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'");
    assert.deepEqual(objects, [{ name: "message_batches" }], "nothing of the schema stays");

    await bridgeExecute(h.host, "DROP VIEW message_batches");
    const { value: third, logs: fixed } = await whileCapturing(() => getAppSetting(h!.db, "schema_version"));
    assert.deepEqual(third, { data: LATEST, error: null });
    assert.equal(fixed.lines("log")[0], "Initializing SQLite database schema...");
    assert.equal(fixed.lines("info").length, MIGRATIONS.length);
  });
});

function fingerprint(appDir: string): Record<string, string | null> {
  const out: Record<string, string | null> = {};
  for (const name of ["rasu.db", "rasu.db-wal"]) {
    const file = path.join(appDir, name);
    out[name] = existsSync(file) ? createHash("sha256").update(readFileSync(file)).digest("hex") : null;
  }
  return out;
}

describe("the schema version", () => {
  test("stays 12: a version-12 file made before the list index gains it on opening, stays 12 and keeps its rows", async () => {
    assert.equal(LATEST_SCHEMA_VERSION, 12, "files this build writes must open in every build of version 12");
    dirs = await makeHostDirs();
    h = await startDataHost({ dirs });
    const member = await h.db.insertRow("people", h.db.withTenant({ name: "오래된 교인" }));
    assert.equal(member.error, null);
    await bridgeExecute(h.host, "DROP INDEX idx_people_tenant_created", []);
    await h.dispose();

    h = await startDataHost({ dirs });
    const people = await h.db.selectRows<{ name: string }>("SELECT name FROM people");
    assert.deepEqual(people, { data: [{ name: "오래된 교인" }], error: null });
    const index = await bridgeSelect(h.host, "SELECT name FROM sqlite_master WHERE type = 'index' AND name = 'idx_people_tenant_created'");
    assert.deepEqual(index, [{ name: "idx_people_tenant_created" }]);
    assert.deepEqual(await bridgeSelect(h.host, "SELECT value FROM _meta WHERE key = 'schema_version'"), [{ value: "12" }]);
  });
});

describe("a file of a newer version", () => {
  test("is refused on every operation with the update message, logged, and left byte-identical", async () => {
    dirs = await makeHostDirs();
    // Make a current file holding one member, then mark it one version above the latest.
    h = await startDataHost({ dirs });
    const member = await h.db.insertRow("people", h.db.withTenant({ name: "미래의 교인" }));
    assert.equal(member.error, null);
    await bridgeExecute(h.host, "UPDATE _meta SET value = ? WHERE key = 'schema_version'", [String(LATEST_SCHEMA_VERSION + 1)]);
    await h.dispose();
    const before = fingerprint(dirs.appDir);
    assert.ok(before["rasu.db"]);

    h = await startDataHost({ dirs });
    const db = h.db;
    const { value: answers, logs } = await whileCapturing(async () => [
      await getAppSetting(db, "schema_version"),
      await db.selectRows("SELECT * FROM people"),
      await db.insertRow("people", { name: "새 교인" }),
      await db.runWriteTransaction([{ sql: "DELETE FROM people", values: [] }]),
    ]);
    assert.deepEqual(answers, [
      { data: null, error: NEWER_SCHEMA_MESSAGE },
      { data: [], error: NEWER_SCHEMA_MESSAGE },
      { data: null, error: NEWER_SCHEMA_MESSAGE },
      { data: null, error: NEWER_SCHEMA_MESSAGE },
    ]);
    assert.deepEqual(logs.lines("error"), Array(4).fill(`${SCHEMA_FAILURE_LOG} ${NEWER_SCHEMA_MESSAGE}`));
    assert.deepEqual(logs.lines("info"), [], "no migration ran");
    const people = await bridgeSelect(h.host, "SELECT name FROM people");
    assert.deepEqual(people, [{ name: "미래의 교인" }]);
    await h.dispose();
    assert.deepEqual(fingerprint(dirs.appDir), before);
  });
});

describe("the closed store", () => {
  test("after the close every operation answers the restart message without reaching the bridge", async () => {
    h = await startDataHost();
    assert.equal((await getAppSetting(h.db, "schema_version")).error, null);
    const spy = faultyTransport(h.host.transport, () => false);
    setTransport(spy.transport);
    await closePageDatabase();
    assert.equal(isDatabaseClosed(), true);
    assert.deepEqual(spy.calls.map(([cmd, args]) => [cmd, args.db]), [["plugin:sql|close", "sqlite:rasu.db"]]);
    spy.calls.length = 0;

    const other = new LocalDb("other");
    assert.deepEqual(
      [
        await getAppSetting(h.db, "x"),
        await setAppSetting(h.db, "x", "1"),
        await h.db.selectRows("SELECT 1"),
        await h.db.selectOne("SELECT 1"),
        await h.db.insertRow("people", { name: "a" }),
        await h.db.updateRow("people", "a", { name: "b" }),
        await h.db.runWriteTransaction([{ sql: "DELETE FROM people" }]),
        await getAppSetting(other, "x"),
      ],
      [
        { data: null, error: CLOSED_MESSAGE },
        { data: null, error: CLOSED_MESSAGE },
        { data: [], error: CLOSED_MESSAGE },
        { data: null, error: CLOSED_MESSAGE },
        { data: null, error: CLOSED_MESSAGE },
        { data: null, error: CLOSED_MESSAGE },
        { data: null, error: CLOSED_MESSAGE },
        { data: null, error: CLOSED_MESSAGE },
      ],
    );
    assert.deepEqual(spy.calls, []);
  });

  test("a close that the bridge refuses leaves the store open and usable", async () => {
    h = await startDataHost();
    assert.equal((await getAppSetting(h.db, "schema_version")).error, null);
    const faulty = faultyTransport(h.host.transport, (cmd) => cmd === "plugin:sql|close");
    setTransport(faulty.transport);
    await assert.rejects(closePageDatabase(), (err) => err === "injected failure");
    assert.equal(isDatabaseClosed(), false);
    assert.deepEqual(await getAppSetting(h.db, "schema_version"), { data: LATEST, error: null });
  });

  test("a close while the first opening is still running waits for it and closes the handle it made", async () => {
    h = await startDataHost();
    const spy = faultyTransport(h.host.transport, () => false);
    setTransport(spy.transport);
    const opening = getAppSetting(h.db, "schema_version");
    await closePageDatabase();
    await opening; // either answer is fine: its statement may reach the bridge after the close
    const commands = spy.calls.map(([cmd]) => cmd);
    assert.equal(commands[0], "plugin:sql|load");
    assert.ok(commands.includes("plugin:sql|close"), "the handle made by the running opening is closed");
    assert.deepEqual(await getAppSetting(h.db, "schema_version"), { data: null, error: CLOSED_MESSAGE });
  });
});
