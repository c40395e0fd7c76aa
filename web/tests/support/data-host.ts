// A stdio host with the page's data service wired to it, for data tests:
//
//   const { host, db, dispose } = await startDataHost();
//   const res = await getAppSetting(db, "schema_version");
//   await dispose();
//
// Each call starts a fresh process (and, unless `dirs` is given, fresh temp
// folders) and forgets the page-wide database state, as a page reload does.
import assert from "node:assert/strict";
import { after, before } from "node:test";

import { resetPageDatabase } from "./page-database";
import { LocalDb } from "../../lib/data/service";
import { startStdioHost, type HostDirs, type StdioHost } from "./stdio-host";
import { getAppSetting } from "../../lib/data/settings";

export interface DataHost {
  host: StdioHost;
  db: LocalDb;
  dispose(): Promise<void>;
}

export async function startDataHost(options: { dirs?: HostDirs; tenantId?: string } = {}): Promise<DataHost> {
  const host = await startStdioHost({ dirs: options.dirs });
  host.install();
  resetPageDatabase();
  return {
    host,
    db: new LocalDb(options.tenantId),
    async dispose() {
      resetPageDatabase();
      await host.dispose();
    },
  };
}

/**
 * One data host for the tests of the calling file or suite: started (and its
 * database opened) before the first, disposed after the last. The returned
 * object reads through to the running host, so `h.db` and `h.host` may be
 * used inside tests and hooks.
 */
export function useDataHost(): DataHost {
  let current: DataHost | undefined;
  before(async () => {
    current = await startDataHost();
    assert.equal((await getAppSetting(current.db, "schema_version")).error, null);
  });
  after(() => current?.dispose());
  const running = (): DataHost => {
    if (!current) throw new Error("the data host did not start");
    return current;
  };
  return {
    get host() {
      return running().host;
    },
    get db() {
      return running().db;
    },
    dispose: () => running().dispose(),
  };
}

/** Runs one statement straight through the SQL bridge, bypassing the data service. */
export function bridgeExecute(host: StdioHost, query: string, values: unknown[] = []) {
  return host.request<{ rowsAffected: number; lastInsertId: number }>("plugin:sql|execute", {
    db: "sqlite:rasu.db",
    query,
    values,
  });
}

/** Runs one query straight through the SQL bridge, bypassing the data service. */
export function bridgeSelect<T = Record<string, unknown>>(host: StdioHost, query: string, values: unknown[] = []) {
  return host.request<T[]>("plugin:sql|select", { db: "sqlite:rasu.db", query, values });
}
