// The command channel under load in one app life: many large answers, several
// multi-megabyte answers at once and tens of thousands of small calls. Every
// answer must be complete and right, and the app must still answer after.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { useSharedApp } from "./support/one-app";

type Invoke = (cmd: string, args?: object) => Promise<unknown>;

const DB = "sqlite:rasu.db";

describe("the command channel under load", () => {
  const app = useSharedApp({ shellCheck: true });

  // A table of `count` rows of about `width` bytes each: id, a Korean name
  // and padding, so the answers carry multi-byte text.
  async function fill(table: string, count: number, width: number): Promise<void> {
    const error = await app().browser.executeAsync(
      (db: string, t: string, n: number, w: number, done: (e: string | null) => void) => {
        const invoke = (window as unknown as { __RASU_INTERNALS__: { invoke: Invoke } }).__RASU_INTERNALS__.invoke;
        const run = (query: string) => invoke("plugin:sql|execute", { db, query, values: [] });
        invoke("plugin:sql|load", { db })
          .then(() => run(`DROP TABLE IF EXISTS ${t}`))
          .then(() => run(`CREATE TABLE ${t} (id INTEGER PRIMARY KEY, name TEXT, note TEXT)`))
          .then(() =>
            run(
              `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${n}) ` +
                `INSERT INTO ${t} SELECT i, '교인 ' || i, printf('%.${w}c', 'x') FROM n`,
            ),
          )
          .then(
            () => done(null),
            (e) => done(String(e)),
          );
      },
      DB,
      table,
      count,
      width,
    );
    assert.equal(error, null);
  }

  test("20 selects of 10,000 rows, then 5 concurrent multi-megabyte answers, each complete and right", async () => {
    await app().browser.setTimeout({ script: 600_000 });
    await fill("load_rows", 10_000, 200);

    // Each answer is checked in the page: its row count, every id in order,
    // the names and the padding, and its size in characters.
    const outcome = await app().browser.executeAsync(
      (db: string, done: (v: unknown) => void) => {
        const invoke = (window as unknown as { __RASU_INTERNALS__: { invoke: Invoke } }).__RASU_INTERNALS__.invoke;
        type Row = { id: number; name: string; note: string };
        const check = (rows: unknown, count: number, width: number): string | null => {
          if (!Array.isArray(rows)) return "not a list";
          if (rows.length !== count) return `rows ${rows.length}`;
          for (let i = 0; i < count; i++) {
            const row = rows[i] as Row;
            if (row.id !== i + 1 || row.name !== `교인 ${i + 1}` || row.note.length !== width) return `row ${i}`;
          }
          return null;
        };
        const large = (limit: number) =>
          invoke("plugin:sql|select", { db, query: "SELECT id, name, note FROM load_rows ORDER BY id LIMIT ?", values: [limit] });
        (async () => {
          const sequential: (string | null)[] = [];
          for (let i = 0; i < 20; i++) sequential.push(check(await large(10_000), 10_000, 200));
          const text = JSON.stringify(await large(10_000));
          const concurrent = (await Promise.all([0, 1, 2, 3, 4].map(() => large(10_000)))).map((rows) =>
            check(rows, 10_000, 200),
          );
          return { sequential, concurrent, megabytes: Math.floor(text.length / 1e6) };
        })().then(done, (e) => done({ rejected: String(e) }));
      },
      DB,
    );
    assert.deepEqual(outcome, {
      sequential: Array(20).fill(null),
      concurrent: Array(5).fill(null),
      megabytes: 2,
    });
  });

  test("20,000 one-row selects, each the row asked for, and the app still answers", async () => {
    await fill("small_rows", 1_000, 10);
    const outcome = await app().browser.executeAsync(
      (db: string, done: (v: unknown) => void) => {
        const invoke = (window as unknown as { __RASU_INTERNALS__: { invoke: Invoke } }).__RASU_INTERNALS__.invoke;
        (async () => {
          let wrong = 0;
          let answered = 0;
          // 20 calls in flight at a time, as a busy page would have.
          for (let batch = 0; batch < 1_000; batch++) {
            const ids = Array.from({ length: 20 }, (_, k) => ((batch * 20 + k) % 1_000) + 1);
            const answers = await Promise.all(
              ids.map((id) => invoke("plugin:sql|select", { db, query: "SELECT id, name FROM small_rows WHERE id = ?", values: [id] })),
            );
            answers.forEach((rows, k) => {
              answered++;
              const row = Array.isArray(rows) && rows.length === 1 ? (rows[0] as { id: number; name: string }) : null;
              if (!row || row.id !== ids[k] || row.name !== `교인 ${ids[k]}`) wrong++;
            });
          }
          return { answered, wrong, version: await invoke("plugin:app|version", {}) };
        })().then(done, (e) => done({ rejected: String(e) }));
      },
      DB,
    );
    assert.deepEqual(outcome, { answered: 20_000, wrong: 0, version: "0.1.10" });
  });

  test("after a quiet spell long enough for WebKit to renew its message context, answers still arrive whole", async () => {
    // WebKit drops the context it hands messages in after about ten seconds
    // without messages and makes a new one for the next message.
    const outcome = await app().browser.executeAsync(
      (db: string, done: (v: unknown) => void) => {
        const invoke = (window as unknown as { __RASU_INTERNALS__: { invoke: Invoke } }).__RASU_INTERNALS__.invoke;
        const large = () =>
          invoke("plugin:sql|select", { db, query: "SELECT id, name, note FROM load_rows ORDER BY id", values: [] }).then(
            (rows) => (Array.isArray(rows) && rows.length === 10_000 && (rows[9_999] as { id: number }).id === 10_000 ? "ok" : "wrong"),
          );
        (async () => {
          const before = await large();
          await new Promise((r) => setTimeout(r, 12_000));
          const after: string[] = [];
          for (let i = 0; i < 5; i++) after.push(await large());
          after.push(...(await Promise.all([large(), large(), large()])));
          return { before, after };
        })().then(done, (e) => done({ rejected: String(e) }));
      },
      DB,
    );
    assert.deepEqual(outcome, { before: "ok", after: Array(8).fill("ok") });
  });
});
