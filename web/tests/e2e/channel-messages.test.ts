// The command channel's reading of messages in the real window: a message
// nested too deep gets an error answer instead of ending the app, a page's
// own COMMIT is read and run while write commands wait for it, and a large
// answer, which travels in pieces, comes whole and in order while the page
// can neither send the relay's pulls for pieces nor receive pieces of it
// (its own requests in the relay's format get no answer at all).
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { useSharedApp } from "./support/one-app";

type Invoke = (cmd: string, args?: object) => Promise<unknown>;

const DB = "sqlite:rasu.db";

describe("messages on the command channel", () => {
  const app = useSharedApp({ shellCheck: true });

  test("a message nesting arrays 5,000 deep is refused with an error, and the app goes on", async () => {
    // The deepest tree the page's own JSON.stringify writes is a few thousand
    // levels (60,000 overflows its stack), and only the bridge's JSON text
    // reaches the channel; the 60,000-level text is read in the C++ tests.
    const outcome = await app().browser.executeAsync((done: (v: unknown) => void) => {
      const invoke = (window as unknown as { __RASU_INTERNALS__: { invoke: Invoke } }).__RASU_INTERNALS__.invoke;
      let deep: unknown = 1;
      for (let i = 0; i < 5_000; i++) deep = [deep];
      invoke("plugin:sql|select", { db: "sqlite:rasu.db", query: "SELECT ?", values: [deep] })
        .then(
          () => "answered",
          (e) => String(e),
        )
        .then((reply) =>
          invoke("plugin:app|version", {}).then(
            (version) => done({ reply, version }),
            (e) => done({ after: String(e) }),
          ),
        );
    });
    assert.deepEqual(outcome, {
      reply: "invalid command message: nested deeper than 128 levels",
      version: "0.1.10",
    });
  });

  test("an answer in pieces arrives whole and in order; pulls written by the page are refused", async () => {
    await app().browser.setTimeout({ script: 120_000 });
    const outcome = await app().browser.executeAsync((db: string, done: (v: unknown) => void) => {
      const invoke = (window as unknown as { __RASU_INTERNALS__: { invoke: Invoke } }).__RASU_INTERNALS__.invoke;
      // A request the page writes itself, in the relay's format (as before
      // the channel's events were named by the shell's secret).
      const raw = (text: string) =>
        new Promise<string>((resolve) => {
          const id = "pull-test:" + Math.random();
          const onReply = (event: Event) => {
            document.removeEventListener("__rasu_ipc_reply:" + id, onReply);
            resolve((event as CustomEvent).detail as string);
          };
          document.addEventListener("__rasu_ipc_reply:" + id, onReply);
          document.dispatchEvent(new CustomEvent("__rasu_ipc_request", { detail: id + "\n" + text }));
          setTimeout(() => resolve("no answer"), 1000);
        });
      (async () => {
        await invoke("plugin:sql|load", { db });
        // 30,000 rows of about 100 bytes (a few MB): many pieces.
        const rows = (await invoke("plugin:sql|select", {
          db,
          query:
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) " +
            "SELECT i, '교인 ' || i || ', \"[{' AS name, printf('%080d', i) AS pad FROM n",
          values: [],
        })) as { i: number; name: string; pad: string }[];
        const wrong = rows.findIndex(
          (r, k) => r.i !== k + 1 || r.name !== `교인 ${k + 1}, "[{` || r.pad !== String(k + 1).padStart(80, "0"),
        );
        return { count: rows.length, wrong, pulls: [await raw("?1-0 1"), await raw("?" + "1".repeat(40) + " 1")] };
      })().then(done, (e) => done({ rejected: String(e) }));
    }, DB);
    assert.deepEqual(outcome, {
      count: 30_000,
      wrong: -1,
      pulls: ["no answer", "no answer"],
    });
  });

  test("a page transaction commits while more write commands than the command pool has threads wait for it", async () => {
    await app().browser.setTimeout({ script: 120_000 });
    const outcome = await app().browser.executeAsync((db: string, done: (v: unknown) => void) => {
      const invoke = (window as unknown as { __RASU_INTERNALS__: { invoke: Invoke } }).__RASU_INTERNALS__.invoke;
      const run = (query: string, values: unknown[] = []) => invoke("plugin:sql|execute", { db, query, values });
      const settle = (p: Promise<unknown>) =>
        p.then(
          () => "ok",
          (e) => String(e),
        );
      (async () => {
        await invoke("plugin:sql|load", { db });
        await run("DROP TABLE IF EXISTS pool_rows");
        await run("CREATE TABLE pool_rows (id INTEGER PRIMARY KEY, who TEXT NOT NULL)");
        await run("BEGIN IMMEDIATE");
        await run("INSERT INTO pool_rows (who) VALUES (?)", ["page"]);
        // Twelve writers: every command thread ends up waiting for the
        // page's transaction (on the write lock or for a connection).
        const writers = Array.from({ length: 12 }, (_, i) =>
          settle(
            invoke("execute_sqlite_write_transaction", {
              statements: [{ sql: "INSERT INTO pool_rows (who) VALUES (?)", values: [`command ${i}`] }],
            }),
          ),
        );
        // Let them start and block before the page ends its transaction.
        await new Promise((r) => setTimeout(r, 1_000));
        const commit = await settle(run("COMMIT"));
        const written = await Promise.all(writers);
        const rows = (await invoke("plugin:sql|select", {
          db,
          query: "SELECT who FROM pool_rows ORDER BY id",
          values: [],
        })) as { who: string }[];
        return { commit, written, rows: rows.map((r) => r.who).sort() };
      })().then(done, (e) => done({ rejected: String(e) }));
    }, DB);
    assert.deepEqual(outcome, {
      commit: "ok",
      written: Array(12).fill("ok"),
      rows: ["command 0", "command 1", "command 10", "command 11", "command 2", "command 3", "command 4", "command 5", "command 6", "command 7", "command 8", "command 9", "page"],
    });
  });
});
