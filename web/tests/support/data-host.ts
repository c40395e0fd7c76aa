// A stdio host with the page's data service wired to it, for data tests:
//
//   const { host, db, dispose } = await startDataHost();
//   const res = await db.getAppSetting("schema_version");
//   await dispose();
//
// Each call starts a fresh process (and, unless `dirs` is given, fresh temp
// folders) and forgets the page-wide database state, as a page reload does.
import { resetPageDatabaseForTests } from "../../lib/data/connection";
import { LocalDb } from "../../lib/data/service";
import { startStdioHost, type HostDirs, type StdioHost } from "./stdio-host";

export interface DataHost {
  host: StdioHost;
  db: LocalDb;
  dispose(): Promise<void>;
}

export async function startDataHost(options: { dirs?: HostDirs; tenantId?: string } = {}): Promise<DataHost> {
  const host = await startStdioHost({ dirs: options.dirs });
  host.install();
  resetPageDatabaseForTests();
  return {
    host,
    db: new LocalDb(options.tenantId),
    async dispose() {
      resetPageDatabaseForTests();
      await host.dispose();
    },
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
