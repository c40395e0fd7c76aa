// The atomic import: its key, its "already imported" answer, the duplicate
// guards, and that a failure anywhere leaves nothing behind.
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { afterEach, beforeEach, describe, test } from "node:test";

import type { ImportRequest } from "../../lib/member-import/data";
import type { Row, SqliteWriteStatement } from "../../lib/data/types";
import { setTransport } from "../../lib/shell/transport";
import { bridgeExecute, bridgeSelect, useDataHost } from "../support/data-host";
import { canonicalImportJson, duplicateLineError, importKey, importLocalData } from "../../lib/member-import/data";
import { phoneKey } from "../../lib/members/identity";

const h = useDataHost();
afterEach(() => h.host.install());

beforeEach(async () => {
  for (const t of ["people", "member_audit_logs", "giving_transactions", "expenses"]) await bridgeExecute(h.host, `DELETE FROM ${t}`);
  await bridgeExecute(h.host, "DELETE FROM _meta WHERE key LIKE 'import:%'");
});

function sha256(text: string): string {
  return createHash("sha256").update(text, "utf8").digest("hex");
}

/**
 * Records the statement lists sent to the native write command, each text
 * written out (a repeated text goes as the position of its first statement).
 */
function recordTransactions(): SqliteWriteStatement[][] {
  const sent: SqliteWriteStatement[][] = [];
  setTransport((cmd, args) => {
    if (cmd === "execute_sqlite_write_transaction") {
      const list = args.statements as Array<{ sql: string | number; values?: unknown[] }>;
      sent.push(list.map((s) => (typeof s.sql === "number" ? { ...s, sql: list[s.sql].sql as string } : (s as SqliteWriteStatement))));
    }
    return h.host.transport(cmd, args);
  });
  return sent;
}

async function count(table: string): Promise<number> {
  const rows = await bridgeSelect<{ n: number }>(h.host, `SELECT COUNT(*) AS n FROM ${table}`);
  return rows[0].n;
}

async function importKeys(): Promise<Row[]> {
  return bridgeSelect(h.host, "SELECT key, value FROM _meta WHERE key LIKE 'import:%'");
}

async function stored(): Promise<{ people: number; history: number; keys: number }> {
  return { people: await count("people"), history: await count("member_audit_logs"), keys: (await importKeys()).length };
}

function members(list: Array<Record<string, unknown>>, updates: Array<{ id: string; data: Record<string, unknown> }> = []): ImportRequest {
  return { kind: "members", members: list, updates };
}

describe("the import key", () => {
  test("a known request is stored under the SHA-256 of its canonical JSON, with the counts; the same request again is already imported", async () => {
    await bridgeExecute(h.host, "INSERT INTO people (id, tenant_id, name) VALUES ('u1', 'local', '박')");
    const request = members(
      [{ phone: "010-1234", name: "김은혜", role: undefined, notes: null, is_deceased: false, amount: 2.5 }],
      [{ id: "u1", data: { name: "박", address: "서울 \"중구\"" } }],
    );
    const canonical =
      '{"kind":"members","members":[{"amount":2.5,"is_deceased":false,"name":"김은혜","notes":null,"phone":"010-1234"}],' +
      '"updates":[{"id":"u1","data":{"address":"서울 \\"중구\\"","name":"박"}}]}';
    const key = `import:v1:local:${sha256(canonical)}`;

    const first = await importLocalData(h.db, request);
    assert.deepEqual(first, { data: { created: 1, updated: 1, alreadyImported: false }, error: null });
    assert.deepEqual(await importKeys(), [{ key, value: '{"created":1,"updated":1}' }]);

    const sent = recordTransactions();
    const second = await importLocalData(h.db, request);
    assert.deepEqual(second, { data: { created: 1, updated: 1, alreadyImported: true }, error: null });
    assert.equal(sent.length, 0, "an imported request is answered without a transaction");
    assert.deepEqual(await stored(), { people: 2, history: 1, keys: 1 });
  });

  test("a request of many chunks, with characters of two UTF-16 units, is keyed by the digest of its whole canonical text", async () => {
    // About 40 characters a record: some 25 chunks of digested text, cut between records.
    const list = Array.from({ length: 40_000 }, (_, i) => ({ name: `교인${i}${i % 7 === 0 ? "𠀋😀" : ""}`, notes: i % 3 ? "메모" : null, n: i }));
    const updates = [{ id: "u\u20281", data: { name: "갑", address: "\ud800 홀로" } }];
    for (const request of [members(list, updates), members([], []), { kind: "finance", donations: list, expenses: [] } as ImportRequest]) {
      assert.equal(await importKey("local", request), `import:v1:local:${sha256(canonicalImportJson(request))}`);
    }
    assert.equal(canonicalImportJson(members([], [])), '{"kind":"members","members":[],"updates":[]}');
  });

  test("every record's text is its members in key order, whatever keys it has", () => {
    const reference = (r: Record<string, unknown>) =>
      `{${Object.keys(r)
        .sort((a, b) => a.localeCompare(b))
        .flatMap((k) => (JSON.stringify(r[k]) === undefined ? [] : [`${JSON.stringify(k)}:${JSON.stringify(r[k])}`]))
        .join(",")}}`;
    const records: Array<Record<string, unknown>> = [
      { phone: "010", name: "가", notes: null, role: undefined, amount: 2.5, is_deceased: false },
      { "2": "둘", "10": "열", name: "나", b: "x" },
      JSON.parse('{"__proto__": "값", "name": "다"}'),
      { name: "라", toJSON: () => "바뀜", nested: { z: 1, a: 2 } },
    ];
    for (const r of records) {
      const text = canonicalImportJson({ kind: "members", members: [r], updates: [] });
      assert.equal(text, `{"kind":"members","members":[${reference(r)}],"updates":[]}`, JSON.stringify(Object.keys(r)));
    }
  });

  test("the same records in another key order give the same key; the same records in another order do not", async () => {
    const a = { name: "가", phone: "1" };
    const b = { name: "나", phone: "2" };
    const sent = recordTransactions();
    await importLocalData(h.db, members([a, b]));
    assert.equal((await importLocalData(h.db, members([{ phone: "1", name: "가" }, { phone: "2", name: "나" }]))).data?.alreadyImported, true);
    assert.equal(sent.length, 1);
    const reordered = await importLocalData(h.db, members([b, a]));
    assert.equal(reordered.data, null, "a new key, so the duplicate guards refuse it");
    assert.equal(sent.length, 2);
    assert.notEqual(sent[1][0].values?.[0], sent[0][0].values?.[0]);
  });

  test("a field outside the column list is not written but changes the key", async () => {
    const sent = recordTransactions();
    await importLocalData(h.db, members([{ name: "가", 메모: "x", favourite: "blue" }]));
    await bridgeExecute(h.host, "DELETE FROM people");
    const again = await importLocalData(h.db, members([{ name: "가" }]));
    assert.equal(again.data?.alreadyImported, false);
    assert.notEqual(sent[0][0].values?.[0], sent[1][0].values?.[0]);
    assert.equal(sent[0][2].sql, "INSERT INTO people (name,id,tenant_id,created_at) VALUES (?,?,?,?)");
  });

  test("two identical imports started together store the request once; the other is answered as already imported", async () => {
    const request = members([{ name: "동시", phone: "010" }]);
    const results = await Promise.all([importLocalData(h.db, request), importLocalData(h.db, request)]);
    assert.deepEqual(results.map((r) => [r.error, r.data?.alreadyImported]).sort(), [
      [null, false],
      [null, true],
    ]);
    assert.deepEqual(await stored(), { people: 1, history: 1, keys: 1 });
  });
});

describe("member imports", () => {
  test("the statements: key, guard and insertion per member, update and guard per update, one history row", async () => {
    await bridgeExecute(h.host, "INSERT INTO people (id, tenant_id, name) VALUES ('u1', 'local', '박')");
    const sent = recordTransactions();
    const res = await importLocalData(h.db, members([{ name: " 김 ", phone: "010-12 34\t5" }], [{ id: "u1", data: { phone: "02", name: "박", id: "ignored" } }]));
    assert.equal(res.error, null);
    const [s] = sent;
    assert.deepEqual(s.map((x) => x.sql.split(" ").slice(0, 3).join(" ")), [
      "INSERT INTO _meta",
      "INSERT INTO _meta",
      "INSERT INTO people",
      "UPDATE people SET",
      "INSERT INTO _meta",
      "INSERT INTO member_audit_logs",
    ]);
    const key = s[0].values?.[0];
    assert.deepEqual(s[1].values, [key, "duplicate-member", "local", '["김\\u001f01012345"]']);
    assert.equal(s[3].sql, "UPDATE people SET phone = ?,name = ?, updated_at = ? WHERE id = ? AND tenant_id = ?");
    assert.deepEqual(s[4], { sql: "INSERT INTO _meta (key, value) SELECT ?, ? WHERE changes() <> 1", values: [key, "invalid-target"] });
    const history = await bridgeSelect<Row>(h.host, "SELECT person_id, person_name, action, performed_by FROM member_audit_logs");
    assert.deepEqual(history, [{ person_id: null, person_name: "1명 등록 / 1명 수정", action: "batch_create", performed_by: "관리자" }]);
    // The batch row's time is the engine's UTC text like every history row, so it sorts among them.
    const [stamp] = await bridgeSelect<{ created_at: string }>(h.host, "SELECT created_at FROM member_audit_logs");
    assert.match(stamp.created_at, /^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$/);
    assert.deepEqual(await bridgeSelect(h.host, "SELECT name, phone FROM people ORDER BY name"), [
      { name: " 김 ", phone: "010-12 34\t5" },
      { name: "박", phone: "02" },
    ]);
  });

  const FAILURES: Array<[string, () => Promise<void>, ImportRequest, string]> = [
    [
      "two members with the same name and phone, once with hyphens, are refused before any write",
      async () => undefined,
      members([{ name: "김", phone: "010-1234-5678" }, { name: "김 ", phone: "01012345678" }]),
      "같은 이름·연락처의 교인이 가져올 목록에 두 번 있습니다: 김 (01012345678). 아무것도 저장하지 않았습니다.",
    ],
    [
      "a member named like a stored one (trimmed), both without phone, fails the guard (1), which names the stored member",
      () => bridgeExecute(h.host, "INSERT INTO people (tenant_id, name, phone) VALUES ('local', '이 ', NULL)").then(() => undefined),
      members([{ name: "이", phone: "" }]),
      "이미 등록된 교인과 이름·연락처가 같습니다: 이 (연락처 없음). 가져오기를 모두 취소했고 아무것도 저장하지 않았습니다.",
    ],
    [
      "a stored member whose name and phone differ only in white space and hyphens is the same person (1)",
      () => bridgeExecute(h.host, "INSERT INTO people (tenant_id, name, phone) VALUES ('local', char(12288) || '최' || char(9), '010 1' || char(9) || '2')").then(() => undefined),
      members([{ name: "하나" }, { name: "최", phone: "0101-2" }]),
      "이미 등록된 교인과 이름·연락처가 같습니다: 최 (010 1\t2). 가져오기를 모두 취소했고 아무것도 저장하지 않았습니다.",
    ],
    [
      "an update of an id no member of the tenant has, after two new members, fails at its guard (5)",
      () => bridgeExecute(h.host, "INSERT INTO people (id, tenant_id, name) VALUES ('theirs', 'other', '남')").then(() => undefined),
      members([{ name: "하나" }, { name: "둘" }], [{ id: "theirs", data: { name: "바뀜" } }]),
      "덮어쓸 교인을 찾지 못했습니다: 바뀜. 그사이 삭제되었을 수 있습니다. 가져오기를 모두 취소했고 아무것도 저장하지 않았습니다.",
    ],
    [
      "among updates built over several slices, the one whose member is gone is the one named",
      () =>
        bridgeExecute(
          h.host,
          "WITH RECURSIVE n(value) AS (SELECT 0 UNION ALL SELECT value + 1 FROM n WHERE value < 599) INSERT INTO people (id, tenant_id, name) SELECT 'u' || value, 'local', '교인' || value FROM n WHERE value <> 437",
        ).then(() => undefined),
      members(
        Array.from({ length: 300 }, (_, i) => ({ name: `새${i}` })),
        Array.from({ length: 600 }, (_, i) => ({ id: `u${i}`, data: { name: `고침${i}` } })),
      ),
      "덮어쓸 교인을 찾지 못했습니다: 고침437. 그사이 삭제되었을 수 있습니다. 가져오기를 모두 취소했고 아무것도 저장하지 않았습니다.",
    ],
    [
      "a role outside the CHECK list fails at that member's insertion (2), reported by its position",
      async () => undefined,
      members([{ name: "가", role: "회장" }]),
      "SQLite write statement 2 failed",
    ],
  ];
  for (const [label, arrange, request, message] of FAILURES) {
    test(`${label}, and nothing of the import stays`, async () => {
      await arrange();
      const before = await stored();
      assert.deepEqual(await importLocalData(h.db, request), { data: null, error: message });
      assert.deepEqual(await stored(), before);
      assert.deepEqual(await bridgeSelect(h.host, "SELECT COUNT(*) AS n FROM people WHERE name = '바뀜'"), [{ n: 0 }]);
    });
  }

  test("a member named like a stored one but with another phone is imported", async () => {
    await bridgeExecute(h.host, "INSERT INTO people (tenant_id, name, phone) VALUES ('local', '최', '010-1')");
    assert.equal((await importLocalData(h.db, members([{ name: "최", phone: "010-2" }]))).error, null);
    assert.equal(await count("people"), 2);
  });

  test("the page's phone key and the guard agree on who is the same person", async () => {
    // [stored phone, phone in the file]: the same person exactly when their phone keys are equal.
    const CASES: Array<[string, string]> = [
      ["010-1234-5678", "01012345678"],
      ["010 1234 5678", "010-1234-5678"],
      ["010\t1234\n5678", "01012345678"],
      ["010-1234-5678\r", "01012345678"],
      ["010\u00a01234\u00a05678", "01012345678"],
      ["010-1234-5678", "010-1234-5679"],
    ];
    for (const [storedPhone, filePhone] of CASES) {
      await bridgeExecute(h.host, "DELETE FROM people");
      await bridgeExecute(h.host, "INSERT INTO people (tenant_id, name, phone) VALUES ('local', '한결', ?)", [storedPhone]);
      const refused = (await importLocalData(h.db, members([{ name: "한결", phone: filePhone }]))).error !== null;
      assert.equal(refused, phoneKey(storedPhone) === phoneKey(filePhone), JSON.stringify([storedPhone, filePhone]));
    }
    assert.deepEqual([phoneKey(" 010-12 34\t5\n"), phoneKey(null), phoneKey(undefined)], ["01012345", "", ""]);
  });

  test("members of a few column sets: each set's text is sent once and every row is stored with its own values", async () => {
    const list = Array.from({ length: 300 }, (_, i) => {
      const member: Record<string, unknown> = { name: `교인${i}`, phone: `010-0000-${String(i).padStart(4, "0")}` };
      if (i % 3 === 0) member.address = `주소 ${i}`;
      if (i % 5 === 0) member.is_deceased = true;
      return member;
    });
    const raw: Array<{ sql: string | number; values?: unknown[] }>[] = [];
    setTransport((cmd, args) => {
      if (cmd === "execute_sqlite_write_transaction") raw.push(args.statements as Array<{ sql: string | number }>);
      return h.host.transport(cmd, args);
    });
    assert.equal((await importLocalData(h.db, members(list))).error, null);
    // The key, the guard, four column sets of insertions, the history row: seven texts; the other insertions name theirs.
    const texts = raw[0].filter((s) => typeof s.sql === "string");
    assert.equal(texts.length, 7);
    assert.equal(raw[0].length, 303);
    const storedRows = await bridgeSelect<Row>(h.host, "SELECT name, phone, address, is_deceased FROM people ORDER BY rowid");
    assert.deepEqual(
      storedRows,
      list.map((m) => ({ name: m.name, phone: m.phone, address: m.address ?? null, is_deceased: m.is_deceased ? 1 : 0 })),
    );
  });

  const MISSING: Array<[string, ImportRequest]> = [
    ["a member without a name", members([{ name: "가" }, { phone: "010" }])],
    ["a member whose name is blank", members([{ name: " \u3000" }])],
    ["an update without an id", members([], [{ id: "", data: { name: "가" } }])],
    ["an update without a name", members([], [{ id: "u1", data: { phone: "1" } }])],
  ];
  for (const [label, request] of MISSING) {
    test(`${label} is refused before any write`, async () => {
      const sent = recordTransactions();
      assert.deepEqual(await importLocalData(h.db, request), { data: null, error: "교인 이름 또는 대상 식별자가 없습니다" });
      assert.equal(sent.length, 0);
    });
  }
});

describe("finance imports", () => {
  const donation = (extra: Record<string, unknown> = {}) => ({ amount: 10000, transaction_date: "2024-03-03", purpose: "감사헌금", ...extra });
  const expense = (extra: Record<string, unknown> = {}) => ({ amount: 5000, payment_date: "2024-03-04", category: "관리비", description: "전기", ...extra });
  const finance = (donations: Array<Record<string, unknown>>, expenses: Array<Record<string, unknown>> = []): ImportRequest => ({
    kind: "finance",
    donations,
    expenses,
  });

  test("donations and expenses are stored together and counted as created", async () => {
    const res = await importLocalData(h.db, finance([donation(), donation({ person_id: null, amount: 20000 })], [expense()]));
    assert.deepEqual(res, { data: { created: 3, updated: 0, alreadyImported: false }, error: null });
    assert.deepEqual([await count("giving_transactions"), await count("expenses")], [2, 1]);
    assert.deepEqual(await importKeys().then((k) => k.map((r) => r.value)), ['{"created":3,"updated":0}']);
  });

  const REFUSED: Array<[string, ImportRequest, string]> = [
    ["a donation of 0", finance([donation({ amount: 0 })]), "0원 초과의 유효한 금액만 가져올 수 있습니다"],
    ["an expense amount given as text", finance([], [expense({ amount: "5000" })]), "0원 초과의 유효한 금액만 가져올 수 있습니다"],
    ["an amount that is not finite", finance([donation({ amount: Number.NaN })]), "0원 초과의 유효한 금액만 가져올 수 있습니다"],
    ["the 30th of February", finance([donation({ transaction_date: "2024-02-30" })]), "날짜를 확인해 주세요"],
    ["an expense without a date", finance([], [expense({ payment_date: undefined })]), "날짜를 확인해 주세요"],
  ];
  for (const [label, request, message] of REFUSED) {
    test(`${label} is refused before any write`, async () => {
      const sent = recordTransactions();
      assert.deepEqual(await importLocalData(h.db, request), { data: null, error: message });
      assert.equal(sent.length, 0);
    });
  }

  test("a line that duplicates a stored row fails its guard, names the line and rolls back every row", async () => {
    await bridgeExecute(h.host, "INSERT INTO people (id, tenant_id, name) VALUES ('m1', 'local', '김')");
    await bridgeExecute(h.host, "INSERT INTO giving_transactions (tenant_id, amount, transaction_date) VALUES ('local', 7000, '2024-03-03T09:00:00.000Z')");
    await bridgeExecute(h.host, "INSERT INTO giving_transactions (tenant_id, person_id, amount, purpose, transaction_date) VALUES ('local', 'm1', 9000, '십일조', '2024-03-05')");
    await bridgeExecute(h.host, "INSERT INTO expenses (tenant_id, category, description, amount, payment_date) VALUES ('local', '관리비', '수도', 3000, '2024-03-06')");
    const cases: Array<[string, ImportRequest, string]> = [
      // An unlinked line against a stored gift with a time part and no purpose.
      ["unlinked", finance([donation(), donation({ amount: 7000, purpose: "" })], [expense()]), duplicateLineError("donation", 1)],
      // A member's line against that member's gift; the same gift unlinked is no duplicate.
      ["linked", finance([donation({ person_id: "m1", amount: 9000, purpose: "십일조", transaction_date: "2024-03-05" }), donation()]), duplicateLineError("donation", 0)],
      ["expense", finance([donation()], [expense(), expense({ category: "관리비", description: "수도", amount: 3000, payment_date: "2024-03-06" })]), duplicateLineError("expense", 1)],
    ];
    for (const [label, request, error] of cases) {
      assert.deepEqual(await importLocalData(h.db, request), { data: null, error }, label);
      assert.deepEqual([await count("giving_transactions"), await count("expenses"), (await importKeys()).length], [2, 1, 0], label);
    }
    const fresh = await importLocalData(h.db, finance([donation({ amount: 9000, purpose: "십일조", transaction_date: "2024-03-05" })]));
    assert.equal(fresh.error, null, "an unlinked gift equal to a member's stored gift is no duplicate");
  });

  test("two lines of one request that the guard calls equal are refused before any write, naming the second", async () => {
    const sent = recordTransactions();
    const expenses = await importLocalData(h.db, finance([donation()], [expense(), expense({ vendor: "다른 곳" })]));
    assert.deepEqual(expenses, { data: null, error: duplicateLineError("expense", 1) });
    const gifts = await importLocalData(h.db, finance([donation(), donation({ amount: 20000 }), donation({ transaction_date: "2024-03-03T11:00:00" })]));
    assert.deepEqual(gifts, { data: null, error: duplicateLineError("donation", 2) });
    assert.equal(sent.length, 0);
    assert.deepEqual([await count("giving_transactions"), await count("expenses")], [0, 0]);
  });

  test("20,000 unlinked gifts of one Sunday are checked once, not line by line after each insertion", async () => {
    const lines = Array.from({ length: 20_000 }, (_, i) => ({ amount: 1000 + i, transaction_date: "2024-03-10", purpose: "주일헌금" }));
    const sent = recordTransactions();
    const res = await importLocalData(h.db, finance(lines));
    assert.equal(res.error, null);
    assert.equal(await count("giving_transactions"), 20_000);
    // One guard for the unlinked lines, then the rows: the statements grow by one per line, the guards do not.
    const guards = sent[0].filter((st) => st.sql.startsWith("INSERT INTO _meta"));
    assert.equal(guards.length, 2, "the import key and one guard");
    assert.equal(sent[0].length, 20_002);
  });
});
