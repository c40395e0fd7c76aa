// Members, their history, life events, pastoral events and the reading of care
// tasks, against the real SQL bridge.
import assert from "node:assert/strict";
import { before, beforeEach, describe, test } from "node:test";

import { LocalDb } from "../../lib/data/service";
import type { DonationRow, MemberRow, RowInput } from "../../lib/data/rows";
import type { Row } from "../../lib/data/types";
import { bridgeExecute, bridgeSelect, useDataHost } from "../support/data-host";
import { batchCreatePastoralEvents, createPastoralEvent, deletePastoralEvent, getPastoralEvents, updatePastoralEvent } from "../../lib/calendar/data";
import { getCareTasks } from "../../lib/members/care-data";
import { batchCreateDonations, createDonation } from "../../lib/finance/data";
import { batchCreateMembers, createMember, createPersonEvent, deleteMember, deletePersonEvent, getAllPersonEvents, getMember, getMemberAuditLogs, getMembers, getMembersByFamilyId, getMembersWithBirthdays, getPersonEvents, getRecentMemberAuditLogs, logMemberAudit, searchMembers, updateMember, updatePersonEvent } from "../../lib/members/data";

const h = useDataHost();

async function clear(...tables: string[]) {
  for (const t of tables) await bridgeExecute(h.host, `DELETE FROM ${t}`);
}

async function addPerson(fields: Record<string, unknown>, tenant = "local"): Promise<string> {
  const res = await new LocalDb(tenant).insertRow("people", { tenant_id: tenant, ...fields });
  assert.equal(res.error, null);
  return String(res.data!.id);
}

function history() {
  return bridgeSelect<Row>(h.host, "SELECT person_id, person_name, action, changed_fields, performed_by FROM member_audit_logs ORDER BY rowid");
}

describe("member reads", () => {
  before(async () => {
    await clear("people");
    await addPerson({ name: "김철수", created_at: "2024-01-01T00:00:00.000Z" });
    await addPerson({ name: "김_수", created_at: "2024-01-02T00:00:00.000Z" });
    await addPerson({ name: "Lee", family_id: "f1", created_at: "2024-01-03T00:00:00.000Z" });
    await addPerson({ name: "박영희", family_id: "f1", created_at: "2024-01-04T00:00:00.000Z" });
    await addPerson({ name: "김다른", family_id: "f1" }, "other");
  });

  const SEARCHES: Array<[string, string[]]> = [
    ["", ["박영희", "Lee", "김_수", "김철수"]],
    ["%", ["박영희", "Lee", "김_수", "김철수"]],
    ["김", ["김_수", "김철수"]],
    ["_", ["박영희", "Lee", "김_수", "김철수"]],
    ["lee", ["Lee"]],
    ["없음", []],
  ];
  for (const [text, names] of SEARCHES) {
    test(`searchMembers(${JSON.stringify(text)}) answers the tenant's matches newest first, wildcards acting`, async () => {
      const res = await searchMembers(h.db, text);
      assert.equal(res.error, null);
      assert.deepEqual(res.data.map((p) => p.name), names);
    });
  }

  test("getMembers and getMembersByFamilyId stay within the tenant, newest first", async () => {
    assert.deepEqual((await getMembers(h.db)).data.map((p) => p.name), ["박영희", "Lee", "김_수", "김철수"]);
    assert.deepEqual((await getMembersByFamilyId(h.db, "f1")).data.map((p) => p.name), ["박영희", "Lee"]);
    const other = (await getMembers(h.db)).data.find((p) => p.name === "김다른");
    assert.equal(other, undefined);
  });

  test("getMember answers one row, or null for an id of another tenant", async () => {
    const id = await addPerson({ name: "한명" });
    assert.equal((await getMember(h.db, id)).data?.name, "한명");
    assert.deepEqual(await getMember(new LocalDb("other"), id), { data: null, error: null });
  });

  test("getMembersWithBirthdays drops the deceased and those whose status says they left, keeps a NULL status", async () => {
    await clear("people");
    const cases: Array<[Record<string, unknown>, boolean]> = [
      [{ name: "상태없음", birth_date: "1980-01-01", status: null }, true],
      [{ name: "재적", birth_date: "1980-01-02", status: "재적" }, true],
      [{ name: "전출", birth_date: "1980-01-03", status: "2019년 전출" }, false],
      [{ name: "별세", birth_date: "1980-01-04", status: "별세" }, false],
      [{ name: "이명", birth_date: "1980-01-05", status: "이명함" }, false],
      [{ name: "제적", birth_date: "1980-01-06", status: "제적" }, false],
      [{ name: "고인", birth_date: "1980-01-07", is_deceased: true }, false],
      [{ name: "생일없음" }, false],
    ];
    for (const [fields] of cases) await addPerson(fields);
    const res = await getMembersWithBirthdays(h.db);
    assert.equal(res.error, null);
    const kept = res.data.map((p) => p.name).sort();
    assert.deepEqual(kept, cases.filter(([, keep]) => keep).map(([f]) => f.name).sort());
    assert.deepEqual(Object.keys(res.data[0]).sort(), ["birth_date", "birth_date_is_lunar", "id", "is_deceased", "name", "role", "status"]);
  });
});

describe("member writes and their history", () => {
  beforeEach(() => clear("people", "member_audit_logs", "person_events", "giving_transactions"));

  test("createMember inserts with the tenant and writes one 'create' row by 관리자", async () => {
    const res = await createMember(h.db, { name: "새교인", tenant_id: "other" });
    assert.equal(res.error, null);
    assert.equal(res.data?.tenant_id, "local");
    assert.deepEqual(await history(), [
      { person_id: res.data?.id, person_name: "새교인", action: "create", changed_fields: null, performed_by: "관리자" },
    ]);
  });

  test("a failed createMember writes no history row", async () => {
    const res = await createMember(h.db, { name: "잘못", role: "회장" });
    assert.equal(res.data, null);
    assert.match(String(res.error), /CHECK/);
    assert.deepEqual(await history(), []);
  });

  test("updateMember records exactly the changed phone; a patch that changes nothing records nothing", async () => {
    const id = await addPerson({ name: "전화", phone: "010-1234-5678", is_deceased: 0 });
    const res = await updateMember(h.db, id, { phone: "01012345678", is_deceased: false });
    assert.equal(res.error, null);
    assert.equal(res.data?.phone, "01012345678");
    const rows = await history();
    assert.equal(rows.length, 1);
    assert.equal(rows[0].action, "update");
    assert.equal(rows[0].person_name, "전화");
    assert.equal(rows[0].performed_by, "관리자");
    assert.deepEqual(JSON.parse(String(rows[0].changed_fields)), { phone: { from: "010-1234-5678", to: "01012345678" } });
    await updateMember(h.db, id, { phone: "01012345678" });
    assert.equal((await history()).length, 1);
  });

  test("updateMember of another tenant's member changes nothing and records nothing", async () => {
    const id = await addPerson({ name: "남의교인" }, "other");
    const res = await updateMember(h.db, id, { name: "바뀜" });
    assert.equal(res.error, null);
    const stored = await bridgeSelect(h.host, "SELECT name FROM people WHERE id = ?", [id]);
    assert.deepEqual(stored, [{ name: "남의교인" }]);
    assert.deepEqual(await history(), []);
  });

  test("deleteMember removes the member's events, unlinks the gifts and keeps the history", async () => {
    const id = await addPerson({ name: "떠난이" });
    await createPersonEvent(h.db, { person_id: id, event_type: "marriage", event_date: "2020-05-05", title: "결혼" });
    await createDonation(h.db, { person_id: id, amount: 10000, transaction_date: "2024-01-07" });
    await logMemberAudit(h.db, "create", id, "떠난이");
    assert.deepEqual(await deleteMember(h.db, id), { data: null, error: null });
    assert.deepEqual(await bridgeSelect(h.host, "SELECT COUNT(*) AS n FROM person_events"), [{ n: 0 }]);
    assert.deepEqual(await bridgeSelect(h.host, "SELECT person_id FROM giving_transactions"), [{ person_id: null }]);
    assert.deepEqual((await history()).map((r) => [r.action, r.person_name]), [["create", "떠난이"], ["delete", "떠난이"]]);
  });

  test("deleteMember of an unknown id succeeds and records '(이름 미상)'", async () => {
    assert.deepEqual(await deleteMember(h.db, "nobody"), { data: null, error: null });
    assert.deepEqual((await history()).map((r) => [r.action, r.person_id, r.person_name]), [["delete", "nobody", "(이름 미상)"]]);
  });
});

describe("batch inserts of members and donations", () => {
  beforeEach(() => clear("people", "member_audit_logs", "giving_transactions"));

  test("batchCreateMembers of 5 whose third fails stores none and no history (one native transaction)", async () => {
    const items = [{ name: "하나" }, { name: "둘" }, { name: null }, { name: "넷" }, { name: "다섯" }] as unknown as RowInput<MemberRow>[];
    const res = await batchCreateMembers(h.db, items);
    assert.equal(res.data, null);
    assert.equal(res.error, "SQLite write statement 2 failed");
    assert.deepEqual(await bridgeSelect(h.host, "SELECT name FROM people"), []);
    assert.deepEqual(await history(), []);
  });

  test("batchCreateMembers sets tenant, given or new id and a fresh created_at; the history names the count", async () => {
    const res = await batchCreateMembers(h.db, [
      { id: "m-1", name: "가", tenant_id: "other", created_at: "2000-01-01", is_deceased: false, "bad key": 1 } as RowInput<MemberRow>,
      { id: "", name: "나" },
    ]);
    assert.deepEqual(res, { data: null, error: null });
    const rows = await bridgeSelect<Row>(h.host, "SELECT id, tenant_id, created_at, is_deceased FROM people ORDER BY rowid");
    assert.equal(rows[0].id, "m-1");
    assert.match(String(rows[1].id), /^[0-9a-f-]{36}$/);
    for (const r of rows) {
      assert.equal(r.tenant_id, "local");
      assert.match(String(r.created_at), /^\d{4}-\d{2}-\d{2}T.*Z$/);
    }
    assert.equal(rows[0].is_deceased, 0);
    assert.deepEqual((await history()).map((r) => r.person_name), ["2명 일괄 등록"]);
  });

  test("an empty member batch still records '0명 일괄 등록'; a failed batch records nothing", async () => {
    assert.deepEqual(await batchCreateMembers(h.db, []), { data: null, error: null });
    const failed = await batchCreateMembers(h.db, [{ name: null }] as unknown as RowInput<MemberRow>[]);
    assert.equal(failed.error, "SQLite write statement 0 failed");
    assert.deepEqual((await history()).map((r) => r.person_name), ["0명 일괄 등록"]);
  });

  test("batchCreateDonations stores every gift or none, and writes no member history", async () => {
    const res = await batchCreateDonations(h.db, [
      { amount: 1000, transaction_date: "2024-01-07" },
      { amount: null, transaction_date: "2024-01-07" },
      { amount: 3000, transaction_date: "2024-01-07" },
    ] as unknown as RowInput<DonationRow>[]);
    assert.equal(res.error, "SQLite write statement 1 failed");
    assert.deepEqual(await bridgeSelect(h.host, "SELECT amount FROM giving_transactions"), []);
    assert.deepEqual(await batchCreateDonations(h.db, [{ amount: 1000, transaction_date: "2024-01-07" }]), { data: null, error: null });
    assert.deepEqual(await bridgeSelect(h.host, "SELECT amount FROM giving_transactions"), [{ amount: 1000 }]);
    assert.deepEqual(await history(), []);
  });
});

describe("life events", () => {
  test("create, update, list with the member's name (null when the member is gone) and delete, within the tenant", async () => {
    await clear("people", "person_events");
    const id = await addPerson({ name: "애경" });
    const made = await createPersonEvent(h.db, { person_id: id, event_type: "birth", event_date: "2024-02-02", title: "출산", created_at: "2024-02-02T00:00:00.000Z" });
    assert.equal(made.error, null);
    const eventId = String(made.data?.id);
    assert.equal((await updatePersonEvent(h.db, eventId, { title: "득남", is_recurring: true })).data?.is_recurring, 1);
    // An event whose member no longer exists (as in files written without foreign keys).
    await bridgeExecute(h.host, "PRAGMA foreign_keys = OFF");
    await bridgeExecute(h.host, "INSERT INTO person_events (id, person_id, event_type, event_date, title, created_at) VALUES ('orphan', 'gone', 'other', '2024-01-01', '고아', '2024-03-01T00:00:00.000Z')");
    await bridgeExecute(h.host, "PRAGMA foreign_keys = ON");
    const all = await getAllPersonEvents(h.db);
    assert.deepEqual(all.data.map((e) => [e.title, e["people.name"]]), [["고아", null], ["득남", "애경"]]);
    assert.deepEqual((await getPersonEvents(h.db, id)).data.map((e) => e.title), ["득남"]);
    assert.deepEqual(await deletePersonEvent(new LocalDb("other"), eventId), { data: null, error: null });
    assert.equal((await getPersonEvents(h.db, id)).data.length, 1);
    await deletePersonEvent(h.db, eventId);
    assert.equal((await getPersonEvents(h.db, id)).data.length, 0);
  });
});

describe("member history reads", () => {
  test("getRecentMemberAuditLogs answers at most `limit` rows, newest first; getMemberAuditLogs one member's", async () => {
    await clear("member_audit_logs");
    for (let i = 1; i <= 5; i++) {
      await bridgeExecute(h.host, "INSERT INTO member_audit_logs (person_id, person_name, action, performed_by, created_at) VALUES (?, ?, 'update', '관리자', ?)", [
        i % 2 ? "p-odd" : "p-even",
        `이름${i}`,
        `2024-01-0${i} 00:00:00`,
      ]);
    }
    assert.deepEqual((await getRecentMemberAuditLogs(h.db, 3)).data.map((r) => r.person_name), ["이름5", "이름4", "이름3"]);
    assert.deepEqual((await getMemberAuditLogs(h.db, "p-even")).data.map((r) => r.person_name), ["이름4", "이름2"]);
    assert.equal((await getRecentMemberAuditLogs(new LocalDb("other"), 10)).data.length, 0);
  });
});

describe("pastoral events", () => {
  beforeEach(() => clear("pastoral_events"));
  const event = (title: string, extra: Record<string, unknown> = {}) => ({
    title,
    start_date: "2024-05-01",
    end_date: "2024-05-01",
    event_type: "event",
    ...extra,
  });

  test("create, update (false stored as 0), list newest first, delete; another tenant's row is untouched", async () => {
    const a = await createPastoralEvent(h.db, event("가", { created_at: "2024-01-01T00:00:00.000Z", is_major_event: true }));
    await createPastoralEvent(h.db, event("나", { created_at: "2024-01-02T00:00:00.000Z" }));
    assert.equal(a.data?.is_major_event, 1);
    const id = String(a.data?.id);
    const upd = await updatePastoralEvent(h.db, id, { is_all_day: false, recurrence: '{"freq":"weekly"}' });
    assert.equal(upd.data?.is_all_day, 0);
    assert.deepEqual((await getPastoralEvents(h.db)).data.map((e) => e.title), ["나", "가"]);
    await deletePastoralEvent(new LocalDb("other"), id);
    assert.equal((await getPastoralEvents(h.db)).data.length, 2);
    await deletePastoralEvent(h.db, id);
    assert.deepEqual((await getPastoralEvents(h.db)).data.map((e) => e.title), ["나"]);
  });

  test("batchCreatePastoralEvents of 7 whose fifth breaks a constraint leaves none of them", async () => {
    const items = Array.from({ length: 7 }, (_, i) => event(`행사${i + 1}`, i === 4 ? { event_type: "잘못" } : {}));
    const res = await batchCreatePastoralEvents(h.db, items);
    assert.deepEqual(res, { data: null, error: "SQLite write statement 4 failed" });
    assert.deepEqual(await bridgeSelect(h.host, "SELECT COUNT(*) AS n FROM pastoral_events"), [{ n: 0 }]);
    // The page connection is usable again (not left inside the failed transaction).
    assert.equal((await createPastoralEvent(h.db, event("다음"))).error, null);
  });

  test("batchCreatePastoralEvents stores every event with the tenant, booleans as 1/0; an empty list succeeds", async () => {
    assert.deepEqual(await batchCreatePastoralEvents(h.db, []), { data: null, error: null });
    const res = await batchCreatePastoralEvents(h.db, [event("가", { id: "e-1", is_all_day: false, tenant_id: "other" }), event("나")]);
    assert.deepEqual(res, { data: null, error: null });
    const rows = await bridgeSelect<Row>(h.host, "SELECT id, tenant_id, is_all_day FROM pastoral_events ORDER BY rowid");
    assert.equal(rows.length, 2);
    assert.deepEqual(rows[0], { id: "e-1", tenant_id: "local", is_all_day: 0 });
  });

  test("two batches started together do not share one transaction: a failing one leaves the other's events", async () => {
    const good = Array.from({ length: 3 }, (_, i) => event(`좋은${i}`));
    const bad = [event("나쁜1"), event("나쁜2", { event_type: "잘못" })];
    const [a, b] = await Promise.all([batchCreatePastoralEvents(h.db, good), batchCreatePastoralEvents(h.db, bad)]);
    assert.deepEqual(a, { data: null, error: null });
    assert.equal(b.error, "SQLite write statement 1 failed");
    const titles = (await bridgeSelect<Row>(h.host, "SELECT title FROM pastoral_events ORDER BY title")).map((r) => r.title);
    assert.deepEqual(titles, ["좋은0", "좋은1", "좋은2"]);
  });
});

describe("getCareTasks", () => {
  test("open tasks first, each group by due date, equal dates newest created first; one member's when given", async () => {
    await clear("pastoral_care_tasks");
    const rows: Array<[string, string, string, string | null, string]> = [
      ["t1", "p1", "2024-05-02", null, "2024-01-01T00:00:00.000Z"],
      ["t2", "p1", "2024-05-01", null, "2024-01-01T00:00:00.000Z"],
      ["t3", "p2", "2024-05-01", null, "2024-01-02T00:00:00.000Z"],
      ["t4", "p1", "2024-04-01", "2024-04-02T00:00:00.000Z", "2024-01-01T00:00:00.000Z"],
      ["t5", "p2", "2024-03-01", null, "2024-01-01T00:00:00.000Z"],
    ];
    for (const [id, person, due, done, created] of rows) {
      await bridgeExecute(h.host, "INSERT INTO pastoral_care_tasks (id, tenant_id, person_id, person_name, assignee, due_date, completed_at, created_at) VALUES (?, 'local', ?, '이름', '목사', ?, ?, ?)", [id, person, due, done, created]);
    }
    await bridgeExecute(h.host, "INSERT INTO pastoral_care_tasks (id, tenant_id, person_id, person_name, assignee, due_date, created_at) VALUES ('x', 'other', 'p1', '이름', '목사', '2024-01-01', '2024-01-01')");
    assert.deepEqual((await getCareTasks(h.db)).data.map((t) => t.id), ["t5", "t3", "t2", "t1", "t4"]);
    assert.deepEqual((await getCareTasks(h.db, "p1")).data.map((t) => t.id), ["t2", "t1", "t4"]);
    assert.deepEqual((await getCareTasks(h.db, "")).data.length, 5);
  });

  test("a file without the care table answers CARE_SCHEMA_REQUIRED", async () => {
    await bridgeExecute(h.host, "DROP TABLE pastoral_care_tasks");
    assert.deepEqual(await getCareTasks(h.db), { data: [], error: "CARE_SCHEMA_REQUIRED" });
  });
});

describe("the register's first page", () => {
  test("is the head of the whole list, ties in stored order newest first", async () => {
    await clear("people");
    for (const name of ["가", "나", "다", "라", "마"]) await addPerson({ name, created_at: "2024-05-01T00:00:00.000Z" });
    await addPerson({ name: "최신", created_at: "2024-06-01T00:00:00.000Z" });
    const whole = (await getMembers(h.db)).data.map((p) => p.name);
    assert.deepEqual(whole, ["최신", "마", "라", "다", "나", "가"]);
    for (const limit of [1, 3, 6, 10]) {
      const head = await getMembers(h.db, limit);
      assert.equal(head.error, null);
      assert.deepEqual(head.data.map((p) => p.name), whole.slice(0, limit), `limit ${limit}`);
    }
  });
});
