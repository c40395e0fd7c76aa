// The data service's operations, each a plain function of one domain module
// taking the service's core first: no name is defined twice, the core keeps
// only its runners, and every statement the operations send compiles against
// the schema SQLite reports for a new file, so no operation names a table or
// a column the database does not have.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { bridgeSelect, useDataHost } from "../support/data-host";
import { setTransport } from "../../lib/shell/transport";

import { LocalDb } from "../../lib/data/local-db";
import * as calendar from "../../lib/calendar/data";
import * as care from "../../lib/members/care-data";
import * as community from "../../lib/outreach/community-data";
import * as bulletin from "../../lib/bulletin/data";
import * as documents from "../../lib/documents/data";
import * as finance from "../../lib/finance/data";
import * as gallery from "../../lib/outreach/gallery-data";
import * as home from "../../lib/home/data";
import * as importing from "../../lib/member-import/data";
import * as backup from "../../lib/backup/data";
import * as members from "../../lib/members/data";
import * as messages from "../../lib/outreach/messages-data";
import * as appNotices from "../../lib/outreach/app-data";
import * as reminders from "../../lib/reminders/data";
import * as receipts from "../../lib/finance/receipts-data";
import * as sermons from "../../lib/outreach/sermons-data";
import * as settings from "../../lib/data/settings";
import * as website from "../../lib/website/data";

const MODULES: Record<string, Record<string, unknown>> = {
  appNotices, backup, bulletin, calendar, care, community, documents, finance, gallery, home, import: importing, members, messages,
  reminders, receipts, sermons, settings, website,
};

/** Exported functions that are helpers of the operations, not operations. */
const HELPERS = ["logMemberAudit", "memberAuditStatement", "settingStorageKey", "globalSettingStatement", "canonicalImportJson", "importKey", "memberNameKey", "memberPhoneDigits", "missingTableMessage", "missingColumnMessage", "decodeBulletinRow", "monthRange"];

/** What the core itself offers; everything else is an operation function. */
const CORE = ["constructor", "selectRows", "selectOne", "executeStatement", "runWriteTransaction", "withTenant", "insertRow", "updateRow"];

/** Each module's operations: its exported functions that are not helpers. */
function operations(): Array<[module: string, name: string, fn: (...args: unknown[]) => unknown]> {
  const out: Array<[string, string, (...args: unknown[]) => unknown]> = [];
  for (const [module, exports] of Object.entries(MODULES)) {
    for (const [name, value] of Object.entries(exports)) {
      if (typeof value === "function" && !HELPERS.includes(name)) out.push([module, name, value as (...args: unknown[]) => unknown]);
    }
  }
  return out;
}

test("no operation is defined in two modules, and the core has only its runners", () => {
  const seen = new Map<string, string>();
  for (const [module, name] of operations()) {
    assert.equal(seen.get(name), undefined, `${name} is defined in ${seen.get(name)} and ${module}`);
    seen.set(name, module);
  }
  assert.deepEqual(Object.getOwnPropertyNames(LocalDb.prototype).sort(), [...CORE].sort());
});

test("each operation takes the service first", () => {
  for (const mod of Object.values(MODULES)) {
    for (const [name, value] of Object.entries(mod)) {
      if (typeof value !== "function" || HELPERS.includes(name)) continue;
      assert.ok((value as (...a: unknown[]) => unknown).length >= 1, `${name} takes the service`);
    }
  }
});

/**
 * A service that runs nothing: it keeps every statement its runners are
 * handed (the generic insert and update go through them too) and answers
 * each as an empty success.
 */
class RecordingDb extends LocalDb {
  constructor(private readonly statements: Set<string>) {
    super();
  }
  override async selectRows<T>(sql: string): Promise<{ data: T[]; error: null }> {
    this.statements.add(sql);
    return { data: [], error: null };
  }
  override async selectOne<T>(sql: string): Promise<{ data: T | null; error: null }> {
    this.statements.add(sql);
    return { data: null, error: null };
  }
  override async executeStatement(sql: string): Promise<{ data: null; error: null }> {
    this.statements.add(sql);
    return { data: null, error: null };
  }
  override async runWriteTransaction(list: ReadonlyArray<{ sql: string }>) {
    for (const s of list) this.statements.add(s.sql);
    return { data: list.map(() => ({ rowsAffected: 1, lastInsertId: 0 })), error: null };
  }
}

describe("the operations' statements", () => {
  const h = useDataHost();

  test("every statement the operations send compiles against the schema of a new file", async () => {
    // Each operation is called with neutral arguments of several kinds (the
    // import also with a request of each kind carrying every column it may
    // write); the statements it sends, through the service or straight to the
    // transport (which answers nothing and runs nothing here), are collected
    // per module.
    const filled = (table: keyof typeof importing.IMPORT_COLUMNS, values: Record<string, unknown>) =>
      ({ ...Object.fromEntries(importing.IMPORT_COLUMNS[table].map((c) => [c, "x"])), ...values });
    const importRequests = [
      { kind: "members", members: [filled("people", { name: "가" })], updates: [{ id: "p1", data: filled("people", { name: "나" }) }] },
      {
        kind: "finance",
        donations: [filled("giving_transactions", { amount: 1000, transaction_date: "2026-01-04" })],
        expenses: [filled("expenses", { amount: 1000, payment_date: "2026-01-04" })],
      },
    ];
    const byModule = new Map<string, Set<string>>();
    for (const [module, , fn] of operations()) {
      const statements = byModule.get(module) ?? new Set<string>();
      byModule.set(module, statements);
      setTransport(async (cmd, args) => {
        if (typeof args.query === "string") statements.add(args.query);
        for (const s of (args.statements as Array<{ sql?: unknown }> | undefined) ?? []) if (typeof s.sql === "string") statements.add(s.sql);
        return cmd === "plugin:sql|select" ? [] : null;
      });
      // The backup module's copy runs natively; its page SQL is the restore's
      // check of a candidate, which needs a candidate's name.
      const extra = module === "import" ? importRequests : module === "backup" ? ["rasu-restore-catalogue.db"] : [];
      for (const value of ["x", 2026, {}, [], [{}], ...extra]) {
        const call = Promise.resolve()
          .then(() => fn(new RecordingDb(statements), ...Array.from({ length: Math.max(0, fn.length - 1) }, () => value)))
          .catch(() => undefined);
        await Promise.race([call, new Promise((resolve) => setTimeout(resolve, 1_000))]);
      }
    }
    h.host.install();

    const failures: string[] = [];
    for (const [module, statements] of byModule) {
      assert.ok(statements.size > 0, `no statement collected from ${module}`);
      for (const sql of statements) {
        try {
          await bridgeSelect(h.host, `EXPLAIN ${sql}`);
        } catch (err) {
          failures.push(`${module}: ${String(err)}\n  ${sql}`);
        }
      }
    }
    assert.deepEqual(failures, []);
  });
});
