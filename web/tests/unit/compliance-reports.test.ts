// Reports written from the database, through the real SQL bridge: the
// statistics report's totals from a small register with gifts and expenses,
// and the funeral report, filed together with the member's deceased mark or
// not at all.
import assert from "node:assert/strict";
import { before, describe, test } from "node:test";

import { buildGeneratedDocument } from "../../components/compliance/documents/generated-document";
import { annualStatistics } from "../../lib/compliance/annual-stats";
import { fileFuneralReport, FUNERAL_MEMBER_MISSING, getYearFinanceTotals } from "../../lib/compliance/data";
import { getMembers } from "../../lib/members/data";
import { bridgeExecute, bridgeSelect, useDataHost } from "../support/data-host";

const h = useDataHost();

async function insert(table: string, row: Record<string, unknown>): Promise<string> {
  const res = await h.db.insertRow(table as "people", { tenant_id: "local", ...row });
  assert.equal(res.error, null);
  return String(res.data!.id);
}

describe("annual statistics from the database", () => {
  before(async () => {
    for (const t of ["people", "giving_transactions", "expenses"]) await bridgeExecute(h.host, `DELETE FROM ${t}`);
    const people = [
      { name: "장로", gender: "M", role: "장로", birth_date: "1960-05-01", baptism_date: "1980-01-01", department: "장년부" },
      { name: "권사", gender: "F", role: "권사", birth_date: "1955-01-01", baptism_date: "1970-01-01", is_deceased: 1 },
      { name: "무성별", role: "성도", birth_date: "", registration_date: "2026-02-01" },
      { name: "유아", gender: "F", birth_date: "2020-01-01", baptism_date: "2026-04-01", baptism_type: "infant", registration_date: "2026-04-01", department: "유치부" },
      { name: "청년", gender: "M", role: "서리집사", birth_date: "2007-03-03", baptism_date: "2026-05-05", registration_date: "2025-01-01", department: "대학·청년부" },
      { name: "아동", gender: "M", birth_date: "2017-01-01", baptism_date: "2026-06-01", registration_date: "2026-01-10", department: "초등 3학년" },
      { name: "전도사", gender: "F", role: "성도", church_title: "준전임전도사", birth_date: "1990-01-01", baptism_date: "2000-01-01", registration_date: "2026-03-01" },
      { name: "다른교회", gender: "M", role: "장로", birth_date: "1950-01-01" },
    ];
    for (const p of people) await insert("people", p);
    await bridgeExecute(h.host, "UPDATE people SET tenant_id = 'other' WHERE name = '다른교회'");
    const gifts: [string, number, string, string?][] = [
      ["십일조", 100000, "2026-01-05"],
      ["신년감사헌금", 50000, "2026-01-01"],
      ["생일감사헌금", 30000, "2026-07-07", "pending"],
      ["십일조", 20000, "2026-12-31"],
      ["무엇", 999, "2026-03-03"],
      ["십일조", 7777, "2025-12-31"],
      ["십일조", 8888, "2027-01-01"],
    ];
    for (const [purpose, amount, date, status] of gifts) {
      await insert("giving_transactions", { purpose, amount, transaction_date: date, status: status ?? "completed" });
    }
    await insert("giving_transactions", { tenant_id: "other", purpose: "십일조", amount: 5555, transaction_date: "2026-05-05" });
    const expenses: [string, number, string][] = [
      ["교육부", 20000, "2026-02-02"],
      ["경조부", 5000, "2026-03-03"],
      ["친교부", 3000, "2026-04-04"],
      ["기타", 111, "2026-05-05"],
      ["교육부", 999, "2025-05-05"],
    ];
    for (const [category, amount, date] of expenses) await insert("expenses", { category, amount, payment_date: date });
  });

  test("the totals of every section follow the register, the year's gifts and its expenses", async () => {
    const members = await getMembers(h.db);
    const finance = await getYearFinanceTotals(h.db, 2026);
    assert.equal(members.error, null);
    assert.equal(finance.error, null);
    const s = annualStatistics(members.data, finance.data, 2026);

    assert.deepEqual(s.income, [120000, 0, 50000, 0, 30000, 0, 0], "one year, this tenant, any status");
    assert.deepEqual(s.expense, [0, 0, 0, 20000, 0, 0, 0, 0, 8000, 0]);
    assert.deepEqual(s.ministers[2], { label: "전도사", counts: [0, 1, 1] });
    assert.deepEqual(s.ministerTotal, [0, 1, 1]);
    assert.deepEqual(s.officers, { elders: [1, 0, 1], deaconesses: 1, ordainedDeacons: 0, deacons: [1, 1, 3], total: [2, 2, 4] });
    assert.deepEqual(s.living, [[3, 2, 5], [3, 2, 5], [0, 0, 0]]);
    assert.deepEqual(s.bands[0], [[0, 1, 1], [0, 1, 1], [0, 0, 0]]);
    assert.deepEqual(s.bands[1], [[1, 0, 1], [1, 0, 1], [0, 0, 0]]);
    assert.deepEqual(s.bands[9], [[0, 0, 0], [0, 0, 0], [0, 0, 0]], "the deceased 권사 counts in no band");
    assert.deepEqual(s.baptisms, { infant: [0, 1, 1], child: [1, 0, 1], adult: [1, 0, 1], total: [2, 1, 3] });
    assert.deepEqual(s.registrations, { newcomers: [1, 1, 3], transfers: [0, 1, 1] });

    const stats = { item_key: "stats_annual", legal_basis: "", auto_generate_type: "aggregate_stats" } as const;
    const html = buildGeneratedDocument(stats, { church_name: "새빛교회", denomination: "pck_tonghap" }, members.data, finance.data, "N", new Date(2026, 5, 1))?.html ?? "";
    assert.ok(html.includes(`<td class="l">십일조 헌금</td><td class="r">120,000</td>`));
    assert.ok(html.includes(`<td>소계</td><td class="r">200,000</td><td>소계</td><td class="r">28,000</td>`));
    assert.ok(html.includes(`<td class="l">전체 교인수 총계</td><td>3</td><td>2</td><td>5</td>`));
    assert.ok(html.includes(`<td class="l">유치부</td><td>■</td><td>□</td><td>0</td><td>1</td><td>1</td>`));
  });
});

describe("funeral report", () => {
  const filed = (personId: string, markDeceased: boolean) =>
    fileFuneralReport(h.db, { personId, personName: "고인", html: "<div>소 천 보 고 서 — 빈소 “한빛”</div>", documentDate: "2026-03-15", markDeceased });
  const docsOf = (personId: string) =>
    bridgeSelect<Record<string, unknown>>(
      h.host,
      "SELECT d.title, d.category, d.local_path, d.file_size, d.document_type, d.retention_period, a.action, a.details FROM local_documents d JOIN document_audit_logs a ON a.document_id = d.id WHERE a.details LIKE ? ORDER BY d.rowid",
      [`%${personId}%`],
    );
  const deceased = async (id: string) => (await bridgeSelect<{ is_deceased: number }>(h.host, "SELECT is_deceased FROM people WHERE id = ?", [id]))[0].is_deceased;
  const historyOf = (id: string) => bridgeSelect<{ action: string; changed_fields: string }>(h.host, "SELECT action, changed_fields FROM member_audit_logs WHERE person_id = ?", [id]);

  test("filing with the mark stores the report, its audit row, the mark and its history row", async () => {
    const id = await insert("people", { name: "고인", gender: "M" });
    const res = await filed(id, true);
    assert.equal(res.error, null);
    assert.equal(Number(res.data?.member?.is_deceased), 1);
    const [doc] = await docsOf(id);
    assert.equal(doc.title, "소천보고서 - 고인");
    assert.equal(doc.category, "소천보고서");
    assert.equal(doc.document_type, "소천보고서");
    assert.equal(doc.retention_period, "영구");
    assert.match(String(doc.local_path), /^authored\/funeral\/[0-9a-f-]{36}$/);
    assert.equal(doc.file_size, Buffer.byteLength("<div>소 천 보 고 서 — 빈소 “한빛”</div>", "utf8"));
    assert.equal(doc.action, "CREATE");
    assert.deepEqual(JSON.parse(String(doc.details)), { kind: "funeral_report", person_id: id });
    assert.equal(await deceased(id), 1);
    const history = await historyOf(id);
    assert.equal(history.length, 1);
    assert.equal(history[0].action, "update");
    assert.ok(history[0].changed_fields.includes("is_deceased"));

    // Filing again: a second row with its own path, no second mark.
    const again = await filed(id, true);
    assert.equal(again.error, null);
    const docs = await docsOf(id);
    assert.equal(docs.length, 2);
    assert.notEqual(docs[0].local_path, docs[1].local_path);
    assert.equal((await historyOf(id)).length, 1);
  });

  test("declining the mark files the report and leaves the member as they were", async () => {
    const id = await insert("people", { name: "고인" });
    assert.equal((await filed(id, false)).error, null);
    assert.equal((await docsOf(id)).length, 1);
    assert.equal(await deceased(id), 0);
    assert.equal((await historyOf(id)).length, 0);
  });

  test("a failure of any row leaves neither the report nor the mark", async () => {
    const id = await insert("people", { name: "고인" });
    await bridgeExecute(h.host, "CREATE TRIGGER block_history BEFORE INSERT ON member_audit_logs BEGIN SELECT RAISE(ABORT, 'history blocked'); END");
    try {
      const res = await filed(id, true);
      assert.ok(res.error, "the transaction reports its failure");
    } finally {
      await bridgeExecute(h.host, "DROP TRIGGER IF EXISTS block_history");
    }
    assert.equal((await docsOf(id)).length, 0);
    assert.equal(await deceased(id), 0);

    const missing = await filed("no-such-member", true);
    assert.equal(missing.error, FUNERAL_MEMBER_MISSING);
    assert.equal((await docsOf("no-such-member")).length, 0);
  });
});
