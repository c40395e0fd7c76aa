// Runs SQL on the running app's database through the page's own bridge.
import assert from "node:assert/strict";

import type { Browser } from "./app";

/** Runs one SQL statement on the app's database through the page's bridge. */
export async function sql(browser: Browser, query: string, values: unknown[]): Promise<void> {
  const error = await browser.executeAsync(
    (q: string, v: unknown[], done: (e: string | null) => void) => {
      const bridge = (window as unknown as { __RASU_INTERNALS__: { invoke: (c: string, a: unknown) => Promise<unknown> } })
        .__RASU_INTERNALS__;
      bridge
        .invoke("plugin:sql|load", { db: "sqlite:rasu.db" })
        .then(() => bridge.invoke("plugin:sql|execute", { db: "sqlite:rasu.db", query: q, values: v }))
        .then(
          () => done(null),
          (e) => done(String(e)),
        );
    },
    query,
    values,
  );
  assert.equal(error, null);
}

/** The rows of a query on the app's database, through the page's bridge; a failing query fails the test. */
export async function select<T = Record<string, unknown>>(browser: Browser, query: string, values: unknown[] = []): Promise<T[]> {
  const answer = await browser.executeAsync(
    (q: string, v: unknown[], done: (r: { rows: unknown[] | null; error: string | null }) => void) => {
      const bridge = (window as unknown as { __RASU_INTERNALS__: { invoke: (c: string, a: unknown) => Promise<unknown> } })
        .__RASU_INTERNALS__;
      bridge
        .invoke("plugin:sql|load", { db: "sqlite:rasu.db" })
        .then(() => bridge.invoke("plugin:sql|select", { db: "sqlite:rasu.db", query: q, values: v }))
        .then(
          (rows) => done({ rows: rows as unknown[], error: null }),
          (e) => done({ rows: null, error: String(e) }),
        );
    },
    query,
    values,
  );
  assert.equal(answer.error, null, query);
  return answer.rows as T[];
}
