// Donations, expenses, budget lines, and the reading of the receipt ledger and
// of stored financial reports, against the real SQL bridge.
import assert from "node:assert/strict";
import { before, beforeEach, describe, test } from "node:test";

import { LocalDb } from "../../lib/data/service";
import { bridgeExecute, bridgeSelect, useDataHost } from "../support/data-host";
import { createDonation, createExpense, deleteBudget, deleteDonation, deleteExpense, getBudgets, getDonations, getDonationsByPerson, getExpenses, getFinancialReport, getFinancialReports, updateDonation, updateExpense, upsertBudget } from "../../lib/finance/data";
import { createMember } from "../../lib/members/data";
import { getDonationReceiptEvents } from "../../lib/finance/receipts-data";

const h = useDataHost();

async function clear(...tables: string[]) {
  for (const t of tables) await bridgeExecute(h.host, `DELETE FROM ${t}`);
}

describe("donations", () => {
  let personId: string;
  before(async () => {
    await clear("people", "giving_transactions");
    personId = String((await createMember(h.db, { name: "헌금자", phone: "010-1" })).data?.id);
    for (const [date, person] of [
      ["2023-12-31", personId],
      ["2024-01-01", null],
      ["2024-12-31", personId],
      ["2025-01-01", personId],
    ] as const) {
      assert.equal((await createDonation(h.db, { person_id: person, amount: 1000, transaction_date: date })).error, null);
    }
    await createDonation(new LocalDb("other"), { amount: 5, transaction_date: "2024-06-01" });
  });

  test("getDonations with a range keeps both bounds, newest first, with the member's name and phone", async () => {
    const res = await getDonations(h.db, { from: "2024-01-01", to: "2024-12-31" });
    assert.equal(res.error, null);
    assert.deepEqual(
      res.data.map((d) => [d.transaction_date, d.person_name, d.person_phone]),
      [
        ["2024-12-31", "헌금자", "010-1"],
        ["2024-01-01", null, null],
      ],
    );
  });

  test("getDonations without a range answers all of the tenant's gifts; getDonationsByPerson one member's", async () => {
    assert.deepEqual((await getDonations(h.db)).data.map((d) => d.transaction_date), ["2025-01-01", "2024-12-31", "2024-01-01", "2023-12-31"]);
    assert.deepEqual((await getDonationsByPerson(h.db, personId)).data.map((d) => d.transaction_date), ["2025-01-01", "2024-12-31", "2023-12-31"]);
  });

  test("updateDonation and deleteDonation touch only the tenant's row", async () => {
    const id = String((await getDonations(h.db)).data[0].id);
    assert.equal((await updateDonation(new LocalDb("other"), id, { amount: 1 })).data?.amount, 1000);
    assert.equal((await updateDonation(h.db, id, { amount: 2000 })).data?.amount, 2000);
    await deleteDonation(new LocalDb("other"), id);
    assert.equal((await getDonations(h.db)).data.length, 4);
    assert.deepEqual(await deleteDonation(h.db, id), { data: null, error: null });
    assert.equal((await getDonations(h.db)).data.length, 3);
  });
});

describe("expenses", () => {
  test("create, range read with inclusive bounds, update and delete", async () => {
    await clear("expenses");
    for (const date of ["2024-02-29", "2024-03-01", "2024-03-31", "2024-04-01"]) {
      assert.equal((await createExpense(h.db, { category: "관리비", amount: 500, payment_date: date })).error, null);
    }
    const march = await getExpenses(h.db, { from: "2024-03-01", to: "2024-03-31" });
    assert.deepEqual(march.data.map((e) => e.payment_date), ["2024-03-31", "2024-03-01"]);
    const id = String(march.data[0].id);
    assert.equal((await updateExpense(h.db, id, { vendor: "가게" })).data?.vendor, "가게");
    await deleteExpense(h.db, id);
    assert.equal((await getExpenses(h.db)).data.length, 3);
  });

  test("a failed insert answers the store's error and data null", async () => {
    const res = await createExpense(h.db, { amount: 1, payment_date: "2024-01-01" });
    assert.equal(res.data, null);
    assert.match(String(res.error), /NOT NULL/);
  });
});

describe("budgets", () => {
  beforeEach(() => clear("budgets"));
  const line = (extra: Record<string, unknown>) => ({ fiscal_year: 2024, type: "expense", category: "교육", planned_amount: 100, ...extra });

  test("upsertBudget: a NULL sub-category finds its line, the empty text is a different line", async () => {
    const first = await upsertBudget(h.db, line({}));
    const second = await upsertBudget(h.db, line({ planned_amount: 200 }));
    assert.equal(second.data?.id, first.data?.id);
    assert.equal(second.data?.planned_amount, 200);
    assert.match(String(second.data?.updated_at), /T.*Z$/);
    const third = await upsertBudget(h.db, line({ sub_category: "" }));
    assert.notEqual(third.data?.id, first.data?.id);
    const named = await upsertBudget(h.db, line({ sub_category: "교재" }));
    const namedAgain = await upsertBudget(h.db, line({ sub_category: "교재", planned_amount: 5 }));
    assert.equal(namedAgain.data?.id, named.data?.id);
    assert.deepEqual(await bridgeSelect(h.host, "SELECT COUNT(*) AS n FROM budgets"), [{ n: 3 }]);
  });

  test("upsertBudget with the id of a stored line updates that line even when the key changes", async () => {
    const first = await upsertBudget(h.db, line({}));
    const moved = await upsertBudget(h.db, line({ id: first.data?.id, category: "선교" }));
    assert.equal(moved.data?.id, first.data?.id);
    assert.equal(moved.data?.category, "선교");
    const fresh = await upsertBudget(h.db, line({ id: "b-new", category: "봉사" }));
    assert.equal(fresh.data?.id, "b-new");
    assert.equal(fresh.data?.tenant_id, "local");
  });

  test("getBudgets lists one year by type, category and sub-category, NULL first; deleteBudget removes a line", async () => {
    await upsertBudget(h.db, line({ sub_category: "나" }));
    await upsertBudget(h.db, line({ sub_category: null }));
    await upsertBudget(h.db, line({ type: "income", category: "헌금" }));
    await upsertBudget(h.db, line({ fiscal_year: 2023 }));
    const rows = (await getBudgets(h.db, 2024)).data;
    assert.deepEqual(rows.map((b) => [b.type, b.category, b.sub_category]), [
      ["expense", "교육", null],
      ["expense", "교육", "나"],
      ["income", "헌금", null],
    ]);
    await deleteBudget(h.db, String(rows[0].id));
    assert.equal((await getBudgets(h.db, 2024)).data.length, 2);
  });
});

describe("reading the receipt ledger and financial reports", () => {
  test("getDonationReceiptEvents filters by year and member, the last appended first", async () => {
    await clear("donation_receipt_events");
    const rows: Array<[string, string, number]> = [
      ["e1", "p1", 2024],
      ["e2", "p2", 2024],
      ["e3", "p1", 2023],
      ["e4", "p1", 2024],
    ];
    for (const [id, person, year] of rows) {
      await bridgeExecute(h.host, "INSERT INTO donation_receipt_events (id, tenant_id, person_id, person_name, donation_year, donation_total, event_type, created_at) VALUES (?, 'local', ?, '이름', ?, 1, 'PRINT_OPENED', '2024-01-01')", [id, person, year]);
    }
    const ids = async (filter?: Parameters<typeof getDonationReceiptEvents>[1]) =>
      (await getDonationReceiptEvents(h.db, filter)).data.map((e) => e.id);
    assert.deepEqual(await ids({ donationYear: 2024 }), ["e4", "e2", "e1"]);
    assert.deepEqual(await ids({ personId: "p1" }), ["e4", "e3", "e1"]);
    assert.deepEqual(await ids({ personId: "p1", donationYear: 2024 }), ["e4", "e1"]);
    assert.deepEqual(await ids({ personId: "" }), ["e4", "e3", "e2", "e1"]);
    assert.deepEqual(await ids(), ["e4", "e3", "e2", "e1"]);
  });

  test("a report is found only with a 'created' audit row; the latest one wins, and the list repeats the document per row", async () => {
    await clear("local_documents");
    const doc = (id: string, type: string, created: string) =>
      bridgeExecute(h.host, "INSERT INTO local_documents (id, tenant_id, title, category, local_path, document_type, content, created_at) VALUES (?, 'local', ?, '재정 서류', '', ?, '<p>본문</p>', ?)", [id, `제목 ${id}`, type, created]);
    const audit = (id: string, docId: string, action: string, created: string) =>
      bridgeExecute(h.host, "INSERT INTO document_audit_logs (id, document_id, action, performed_by, created_at) VALUES (?, ?, ?, '재정부', ?)", [id, docId, action, created]);
    await doc("r1", "재정보고서", "2024-01-01");
    await doc("r2", "재정보고서", "2024-02-01");
    await doc("r3", "재정보고서", "2024-03-01");
    await doc("x1", "회의록", "2024-04-01");
    await audit("a1", "r1", "created", "2024-01-01");
    await audit("a2", "r2", "created", "2024-02-01");
    await audit("a3", "r2", "created", "2024-02-02");
    await audit("a4", "r3", "viewed", "2024-03-01");
    await audit("a5", "x1", "created", "2024-04-01");

    const r2 = await getFinancialReport(h.db, "r2");
    assert.deepEqual(r2.data, {
      id: "r2",
      tenant_id: "local",
      title: "제목 r2",
      document_date: null,
      html: "<p>본문</p>",
      created_at: "2024-02-01",
      audit_log_id: "a3",
      audit_action: "created",
      audit_performed_by: "재정부",
      audit_details: null,
      audit_created_at: "2024-02-02",
    });
    assert.deepEqual(await getFinancialReport(h.db, "r3"), { data: null, error: null });
    assert.deepEqual(await getFinancialReport(h.db, "x1"), { data: null, error: null });
    assert.deepEqual(await getFinancialReport(new LocalDb("other"), "r1"), { data: null, error: null });
    const list = await getFinancialReports(h.db);
    assert.deepEqual(list.data.map((r) => r.id), ["r2", "r2", "r1"]);
  });
});
