// The data service core against the real bridge: result envelopes, the
// generic insert and update, settings keys, the native write command call
// and the member history append.
import assert from "node:assert/strict";
import { after, afterEach, before, describe, test } from "node:test";

import { LocalDb } from "../../lib/data/service";
import { setTransport } from "../../lib/shell/transport";
import type { TableName } from "../../lib/data/schema";
import { whileCapturing } from "../support/console-capture";
import { bridgeSelect, startDataHost, type DataHost } from "../support/data-host";
import { logMemberAudit } from "../../lib/members/data";
import { getAppSetting, getAppSettings, setAppSetting } from "../../lib/data/settings";

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;
const ISO_UTC = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/;

let h: DataHost;
before(async () => {
  h = await startDataHost();
  assert.equal((await getAppSetting(h.db, "schema_version")).error, null);
});
after(() => h.dispose());

describe("failures answer the envelope and never throw", () => {
  test("each runner answers its empty data with the store's error text", async () => {
    const bad = "SELECT * FROM no_such_table";
    const rows = await h.db.selectRows(bad);
    const one = await h.db.selectOne(bad);
    const exec = await h.db.executeStatement("UPDATE no_such_table SET a = 1");
    assert.deepEqual(rows.data, []);
    assert.equal(one.data, null);
    assert.equal(exec.data, null);
    for (const r of [rows, one, exec]) assert.match(String(r.error), /no such table/);
  });

  test("a failed insert or update answers data null and the store's error, writing nothing", async () => {
    const insert = await h.db.insertRow("people", { name: null });
    assert.equal(insert.data, null);
    assert.match(String(insert.error), /NOT NULL/);
    const person = await h.db.insertRow("people", { name: "가나" });
    const id = (person.data as { id: string }).id;
    const update = await h.db.updateRow("people", id, { role: "집사" });
    assert.equal(update.data, null);
    assert.match(String(update.error), /CHECK/);
    const stored = await h.db.selectOne("SELECT role FROM people WHERE id = ?", [id]);
    assert.deepEqual(stored.data, { role: null });
  });

  test("a table name outside the schema is refused before any statement text is built", async () => {
    const sneaky = "people; DROP TABLE people" as TableName;
    const insert = await h.db.insertRow(sneaky, { name: "x" });
    const update = await h.db.updateRow(sneaky, "x", { name: "x" });
    for (const r of [insert, update]) {
      assert.equal(r.data, null);
      assert.match(String(r.error), /알 수 없는 테이블/);
    }
    assert.equal((await h.db.selectRows("SELECT * FROM people")).error, null);
  });

  test("the native write command's refusal passes through unchanged and nothing is written", async () => {
    const res = await h.db.runWriteTransaction([
      { sql: "INSERT INTO _meta (key, value) VALUES (?, ?)", values: ["tx-probe", "1"] },
      { sql: "SELECT 1" },
    ]);
    assert.deepEqual(res, { data: null, error: "SQLite write statement 1 must start with INSERT, UPDATE, or DELETE" });
    assert.deepEqual((await getAppSetting(h.db, "tx-probe")).data, null);
  });
});

describe("runWriteTransaction", () => {
  test("commits all statements and answers one result per statement, booleans bound as 1/0", async () => {
    const res = await h.db.runWriteTransaction([
      { sql: "INSERT INTO people (id, name, is_deceased) VALUES (?, ?, ?)", values: ["tx-1", "트랜잭션", true] },
      { sql: "UPDATE people SET notes = ? WHERE id = ?", values: ["메모", "tx-1"] },
      { sql: "UPDATE people SET notes = ? WHERE id = ?", values: ["없음", "nobody"] },
    ]);
    assert.equal(res.error, null);
    assert.deepEqual(
      res.data?.map((r) => r.rowsAffected),
      [1, 1, 0],
    );
    const row = await h.db.selectOne("SELECT is_deceased, notes FROM people WHERE id = 'tx-1'");
    assert.deepEqual(row.data, { is_deceased: 1, notes: "메모" });
  });

  test("a failing statement rolls the whole transaction back", async () => {
    const res = await h.db.runWriteTransaction([
      { sql: "INSERT INTO people (id, name) VALUES (?, ?)", values: ["tx-2", "롤백"] },
      { sql: "INSERT INTO people (id, name) VALUES (?, ?)", values: ["tx-3", null] },
    ]);
    assert.deepEqual(res, { data: null, error: "SQLite write statement 1 failed" });
    assert.equal((await h.db.selectOne("SELECT id FROM people WHERE id = 'tx-2'")).data, null);
  });
});

describe("insertRow", () => {
  test("an empty id gets a new UUID, a given created_at is kept, a missing one is now in ISO form", async () => {
    const withGiven = await h.db.insertRow("people", { id: "", name: "갑", created_at: "2020-01-01T00:00:00.000Z" });
    assert.equal(withGiven.error, null);
    const row = withGiven.data as unknown as Record<string, unknown>;
    assert.match(String(row.id), UUID);
    assert.equal(row.created_at, "2020-01-01T00:00:00.000Z");
    const fresh = (await h.db.insertRow("people", { name: "을" })).data as unknown as Record<string, unknown>;
    assert.match(String(fresh.id), UUID);
    assert.match(String(fresh.created_at), ISO_UTC);
    const kept = (await h.db.insertRow("people", { id: "given-id", name: "병" })).data as unknown as Record<string, unknown>;
    assert.equal(kept.id, "given-id");
  });

  test("keys that are not plain column names are left out and the other fields are written", async () => {
    const unsafe = ["bad key", "notes; DROP TABLE people", "1abc", "name)", "phone--", "주소", ""];
    const fields: Record<string, unknown> = { name: "정", phone: "010" };
    for (const key of unsafe) fields[key] = "x";
    const res = await h.db.insertRow("people", fields);
    assert.equal(res.error, null);
    const row = res.data as unknown as Record<string, unknown>;
    assert.equal(row.name, "정");
    assert.equal(row.phone, "010");
    assert.equal(row.notes, null);
    assert.equal((await h.db.selectRows("SELECT id FROM people")).error, null, "table still there");
  });

  test("booleans are stored as 1/0, undefined as NULL, and absent columns take their defaults", async () => {
    const res = await h.db.insertRow("people", {
      name: "무",
      is_deceased: true,
      birth_date_is_lunar: false,
      phone: undefined,
    });
    const row = res.data as unknown as Record<string, unknown>;
    assert.equal(row.is_deceased, 1);
    assert.equal(row.birth_date_is_lunar, 0);
    assert.equal(row.phone, null);
    assert.equal(row.tenant_id, "local");
    const typed = await h.db.selectOne("SELECT typeof(is_deceased) AS t FROM people WHERE id = ?", [row.id]);
    assert.deepEqual(typed.data, { t: "integer" });
  });

  test("withTenant sets the service's tenant over any tenant the caller gave", async () => {
    const other = new LocalDb("other");
    const res = await other.insertRow("people", other.withTenant({ name: "기", tenant_id: "local" }));
    assert.equal((res.data as unknown as Record<string, unknown>).tenant_id, "other");
  });

  test("a repeated id fails on the primary key and inserts nothing", async () => {
    await h.db.insertRow("sermons", { id: "s-dup", title: "첫 설교" });
    const again = await h.db.insertRow("sermons", { id: "s-dup", title: "둘째 설교" });
    assert.equal(again.data, null);
    assert.match(String(again.error), /UNIQUE|PRIMARY/);
    const rows = await h.db.selectRows("SELECT title FROM sermons WHERE id = 's-dup'");
    assert.deepEqual(rows.data, [{ title: "첫 설교" }]);
  });
});

describe("updateRow", () => {
  let eventId: string;
  before(async () => {
    const res = await h.db.insertRow("pastoral_events", {
      title: "수련회",
      start_date: "2024-07-01",
      end_date: "2024-07-03",
      event_type: "event",
      updated_at: "2024-01-01 00:00:00",
    });
    eventId = (res.data as { id: string }).id;
  });

  test("false is stored as 0 and only the given columns change, updated_at included", async () => {
    const res = await h.db.updateRow("pastoral_events", eventId, { is_all_day: false, location: undefined });
    assert.equal(res.error, null);
    const row = res.data as unknown as Record<string, unknown>;
    assert.equal(row.is_all_day, 0);
    assert.equal(row.location, null);
    assert.equal(row.title, "수련회");
    assert.equal(row.updated_at, "2024-01-01 00:00:00");
  });

  test("a patch with only id or only unsafe keys writes nothing and answers the current row", async () => {
    for (const patch of [{ id: "other-id" }, { "title = 'x' --": "y" }, {}]) {
      const res = await h.db.updateRow("pastoral_events", eventId, patch);
      assert.equal(res.error, null);
      assert.equal((res.data as unknown as Record<string, unknown>).title, "수련회");
      assert.equal((res.data as unknown as Record<string, unknown>).id, eventId);
    }
  });

  test("the id key of a patch never changes the row's identifier", async () => {
    const res = await h.db.updateRow("pastoral_events", eventId, { id: "stolen", color: "#fff" });
    assert.equal((res.data as unknown as Record<string, unknown>).id, eventId);
    assert.equal((res.data as unknown as Record<string, unknown>).color, "#fff");
  });

  test("with a tenant, a row of another tenant is not changed", async () => {
    await h.db.updateRow("pastoral_events", eventId, { title: "다른 교회" }, "other");
    const row = await h.db.selectOne("SELECT title FROM pastoral_events WHERE id = ?", [eventId]);
    assert.deepEqual(row.data, { title: "수련회" });
  });

  test("an unknown identifier answers data null without an error", async () => {
    assert.deepEqual(await h.db.updateRow("pastoral_events", "missing", { title: "x" }, "local"), {
      data: null,
      error: null,
    });
  });
});

describe("settings in _meta", () => {
  const CASES: Array<[tenant: string, key: string, stored: string]> = [
    ["local", "workqueue:v1:abc", "tenant:local:workqueue:v1:abc"],
    ["local", "onboarding:v1:display", "tenant:local:onboarding:v1:display"],
    ["local", "compliance:v1:statuses", "tenant:local:compliance:v1:statuses"],
    ["other", "workqueue:v1:abc", "tenant:other:workqueue:v1:abc"],
    ["local", "last_backup_at", "last_backup_at"],
    ["local", "tenant:local:workqueue:v1:xyz", "tenant:local:workqueue:v1:xyz"],
    ["local", "import:v1:local:0123", "import:v1:local:0123"],
    ["local", "my-workqueue:v1:x", "my-workqueue:v1:x"],
  ];

  test("tenant keys are stored under the tenant prefix and every other key unchanged", async () => {
    for (const [tenant, key, stored] of CASES) {
      const db = new LocalDb(tenant);
      const value = `value of ${tenant}/${key}`;
      assert.deepEqual(await setAppSetting(db, key, value), { data: null, error: null });
      const rows = await bridgeSelect(h.host, "SELECT value FROM _meta WHERE key = ?", [stored]);
      assert.deepEqual(rows, [{ value }], `${tenant} ${key}`);
      assert.deepEqual(await getAppSetting(db, key), { data: value, error: null });
    }
  });

  test("an absent key and a NULL value both read as null without an error", async () => {
    assert.deepEqual(await getAppSetting(h.db, "never-written"), { data: null, error: null });
    assert.deepEqual(await getAppSetting(h.db, "last_sync_at"), { data: null, error: null });
  });

  test("a value is replaced, and one tenant's value is not read by another", async () => {
    await setAppSetting(h.db, "onboarding:v1:display", "first");
    await setAppSetting(h.db, "onboarding:v1:display", "second");
    assert.equal((await getAppSetting(h.db, "onboarding:v1:display")).data, "second");
    assert.equal((await getAppSetting(new LocalDb("third"), "onboarding:v1:display")).data, null);
  });

  test("getAppSettings reads several keys in one query, tenant keys under their prefix, absent ones null", async () => {
    const other = new LocalDb("other");
    await setAppSetting(other, "workqueue:v1:q", "queued");
    await setAppSetting(other, "last_backup_at", "2026-01-01");
    const spy: string[] = [];
    setTransport((cmd, args) => {
      spy.push(cmd);
      return h.host.transport(cmd, args);
    });
    try {
      const res = await getAppSettings(other, ["workqueue:v1:q", "last_backup_at", "never-written", "last_sync_at"]);
      assert.deepEqual(res, {
        data: { "workqueue:v1:q": "queued", last_backup_at: "2026-01-01", "never-written": null, last_sync_at: null },
        error: null,
      });
      assert.deepEqual(spy, ["plugin:sql|select"]);
      assert.deepEqual(await getAppSettings(other, []), { data: {}, error: null });
    } finally {
      setTransport(h.host.transport);
    }
  });
});

describe("logMemberAudit", () => {
  const globals = globalThis as { window?: unknown };
  afterEach(() => {
    delete globals.window;
  });

  function fakeWindow(profileText: string | null) {
    return { localStorage: { getItem: (key: string) => (key === "rasu_church_profile" ? profileText : null) } };
  }

  const PERFORMER_CASES: Array<[label: string, profile: string | null | undefined, performer: string]> = [
    ["no storage at all", undefined, "관리자"],
    ["no profile", null, "관리자"],
    ["profile without pastor", JSON.stringify({ church_name: "교회" }), "관리자"],
    ["blank pastor name", JSON.stringify({ pastor_name: "   " }), "관리자"],
    ["unreadable profile", "{not json", "관리자"],
    ["pastor name not text", JSON.stringify({ pastor_name: 7 }), "관리자"],
    ["pastor named", JSON.stringify({ pastor_name: "  김목사 " }), "김목사"],
  ];

  test("appends a row with the table's id and SQL time, and the performer from the church profile", async () => {
    for (const [label, profile, performer] of PERFORMER_CASES) {
      if (profile !== undefined) globals.window = fakeWindow(profile);
      const personId = `audit-${label}`;
      await logMemberAudit(h.db, "update", personId, "홍길동", '{"phone":{"from":"1","to":"2"}}');
      const row = await h.db.selectOne<Record<string, unknown>>("SELECT * FROM member_audit_logs WHERE person_id = ?", [
        personId,
      ]);
      assert.equal(row.data?.performed_by, performer, label);
      assert.match(String(row.data?.id), /^[0-9a-f]{32}$/);
      assert.match(String(row.data?.created_at), /^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$/);
      assert.equal(row.data?.tenant_id, "local");
      assert.equal(row.data?.changed_fields, '{"phone":{"from":"1","to":"2"}}');
      delete globals.window;
    }
  });

  test("a failed append is logged and never reaches the caller", async () => {
    const { logs } = await whileCapturing(() => logMemberAudit(h.db, "rename" as never, null, "x"));
    const errors = logs.lines("error");
    assert.equal(errors.length, 1);
    assert.match(errors[0], /^member_audit_logs 기록 실패: .*CHECK/);
  });
});
