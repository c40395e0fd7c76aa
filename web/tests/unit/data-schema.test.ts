// Schema and migrations of the local database, checked on real files through
// the stdio host's SQL bridge.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { resetPageDatabase } from "../support/page-database";
import { CREATE_EXPENSES, CREATE_RESET_TRIGGER, RESET_KEPT_META_KEYS, RESET_TABLES } from "../../lib/data/schema";
import { LATEST_SCHEMA_VERSION, SCHEMA_STEPS } from "../../lib/data/migrations";
import { ROW_COLUMNS, type TableRows } from "../../lib/data/rows";
import { whileCapturing, type ConsoleCapture } from "../support/console-capture";
import { bridgeExecute, bridgeSelect, startDataHost, type DataHost } from "../support/data-host";
import { getAppSetting, setAppSetting } from "../../lib/data/settings";

const LATEST = String(LATEST_SCHEMA_VERSION);

const MIGRATION_LINES = [
  "SQLite migration v2: local_documents.content",
  "SQLite migration v3: expenses, budgets",
  "SQLite migration v4: people 추가 열",
  "SQLite migration v5: pastoral_events 시간\u00b7장소\u00b7분류",
  "SQLite migration v6: member_audit_logs",
  "SQLite migration v7: people.birth_date_is_lunar",
  "SQLite migration v8: 문자 준비 기록\u00b7기부금영수증 발급대장",
  "SQLite migration v9: 목회 케어 할 일",
  "SQLite migration v10: 목회 일정 반복 규칙",
  "SQLite migration v11: 헌금\u00b7지출 날짜를 YYYY-MM-DD로 통일",
  "SQLite migration v12: 문서함 분류 이름 통일",
];

type SameKeys<A, B> = [A] extends [B] ? ([B] extends [A] ? true : false) : false;
type RowTypesMatchColumns = {
  [T in keyof TableRows]: SameKeys<keyof TableRows[T], (typeof ROW_COLUMNS)[T][number]>;
}[keyof TableRows];

// Named indexes: table, columns, partial condition.
const EXPECTED_INDEXES: Record<string, [string, string[], string?]> = {
  idx_sync_log_pending: ["_sync_log", ["synced_at"], "synced_at IS NULL"],
  idx_people_tenant: ["people", ["tenant_id"]],
  idx_people_family: ["people", ["family_id"]],
  idx_people_birth: ["people", ["birth_date"]],
  idx_people_tenant_created: ["people", ["tenant_id", "created_at"]],
  idx_giving_person: ["giving_transactions", ["person_id"]],
  idx_giving_date: ["giving_transactions", ["transaction_date"]],
  idx_member_audit_person: ["member_audit_logs", ["person_id"]],
  idx_member_audit_created: ["member_audit_logs", ["created_at"]],
  idx_expenses_tenant: ["expenses", ["tenant_id"]],
  idx_expenses_date: ["expenses", ["payment_date"]],
  idx_expenses_category: ["expenses", ["category"]],
  idx_budgets_tenant_year: ["budgets", ["tenant_id", "fiscal_year"]],
  idx_message_batches_tenant_created: ["message_batches", ["tenant_id", "created_at"]],
  idx_message_recipients_batch: ["message_recipients", ["batch_id"]],
  idx_receipt_events_tenant_year: ["donation_receipt_events", ["tenant_id", "donation_year", "created_at"]],
  idx_receipt_events_person_year: ["donation_receipt_events", ["person_id", "donation_year", "created_at"]],
  idx_care_tenant_due: ["pastoral_care_tasks", ["tenant_id", "completed_at", "due_date"]],
  idx_care_person: ["pastoral_care_tasks", ["tenant_id", "person_id"]],
};

// "table.column -> parent.column ON DELETE rule"
const EXPECTED_FOREIGN_KEYS = [
  "community_posts.author_person_id -> people.id SET NULL",
  "document_audit_logs.document_id -> local_documents.id CASCADE",
  "donation_receipt_events.previous_event_id -> donation_receipt_events.id NO ACTION",
  "gallery_photos.album_id -> gallery_albums.id CASCADE",
  "giving_transactions.person_id -> people.id SET NULL",
  "message_recipients.batch_id -> message_batches.id CASCADE",
  "person_events.person_id -> people.id CASCADE",
  "prayer_requests.author_person_id -> people.id SET NULL",
  "website_sections.website_id -> websites.id CASCADE",
];

const EXPECTED_UNIQUE = [
  "budgets(tenant_id, fiscal_year, type, category, sub_category)",
  "bulletins(tenant_id, date)",
  "notifications(tenant_id, type, related_entity_id, target_date)",
  "push_subscriptions(endpoint)",
];

const EXPECTED_CHECK_LISTS: Record<string, string[]> = {
  "_sync_log.operation": ["INSERT", "UPDATE", "DELETE"],
  "people.role": ["목사", "전도사", "강도사", "장로", "권사", "안수집사", "서리집사", "성도", "청년", "학생", "어린이", "기타"],
  "people.gender": ["M", "F", "기타"],
  "person_events.event_type": ["birthday", "military", "marriage", "birth", "memorial", "funeral", "other"],
  "pastoral_events.event_type": ["event", "liturgical"],
  "sermons.category": ["주일예배", "수요예배", "새벽기도", "특별집회", "기타"],
  "notifications.type": ["birthday", "event_reminder"],
  "app_notifications.type": ["announcement", "event", "post", "birthday", "general"],
  "community_posts.post_type": ["나눔", "질문", "공지", "간증", "기도"],
  "member_audit_logs.action": ["create", "update", "delete", "batch_create"],
  "budgets.type": ["income", "expense"],
  "message_batches.message_type": ["SMS", "LMS"],
  "message_batches.status": ["PREPARING", "REQUESTED", "REQUEST_FAILED", "REVIEW_REQUIRED"],
  "message_recipients.status": ["PREPARING", "REQUESTED", "REQUEST_FAILED", "REVIEW_REQUIRED"],
  "donation_receipt_events.event_type": ["PRINT_OPENED", "ISSUED", "CANCELLED", "REISSUED"],
};

interface ColumnInfo {
  name: string;
  type: string;
  notnull: number;
  dflt_value: string | null;
  pk: number;
}

async function columnNames(h: DataHost, table: string): Promise<string[]> {
  const rows = await bridgeSelect<ColumnInfo>(h.host, `PRAGMA table_info(${table})`);
  return rows.map((r) => r.name);
}

describe("a new database file", () => {
  let h: DataHost;
  let logs: ConsoleCapture;

  before(async () => {
    h = await startDataHost();
    const first = await whileCapturing(() => getAppSetting(h.db, "schema_version"));
    assert.deepEqual(first.value, { data: LATEST, error: null });
    logs = first.logs;
  });
  after(() => h.dispose());

  test("first opening logs the schema script and every migration in order, and nothing else", () => {
    assert.deepEqual(logs.all, [
      { level: "log", text: "Initializing SQLite database schema..." },
      ...MIGRATION_LINES.map((text) => ({ level: "info" as const, text })),
    ]);
  });

  test("holds exactly the tables of the typed rows, each with their columns in order, every column TEXT, INTEGER or REAL", async () => {
    const tables = await bridgeSelect<{ name: string }>(
      h.host,
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence' ORDER BY name",
    );
    assert.deepEqual(
      tables.map((t) => t.name),
      Object.keys(ROW_COLUMNS).sort(),
    );
    for (const [table, columns] of Object.entries(ROW_COLUMNS)) {
      const rows = await bridgeSelect<ColumnInfo>(h.host, `PRAGMA table_info(${table})`);
      assert.deepEqual(rows.map((r) => r.name), columns, `columns of ${table}`);
      // What the row types assume: TEXT answers strings, INTEGER and REAL numbers.
      for (const r of rows) assert.match(r.type, /^(TEXT|INTEGER|REAL)$/, `${table}.${r.name}`);
    }
    // The declared row types cover the same names (a compile-time check).
    const typesMatch: false extends RowTypesMatchColumns ? never : true = true;
    assert.equal(typesMatch, true);
  });

  test("has every named index on its columns, the pending-sync one partial", async () => {
    const rows = await bridgeSelect<{ name: string; tbl_name: string; sql: string }>(
      h.host,
      "SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name",
    );
    assert.deepEqual(rows.map((r) => r.name), Object.keys(EXPECTED_INDEXES).sort());
    for (const row of rows) {
      const [table, columns, where] = EXPECTED_INDEXES[row.name];
      assert.equal(row.tbl_name, table, row.name);
      const info = await bridgeSelect<{ name: string }>(h.host, `PRAGMA index_info(${row.name})`);
      assert.deepEqual(info.map((i) => i.name), columns, row.name);
      const partial = /\bWHERE\s+(.*)$/i.exec(row.sql)?.[1]?.trim();
      assert.equal(partial, where, `partial condition of ${row.name}`);
    }
  });

  test("has the unique constraints and foreign keys with their delete rules", async () => {
    const uniques: string[] = [];
    const foreignKeys: string[] = [];
    for (const table of Object.keys(ROW_COLUMNS)) {
      const indexes = await bridgeSelect<{ name: string; unique: number; origin: string }>(
        h.host,
        `PRAGMA index_list(${table})`,
      );
      for (const index of indexes.filter((i) => i.unique && i.origin === "u")) {
        const info = await bridgeSelect<{ name: string }>(h.host, `PRAGMA index_info(${index.name})`);
        uniques.push(`${table}(${info.map((i) => i.name).join(", ")})`);
      }
      const fks = await bridgeSelect<{ table: string; from: string; to: string; on_delete: string }>(
        h.host,
        `PRAGMA foreign_key_list(${table})`,
      );
      for (const fk of fks) foreignKeys.push(`${table}.${fk.from} -> ${fk.table}.${fk.to} ${fk.on_delete}`);
    }
    assert.deepEqual(uniques.sort(), EXPECTED_UNIQUE);
    assert.deepEqual(foreignKeys.sort(), EXPECTED_FOREIGN_KEYS);
  });

  test("CHECK lists hold exactly the allowed values", async () => {
    const rows = await bridgeSelect<{ name: string; sql: string }>(
      h.host,
      "SELECT name, sql FROM sqlite_master WHERE type = 'table'",
    );
    const found: Record<string, string[]> = {};
    for (const row of rows) {
      for (const m of row.sql.matchAll(/CHECK \((\w+) IN \(([^)]*)\)\)/g)) {
        found[`${row.name}.${m[1]}`] = m[2].split(",").map((v) => v.trim().replace(/^'|'$/g, ""));
      }
    }
    assert.deepEqual(found, EXPECTED_CHECK_LISTS);
  });

  test("the store refuses values outside a CHECK list but accepts NULL", async () => {
    const cases: Array<[string, unknown[], boolean]> = [
      ["INSERT INTO people (name, role) VALUES (?, ?)", ["가", "집사"], false],
      ["INSERT INTO people (name, gender) VALUES (?, ?)", ["나", "남"], false],
      ["INSERT INTO people (name, role, gender) VALUES (?, ?, ?)", ["다", null, null], true],
      ["INSERT INTO people (name, role, gender) VALUES (?, ?, ?)", ["라", "안수집사", "기타"], true],
      [
        "INSERT INTO message_batches (message_type, original_message, recipient_count, status) VALUES (?, ?, ?, ?)",
        ["SMS", "x", -1, "PREPARING"],
        false,
      ],
      [
        "INSERT INTO message_batches (message_type, original_message, recipient_count, status) VALUES (?, ?, ?, ?)",
        ["LMS", "x", 0, "REVIEW_REQUIRED"],
        true,
      ],
    ];
    for (const [sql, values, accepted] of cases) {
      const res = await h.db.executeStatement(sql, values);
      assert.equal(res.error === null, accepted, `${JSON.stringify(values)}: ${res.error}`);
    }
  });

  test("deleting a person cascades to events and nulls gifts, posts and prayers, keeping history", async () => {
    const person = await h.db.insertRow("people", { name: "삭제될 교인" });
    const id = (person.data as { id: string }).id;
    for (const [sql, values] of [
      ["INSERT INTO person_events (person_id, event_type, event_date, title) VALUES (?, 'birth', '2024-01-01', 't')", [id]],
      ["INSERT INTO giving_transactions (person_id, amount, transaction_date) VALUES (?, 1000, '2024-01-01')", [id]],
      ["INSERT INTO community_posts (author_person_id, title, content) VALUES (?, 't', 'c')", [id]],
      ["INSERT INTO prayer_requests (author_person_id, content) VALUES (?, 'c')", [id]],
      ["INSERT INTO member_audit_logs (person_id, person_name, action, performed_by) VALUES (?, 'n', 'create', 'p')", [id]],
    ] as const) {
      assert.equal((await h.db.executeStatement(sql, [...values])).error, null, sql);
    }
    assert.equal((await h.db.executeStatement("DELETE FROM people WHERE id = ?", [id])).error, null);
    const counts = await h.db.selectOne<Record<string, number>>(
      `SELECT
         (SELECT COUNT(*) FROM person_events WHERE person_id = ?1) AS events,
         (SELECT COUNT(*) FROM giving_transactions WHERE person_id IS NULL) AS anonymous_gifts,
         (SELECT COUNT(*) FROM community_posts WHERE author_person_id IS NULL) AS orphan_posts,
         (SELECT COUNT(*) FROM prayer_requests WHERE author_person_id IS NULL) AS orphan_prayers,
         (SELECT COUNT(*) FROM member_audit_logs WHERE person_id = ?1) AS history`,
      [id],
    );
    assert.deepEqual(counts.data, { events: 0, anonymous_gifts: 1, orphan_posts: 1, orphan_prayers: 1, history: 1 });
  });

  test("a person event for a missing person is refused by the foreign key", async () => {
    const res = await h.db.executeStatement(
      "INSERT INTO person_events (person_id, event_type, event_date, title) VALUES ('nobody', 'birth', '2024-01-01', 't')",
    );
    assert.match(String(res.error), /FOREIGN KEY/i);
  });

  test("has no reset trigger until the first reset, and the reset trigger empties data but keeps the kept keys", async () => {
    const before = await bridgeSelect(h.host, "SELECT name FROM sqlite_master WHERE type = 'trigger'");
    assert.deepEqual(before, []);
    await h.db.insertRow("people", { name: "초기화 대상" });
    await setAppSetting(h.db, "last_backup_at", "2026-01-01T00:00:00.000Z");
    await setAppSetting(h.db, "workqueue:v1:x", "{}");
    assert.equal((await h.db.executeStatement(CREATE_RESET_TRIGGER)).error, null);
    assert.equal((await h.db.executeStatement(CREATE_RESET_TRIGGER)).error, null, "IF NOT EXISTS");
    const reset = await h.db.executeStatement("INSERT INTO _meta (key, value) VALUES ('rasu_reset_request', ?)", ["1"]);
    assert.equal(reset.error, null);
    for (const table of RESET_TABLES) {
      const n = await h.db.selectOne<{ n: number }>(`SELECT COUNT(*) AS n FROM ${table}`);
      assert.equal(n.data?.n, 0, table);
    }
    const meta = await h.db.selectRows<{ key: string; value: string | null }>("SELECT key, value FROM _meta ORDER BY key");
    assert.deepEqual(meta.data, [
      { key: "is_setup_completed", value: "1" },
      { key: "last_backup_at", value: "2026-01-01T00:00:00.000Z" },
      { key: "last_sync_at", value: null },
      { key: "schema_version", value: LATEST },
    ]);
    assert.ok(meta.data.every((r) => (RESET_KEPT_META_KEYS as readonly string[]).includes(r.key)));
  });

  test("reopening a file at the latest version runs no migration and logs nothing", async () => {
    resetPageDatabase();
    const again = await whileCapturing(() => getAppSetting(h.db, "schema_version"));
    assert.deepEqual(again.value, { data: LATEST, error: null });
    assert.deepEqual(again.logs.all, []);
  });
});

describe("a file of an older version", () => {
  let h: DataHost;
  before(async () => {
    h = await startDataHost();
  });
  after(() => h.dispose());

  // The tables migrations touch, as a version-1 file had them; the other
  // tables of version 1 come from the schema script below.
  const LEGACY_TABLES = [
    `CREATE TABLE people (id TEXT PRIMARY KEY, tenant_id TEXT NOT NULL DEFAULT 'local', name TEXT NOT NULL,
       phone TEXT, family_id TEXT, birth_date TEXT,
       created_at TEXT NOT NULL DEFAULT (datetime('now')), updated_at TEXT NOT NULL DEFAULT (datetime('now')))`,
    `CREATE TABLE pastoral_events (id TEXT PRIMARY KEY, tenant_id TEXT NOT NULL DEFAULT 'local', title TEXT NOT NULL,
       start_date TEXT NOT NULL, end_date TEXT NOT NULL, event_type TEXT NOT NULL,
       created_at TEXT NOT NULL DEFAULT (datetime('now')), updated_at TEXT NOT NULL DEFAULT (datetime('now')))`,
    `CREATE TABLE local_documents (id TEXT PRIMARY KEY, tenant_id TEXT NOT NULL DEFAULT 'local', title TEXT NOT NULL,
       category TEXT NOT NULL, local_path TEXT NOT NULL, document_type TEXT,
       created_at TEXT NOT NULL DEFAULT (datetime('now')))`,
    `CREATE TABLE giving_transactions (id TEXT PRIMARY KEY, tenant_id TEXT NOT NULL DEFAULT 'local', person_id TEXT,
       amount REAL NOT NULL, transaction_date TEXT NOT NULL)`,
    CREATE_EXPENSES,
    "CREATE TABLE _meta (key TEXT PRIMARY KEY, value TEXT)",
    "INSERT INTO _meta (key, value) VALUES ('schema_version', '1')",
    "INSERT INTO people (id, name) VALUES ('p1', '홍길동')",
    "INSERT INTO pastoral_events (id, title, start_date, end_date, event_type) VALUES ('e1', '부활절', '2024-03-31', '2024-03-31', 'liturgical')",
  ];

  const DOT = "\u00b7";
  // [old category, local_path, document_type, category after migration 12]
  const CATEGORY_CASES: Array<[string, string, string | null, string]> = [
    [`교적 ${DOT} 명부`, "auto-generated/stats_2024.html", null, "통계 보고서"],
    [`교적 ${DOT} 명부`, "auto-generated/statsX2024.html", null, "교적 명부"],
    [`교적 ${DOT} 명부`, "AUTO-GENERATED/STATS_2024.html", null, "교적 명부"],
    [`회의록 ${DOT} 정관`, "minutes.pdf", null, "회의록"],
    [`재산 ${DOT} 재정`, "auto-generated/ledger_2024.html", null, "자산 대장"],
    [`재산 ${DOT} 재정`, "auto-generated/ledgerX.html", null, "재정 서류"],
    [`재산 ${DOT} 재정`, "lease.pdf", "부동산/임대차 관련 서류", "자산 대장"],
    [`재산 ${DOT} 재정`, "items.xlsx", "비품 대장", "자산 대장"],
    [`재산 ${DOT} 재정`, "repair.pdf", "유지보수 및 렌탈 계약서", "자산 대장"],
    [`재산 ${DOT} 재정`, "etc.pdf", "기타 재산/계약 서류", "자산 대장"],
    [`재산 ${DOT} 재정`, "offering.pdf", "헌금 서류", "재정 서류"],
    ["교적 명부", "auto-generated/stats_2025.html", null, "교적 명부"],
  ];

  test("is brought to the latest version: columns appended in migration order, dates cut, categories renamed", async () => {
    for (const sql of LEGACY_TABLES) await bridgeExecute(h.host, sql);
    const laterTables = new Set(SCHEMA_STEPS.slice(1).flatMap((s) => s.creates ?? []));
    for (const statement of SCHEMA_STEPS[0].statements as string[]) {
      const created = /IF NOT EXISTS (\w+)/.exec(statement)?.[1];
      if (created === undefined || !laterTables.has(created)) await bridgeExecute(h.host, statement);
    }
    const gifts: Array<[string, string]> = [
      ["g1", "2024-03-01T09:00:00.000Z"],
      ["g2", "2024-03-01"],
      ["g3", "2024-03-01 09:00"],
    ];
    for (const [id, date] of gifts) {
      await bridgeExecute(h.host, "INSERT INTO giving_transactions (id, amount, transaction_date) VALUES (?, 1000, ?)", [
        id,
        date,
      ]);
    }
    await bridgeExecute(h.host, "INSERT INTO expenses (id, category, amount, payment_date) VALUES ('x1', '관리비', 500, ?)", [
      "2024-05-02T00:00:00Z",
    ]);
    for (const [i, [category, localPath, documentType]] of CATEGORY_CASES.entries()) {
      await bridgeExecute(
        h.host,
        "INSERT INTO local_documents (id, title, category, local_path, document_type) VALUES (?, 't', ?, ?, ?)",
        [`d${i}`, category, localPath, documentType],
      );
    }

    const { value: opened, logs } = await whileCapturing(() => getAppSetting(h.db, "schema_version"));
    assert.deepEqual(opened, { data: LATEST, error: null });
    assert.deepEqual(logs.all.map((l) => l.text), MIGRATION_LINES, "no schema script on a complete file of version 1");

    assert.deepEqual(await columnNames(h, "people"), [
      "id", "tenant_id", "name", "phone", "family_id", "birth_date", "created_at", "updated_at",
      "occupation", "ordination_date", "home_phone", "vehicle_info", "faith_head_name", "faith_head_relation",
      "birth_date_is_lunar",
    ]);
    assert.deepEqual(await columnNames(h, "pastoral_events"), [
      "id", "tenant_id", "title", "start_date", "end_date", "event_type", "created_at", "updated_at",
      "start_time", "end_time", "is_all_day", "location", "category", "recurrence",
    ]);
    assert.deepEqual((await columnNames(h, "local_documents")).at(-1), "content");

    const event = await h.db.selectOne("SELECT is_all_day, recurrence FROM pastoral_events WHERE id = 'e1'");
    assert.deepEqual(event.data, { is_all_day: 1, recurrence: null }, "existing rows get the new columns' defaults");
    const person = await h.db.selectOne("SELECT birth_date_is_lunar FROM people WHERE id = 'p1'");
    assert.deepEqual(person.data, { birth_date_is_lunar: 0 });

    const dates = await h.db.selectRows<{ id: string; transaction_date: string }>(
      "SELECT id, transaction_date FROM giving_transactions ORDER BY id",
    );
    assert.deepEqual(dates.data, [
      { id: "g1", transaction_date: "2024-03-01" },
      { id: "g2", transaction_date: "2024-03-01" },
      { id: "g3", transaction_date: "2024-03-01 09:00" },
    ]);
    const expense = await h.db.selectOne("SELECT payment_date FROM expenses WHERE id = 'x1'");
    assert.deepEqual(expense.data, { payment_date: "2024-05-02" });

    const docs = await h.db.selectRows<{ id: string; category: string }>("SELECT id, category FROM local_documents");
    const byId = new Map(docs.data.map((d) => [d.id, d.category]));
    for (const [i, [category, localPath, documentType, expected]] of CATEGORY_CASES.entries()) {
      assert.equal(byId.get(`d${i}`), expected, `${category} ${localPath} ${documentType}`);
    }

    const tables = await bridgeSelect(h.host, "SELECT name FROM sqlite_master WHERE type = 'table' AND name IN ('message_batches', 'message_recipients', 'donation_receipt_events', 'pastoral_care_tasks', 'member_audit_logs', 'budgets')");
    assert.equal(tables.length, 6);
  });

  test("an unreadable or missing schema_version counts as 0: every step runs again and changes nothing", async () => {
    const cases: Array<[string, string | null | undefined]> = [
      ["letters", "abc"],
      ["zero", "0"],
      ["negative", "-3"],
      ["fraction", "1.5"],
      ["NULL", null],
      ["missing row", undefined],
    ];
    const columnsBefore = await columnNames(h, "people");
    for (const [label, stored] of cases) {
      if (stored === undefined) await bridgeExecute(h.host, "DELETE FROM _meta WHERE key = 'schema_version'");
      else await bridgeExecute(h.host, "UPDATE _meta SET value = ? WHERE key = 'schema_version'", [stored]);
      resetPageDatabase();
      const { value: opened, logs } = await whileCapturing(() => getAppSetting(h.db, "schema_version"));
      assert.deepEqual(opened, { data: LATEST, error: null }, label);
      assert.deepEqual(logs.lines("info"), MIGRATION_LINES, label);
      assert.deepEqual(logs.lines("error"), [], label);
      assert.deepEqual(await columnNames(h, "people"), columnsBefore, label);
    }
  });
});
