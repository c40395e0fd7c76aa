// The backup area's data operations: the backup copy, the checks of a
// restore candidate, closing the store before a restore, and the reset of
// all local data.
import assert from "node:assert/strict";
import { randomUUID } from "node:crypto";
import { open, readFile, stat, writeFile } from "node:fs/promises";
import path from "node:path";
import { afterEach, describe, test } from "node:test";

import { CLOSED_MESSAGE } from "../../lib/data/connection";
import { LocalDb } from "../../lib/data/service";
import { LATEST_SCHEMA_VERSION as LATEST } from "../../lib/data/migrations";
import { RESET_TABLES } from "../../lib/data/schema";
import type { Row } from "../../lib/data/types";
import { setTransport } from "../../lib/shell/transport";
import { bridgeExecute, bridgeSelect, useDataHost } from "../support/data-host";
import { batchCreatePastoralEvents } from "../../lib/calendar/data";
import { createCareTask } from "../../lib/members/care-data";
import { deleteFile } from "../../lib/outreach/gallery-data";
import { importLocalData } from "../../lib/member-import/data";
import { backupDatabase, closeDatabase, resetLocalData, validateRestoreDatabase } from "../../lib/backup/data";
import { createMember, getMembers } from "../../lib/members/data";

const h = useDataHost();
afterEach(() => h.host.install());

const SQLITE_HEADER = "SQLite format 3\0";

async function fileHeader(file: string): Promise<string> {
  return (await readFile(file)).subarray(0, 16).toString("latin1");
}

/** The user picks `target` in the native save dialog: the only place outside the app folder a backup may go. */
async function pickInSaveDialog(target: string): Promise<void> {
  await h.host.request("__test__|dialog_answers", { answers: [target] });
  assert.equal(await h.host.request("plugin:dialog|save", { options: {} }), target);
}

describe("backupDatabase", () => {
  test("a path with an apostrophe and a blank is written under exactly that name, as a database copy", async () => {
    await createMember(h.db, { name: "백업대상" });
    const target = path.join(h.host.dirs.root, "church's backup 1.db");
    await pickInSaveDialog(target);
    assert.deepEqual(await backupDatabase(h.db, target), { data: null, error: null });
    assert.equal(await fileHeader(target), SQLITE_HEADER);
  });

  test("an existing non-empty target is refused and left unchanged", async () => {
    const target = path.join(h.host.dirs.root, "taken.db");
    await writeFile(target, "keep me");
    await pickInSaveDialog(target);
    const res = await backupDatabase(h.db, target);
    assert.equal(res.data, null);
    assert.equal(typeof res.error, "string");
    assert.equal(await readFile(target, "utf8"), "keep me");
  });

  test("a path that looks like SQL stays a file name", async () => {
    const target = path.join(h.host.dirs.root, "x.db'; DROP TABLE people; --");
    await pickInSaveDialog(target);
    assert.deepEqual(await backupDatabase(h.db, target), { data: null, error: null });
    assert.notEqual((await stat(target)).size, 0);
    assert.equal((await getMembers(h.db)).error, null);
  });

  test("a path the user did not pick is refused and nothing is written there", async () => {
    const target = path.join(h.host.dirs.root, "not-picked.db");
    const res = await backupDatabase(h.db, target);
    assert.equal(res.data, null);
    assert.match(String(res.error), /outside the application folder/);
    await assert.rejects(stat(target));
  });
});

describe("validateRestoreDatabase", () => {
  /** A candidate in the application folder: a copy of the live database, changed by `sql` on the candidate. */
  async function candidate(sql: string[] = []): Promise<string> {
    const name = `rasu-restore-${randomUUID()}.db`;
    assert.equal((await backupDatabase(h.db, path.join(h.host.dirs.appDir, name))).error, null);
    if (sql.length > 0) {
      const db = `sqlite:${name}`;
      await h.host.request("plugin:sql|load", { db });
      for (const q of sql) await h.host.request("plugin:sql|execute", { db, query: q, values: [] });
      await h.host.request("plugin:sql|close", { db });
    }
    return name;
  }

  const version = (v: string) => [`UPDATE _meta SET value = ${v} WHERE key = 'schema_version'`];
  const CANDIDATES: Array<[string, string[], string | null]> = [
    ["a copy of a current database", [], null],
    ["schema version 7 (migrated after the swap)", version("'7'"), null],
    [`schema version ${LATEST} stored as an integer`, version(String(LATEST)), null],
    ["no expenses table", ["DROP TABLE expenses"], "지원하지 않는 백업: expenses 테이블 없음"],
    ["no _meta table", ["DROP TABLE _meta"], "지원하지 않는 백업: _meta 테이블 없음"],
    ["no people and no expenses", ["DROP TABLE expenses", "DROP TABLE people"], "지원하지 않는 백업: people 테이블 없음"],
    ["local_documents without content", ["ALTER TABLE local_documents DROP COLUMN content"], "지원하지 않는 백업: local_documents 필수 열 누락"],
    ["giving_transactions without status", ["ALTER TABLE giving_transactions DROP COLUMN status"], "지원하지 않는 백업: giving_transactions 필수 열 누락"],
    [`schema version ${LATEST + 1}`, version(`'${LATEST + 1}'`), "지원하지 않는 백업 스키마 버전"],
    ["schema version 1.0", version("'1.0'"), "지원하지 않는 백업 스키마 버전"],
    ["schema version 1.0 stored as a real", version("1.0"), "지원하지 않는 백업 스키마 버전"],
    ["schema version NULL", version("NULL"), "지원하지 않는 백업 스키마 버전"],
    ["schema version with a sign", version("'+5'"), "지원하지 않는 백업 스키마 버전"],
    ["no schema version row", ["DELETE FROM _meta WHERE key = 'schema_version'"], "지원하지 않는 백업 스키마 버전"],
    ["bridge migrations up to 9", ["CREATE TABLE _sqlx_migrations (version INTEGER PRIMARY KEY)", "INSERT INTO _sqlx_migrations VALUES (3)", "INSERT INTO _sqlx_migrations VALUES (9)"], null],
    ["an empty bridge migrations table", ["CREATE TABLE _sqlx_migrations (version INTEGER PRIMARY KEY)"], null],
    ["bridge migration 10", ["CREATE TABLE _sqlx_migrations (version INTEGER PRIMARY KEY)", "INSERT INTO _sqlx_migrations VALUES (10)"], "현재 앱보다 새로운 버전의 백업입니다"],
  ];
  for (const [label, sql, expected] of CANDIDATES) {
    test(`a candidate with ${label} ${expected ? `answers "${expected}"` : "passes"} and is closed again`, async () => {
      const name = await candidate(sql);
      assert.deepEqual(await validateRestoreDatabase(h.db, name), { data: null, error: expected });
      await assert.rejects(h.host.request("plugin:sql|select", { db: `sqlite:${name}`, query: "SELECT 1" }), /not loaded/);
    });
  }

  test("a candidate whose index disagrees with its table fails the integrity check", async () => {
    const name = await candidate(["CREATE TABLE filler (x TEXT)", "CREATE INDEX idx_filler ON filler (x)", ...Array.from({ length: 10 }, (_, i) => `INSERT INTO filler VALUES ('${"가".repeat(40)}${i}')`)]);
    const db = `sqlite:${name}`;
    await h.host.request("plugin:sql|load", { db });
    const [{ rootpage }] = await h.host.request<Array<{ rootpage: number }>>("plugin:sql|select", { db, query: "SELECT rootpage FROM sqlite_master WHERE name = 'idx_filler'" });
    const [{ page_size: pageSize }] = await h.host.request<Array<{ page_size: number }>>("plugin:sql|select", { db, query: "PRAGMA page_size" });
    await h.host.request("plugin:sql|close", { db });
    const file = await open(path.join(h.host.dirs.appDir, name), "r+");
    // Changes the text of one index entry (inside its payload, away from any header).
    await file.write(Buffer.alloc(9, 0x41), 0, 9, rootpage * pageSize - 60);
    await file.close();
    assert.deepEqual(await validateRestoreDatabase(h.db, name), { data: null, error: "백업 데이터 무결성 검사 실패" });
  });

  test("a file that is not a database answers the bridge's text", async () => {
    const name = `rasu-restore-${randomUUID()}.db`;
    await writeFile(path.join(h.host.dirs.appDir, name), "x".repeat(4096));
    const res = await validateRestoreDatabase(h.db, name);
    assert.equal(res.data, null);
    assert.match(String(res.error), /not a database/);
  });

  const BAD_NAMES = ["rasu-restore-ABC.db", "backup.db", "../rasu-restore-x.db", "rasu-restore-.db", "rasu-restore-x.db.bak", "rasu-restore-x.db\n", "rasu-restore-x_y.db", "rasu.db"];
  for (const name of BAD_NAMES) {
    test(`the name ${JSON.stringify(name)} is refused before it reaches the bridge`, async () => {
      const calls: string[] = [];
      setTransport((cmd, args) => {
        calls.push(cmd);
        return h.host.transport(cmd, args);
      });
      assert.deepEqual(await validateRestoreDatabase(h.db, name), { data: null, error: "복원 임시 파일 이름이 올바르지 않습니다" });
      assert.deepEqual(calls, []);
    });
  }

  test("a restore candidate's connection runs defensively: no schema writes, no trusted schema", async () => {
    const name = await candidate();
    const db = `sqlite:${name}`;
    await h.host.request("plugin:sql|load", { db });
    try {
      assert.deepEqual(await h.host.request("plugin:sql|select", { db, query: "PRAGMA trusted_schema" }), [{ trusted_schema: 0 }]);
      await h.host.request("plugin:sql|execute", { db, query: "PRAGMA writable_schema = ON" });
      await assert.rejects(
        h.host.request("plugin:sql|execute", { db, query: "UPDATE sqlite_master SET sql = 'x' WHERE name = 'people'" }),
        /may not be modified/,
      );
    } finally {
      await h.host.request("plugin:sql|close", { db });
    }
  });
});

describe("resetLocalData", () => {
  // One row in each of the 26 tables, parents before children.
  const FILL = [
    "INSERT INTO people (id, name) VALUES ('p', '가')",
    "INSERT INTO person_events (person_id, event_type, event_date, title) VALUES ('p', 'other', '2024-01-01', '행사')",
    "INSERT INTO giving_transactions (amount, transaction_date) VALUES (1, '2024-01-01')",
    "INSERT INTO pastoral_events (title, start_date, end_date, event_type) VALUES ('행사', '2024-01-01', '2024-01-01', 'event')",
    "INSERT INTO sermons (title) VALUES ('설교')",
    "INSERT INTO bulletins (date) VALUES ('2024-01-07')",
    "INSERT INTO notifications (type, title, message, target_date) VALUES ('birthday', 't', 'm', '2024-01-01')",
    "INSERT INTO app_notifications (type, title, body) VALUES ('general', 't', 'b')",
    "INSERT INTO local_documents (id, title, category, local_path) VALUES ('d', 't', 'c', '')",
    "INSERT INTO document_audit_logs (document_id, action, performed_by) VALUES ('d', 'created', 'x')",
    "INSERT INTO gallery_albums (id, title) VALUES ('a', 't')",
    "INSERT INTO gallery_photos (id, album_id, image_url) VALUES ('ph', 'a', '/x.jpg')",
    "INSERT INTO community_posts (title, content) VALUES ('t', 'c')",
    "INSERT INTO prayer_requests (content) VALUES ('c')",
    "INSERT INTO websites (id) VALUES ('w')",
    "INSERT INTO website_sections (website_id, type) VALUES ('w', 'hero')",
    "INSERT INTO push_subscriptions (endpoint, keys_p256dh, keys_auth) VALUES ('e', 'k', 'a')",
    "INSERT INTO contact_submissions (name) VALUES ('n')",
    "INSERT INTO member_audit_logs (person_name, action, performed_by) VALUES ('가', 'create', 'x')",
    "INSERT INTO expenses (category, amount, payment_date) VALUES ('c', 1, '2024-01-01')",
    "INSERT INTO budgets (fiscal_year, type, category, planned_amount) VALUES (2024, 'expense', 'c', 1)",
    "INSERT INTO message_batches (id, message_type, original_message, recipient_count, status) VALUES ('b', 'SMS', 'm', 1, 'PREPARING')",
    "INSERT INTO message_recipients (batch_id, person_id, person_name, phone, final_message, status) VALUES ('b', 'p', '가', '010', 'm', 'PREPARING')",
    "INSERT INTO donation_receipt_events (person_id, person_name, donation_year, donation_total, event_type) VALUES ('p', '가', 2024, 1, 'ISSUED')",
    "INSERT INTO pastoral_care_tasks (id, person_id, person_name, assignee, due_date, created_at) VALUES ('t', 'p', '가', '목사', '2024-01-01', '2024-01-01')",
    "INSERT INTO _sync_log (table_name, row_id, operation) VALUES ('people', 'p', 'INSERT')",
  ];
  const META = [
    ["last_sync_at", "2024-01-01"],
    ["last_backup_at", "2024-01-02T00:00:00.000Z"],
    ["app_lock_enabled", "1"],
    ["app_lock_hash", "h"],
    ["app_lock_salt", "s"],
    ["app_lock_timeout_min", "5"],
    ["backup_church_profile", "{}"],
    ["tenant:local:workqueue:v1:x", "{}"],
    ["import:v1:local:abc", '{"created":1,"updated":0}'],
  ];

  async function fill() {
    for (const t of RESET_TABLES) await bridgeExecute(h.host, `DELETE FROM ${t}`);
    for (const q of FILL) await bridgeExecute(h.host, q);
    for (const [key, value] of META) await bridgeExecute(h.host, "INSERT OR REPLACE INTO _meta (key, value) VALUES (?, ?)", [key, value]);
  }

  async function rowCounts(): Promise<number[]> {
    const counts: number[] = [];
    for (const t of RESET_TABLES) counts.push((await bridgeSelect<{ n: number }>(h.host, `SELECT COUNT(*) AS n FROM ${t}`))[0].n);
    return counts;
  }

  const KEPT = [
    { key: "app_lock_enabled", value: "1" },
    { key: "app_lock_hash", value: "h" },
    { key: "app_lock_salt", value: "s" },
    { key: "app_lock_timeout_min", value: "5" },
    { key: "last_backup_at", value: "2024-01-02T00:00:00.000Z" },
    { key: "last_sync_at", value: null },
    { key: "schema_version", value: String(LATEST) },
  ];

  for (const keepSetup of [true, false]) {
    test(`keepSetup ${keepSetup} empties all 26 tables and keeps only the kept _meta keys, twice in a row`, async () => {
      assert.equal(FILL.length, 26);
      for (let round = 0; round < 2; round++) {
        await fill();
        assert.deepEqual(await rowCounts(), RESET_TABLES.map(() => 1));
        assert.deepEqual(await resetLocalData(h.db, keepSetup), { data: null, error: null });
        assert.deepEqual(await rowCounts(), RESET_TABLES.map(() => 0));
        const meta = await bridgeSelect<Row>(h.host, "SELECT key, value FROM _meta ORDER BY key");
        const expected = [...KEPT, { key: "is_setup_completed", value: keepSetup ? "1" : "0" }].sort((a, b) => (a.key < b.key ? -1 : 1));
        assert.deepEqual(meta, expected);
      }
    });
  }

  test("a reset trigger of the same name from a restored file cannot stand in for the real one", async () => {
    await fill();
    await bridgeExecute(h.host, "DROP TRIGGER IF EXISTS rasu_reset_data");
    await bridgeExecute(h.host, "CREATE TRIGGER rasu_reset_data AFTER INSERT ON _meta WHEN NEW.key = 'rasu_reset_request' BEGIN DELETE FROM _meta WHERE key = 'rasu_reset_request'; END");
    assert.deepEqual(await resetLocalData(h.db, true), { data: null, error: null });
    assert.deepEqual(await rowCounts(), RESET_TABLES.map(() => 0));
  });

  test("another tenant is refused and nothing is touched", async () => {
    await fill();
    assert.deepEqual(await resetLocalData(new LocalDb("other"), true), { data: null, error: "기본 로컬 교회에서만 초기화할 수 있습니다." });
    assert.deepEqual(await rowCounts(), RESET_TABLES.map(() => 1));
    await resetLocalData(h.db, true);
  });
});

describe("closeDatabase", () => {
  test("a failed close answers the bridge's error and leaves the store working", async () => {
    setTransport((cmd, args) => (cmd === "plugin:sql|close" ? Promise.reject("close refused") : h.host.transport(cmd, args)));
    assert.deepEqual(await closeDatabase(h.db), { data: null, error: "close refused" });
    h.host.install();
    assert.equal((await getMembers(h.db)).error, null);
  });

  test("after closing, every operation on the page's handle asks for a restart; validation still works", async () => {
    const name = `rasu-restore-${randomUUID()}.db`;
    assert.equal((await backupDatabase(h.db, path.join(h.host.dirs.appDir, name))).error, null);
    assert.deepEqual(await closeDatabase(h.db), { data: null, error: null });
    await assert.rejects(h.host.request("plugin:sql|select", { db: "sqlite:rasu.db", query: "SELECT 1" }), /not loaded/);
    const closed = { data: null, error: CLOSED_MESSAGE };
    assert.deepEqual(await getMembers(h.db), { data: [], error: CLOSED_MESSAGE });
    assert.deepEqual(await createCareTask(h.db, { personId: "p", assignee: "목사", dueDate: "2024-01-01" }), closed);
    assert.deepEqual(await importLocalData(h.db, { kind: "members", members: [{ name: "가" }], updates: [] }), closed);
    assert.deepEqual(await batchCreatePastoralEvents(h.db, []), closed);
    assert.deepEqual(await resetLocalData(h.db, true), closed);
    assert.deepEqual(await backupDatabase(h.db, path.join(h.host.dirs.root, "after.db")), closed);
    assert.deepEqual(await validateRestoreDatabase(h.db, name), { data: null, error: null });
    assert.deepEqual(await deleteFile(h.db, "gallery", "x"), { data: null, error: null });
  });
});
