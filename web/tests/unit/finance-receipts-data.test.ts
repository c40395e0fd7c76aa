// The receipts tab against the real SQL bridge: which gifts a receipt
// counts (summed by SQLite, checked against the same rule over single
// rows), and the ledger sequence issue → cancel → reissue driven the way
// the tab drives it, with the refusals of the guarded inserts.
import assert from "node:assert/strict";
import { before, describe, test } from "node:test";

import { LocalDb } from "../../lib/data/service";
import { getDonations } from "../../lib/finance/data";
import { appendDonationReceiptEvent, getDonationReceiptEvents, getReceiptYearGifts } from "../../lib/finance/receipts-data";
import {
  type ReceiptEvent,
  type ReceiptEventType,
  type ReceiptGiftSum,
  annualDonors,
  memberReceipt,
  receiptAction,
  receiptEventRequest,
  receiptSumsOfRows,
  receiptSummary,
} from "../../lib/finance/receipts";
import { bridgeExecute, bridgeSelect, useDataHost } from "../support/data-host";

const h = useDataHost();
const REFUSED = "최신 영수증 상태가 달라 사건을 기록하지 않았습니다";

async function addGift(person: string | null, amount: unknown, status: string | null, date: string, purpose: string | null = "십일조", tenant = "local") {
  await bridgeExecute(
    h.host,
    "INSERT INTO giving_transactions (tenant_id, person_id, amount, purpose, status, transaction_date) VALUES (?, ?, " +
      (amount === "inf" ? "9e999" : "?") +
      ", ?, ?, ?)",
    amount === "inf" ? [tenant, person, purpose, status, date] : [tenant, person, amount, purpose, status, date],
  );
}

function sorted(sums: readonly ReceiptGiftSum[]): ReceiptGiftSum[] {
  const key = (s: ReceiptGiftSum) => `${s.person_id}\u0000${s.purpose ?? "\u0001"}`;
  return [...sums].map((s) => ({ ...s, count: Number(s.count), total: Number(s.total) })).sort((a, b) => (key(a) < key(b) ? -1 : 1));
}

describe("what a receipt counts", () => {
  before(async () => {
    await bridgeExecute(h.host, "DELETE FROM giving_transactions");
    await bridgeExecute(h.host, "DELETE FROM people");
    for (const [id, name, phone] of [["a", "김하나", "010-1"], ["b", "이둘", null], ["c", "박셋", "010-3"], ["blank", "", null]]) {
      await bridgeExecute(h.host, "INSERT INTO people (id, tenant_id, name, phone) VALUES (?, 'local', ?, ?)", [id, name, phone]);
    }
    // Counted: exactly "completed", a member, a finite amount above 0, in the year.
    await addGift("a", 300_000, "completed", "2025-01-01");
    await addGift("a", 200_000, "completed", "2025-12-31T23:00:00Z", "감사헌금");
    await addGift("a", 1000.6, "completed", "2025-06-01", "");
    await addGift("a", 500, "completed", "2025-06-02", null);
    await addGift("b", 70_000, "completed", "2025-03-01");
    // A member registered without a name: counted, listed as "(이름 없음)".
    await addGift("blank", 9_000, "completed", "2025-04-01");
    // Not counted.
    await addGift("c", 5_000, "pending", "2025-05-01");
    await addGift("c", 5_000, "Completed", "2025-05-01");
    await addGift("c", 5_000, " completed", "2025-05-01");
    await addGift("c", 5_000, null, "2025-05-01");
    await addGift(null, 80_000, "completed", "2025-05-01");
    await addGift("b", 0, "completed", "2025-05-01");
    await addGift("b", -10_000, "completed", "2025-05-01");
    await addGift("b", "삼만원", "completed", "2025-05-01");
    await addGift("b", "inf", "completed", "2025-05-01");
    await addGift("a", 1_000_000, "completed", "2024-12-31");
    await addGift("a", 1_000_000, "completed", "2026-01-01");
    await addGift("a", 1_000_000, "completed", "2025-07-01", "십일조", "other");
  });

  test("SQLite's sums follow the rule over single rows, and the year counts every gift of any status", async () => {
    const answer = await getReceiptYearGifts(h.db, 2025);
    assert.equal(answer.error, null);
    const rows = await getDonations(h.db, { from: "2025-01-01", to: "2025-12-31T23:59:59.999Z" });
    assert.equal(rows.error, null);
    assert.deepEqual(sorted(answer.data!.sums), sorted(receiptSumsOfRows(rows.data)));
    assert.equal(answer.data!.giftCount, rows.data.length);
    assert.equal(answer.data!.giftCount, 15);

    const donors = annualDonors(answer.data!.sums);
    assert.deepEqual(
      donors.map((d) => [d.name, d.phone, d.count, d.total, d.byPurpose]),
      [
        ["(이름 없음)", "", 1, 9_000, { 십일조: 9_000 }],
        ["김하나", "010-1", 4, 501_501, { 십일조: 300_000, 감사헌금: 200_000, 기타헌금: 1_501 }],
        ["이둘", "", 1, 70_000, { 십일조: 70_000 }],
      ],
    );
    const summary = receiptSummary(answer.data!.sums, []);
    assert.deepEqual([summary.donors, summary.total, summary.notIssued, summary.awaiting], [3, 580_501, 3, 3]);
  });

  test("a year without gifts answers nothing to count, and the other tenant sees only its own", async () => {
    assert.deepEqual((await getReceiptYearGifts(h.db, 2023)).data, { sums: [], giftCount: 0 });
    const other = await getReceiptYearGifts(new LocalDb("other"), 2025);
    assert.deepEqual([other.data!.giftCount, other.data!.sums.map((s) => [s.person_id, Number(s.total)])], [1, [["a", 1_000_000]]]);
  });
});

describe("the ledger as the tab drives it", () => {
  const member = { id: "m1", name: "최넷" };
  const YEAR = 2025;
  before(async () => {
    await bridgeExecute(h.host, "DELETE FROM donation_receipt_events");
    await bridgeExecute(h.host, "DELETE FROM giving_transactions");
    await bridgeExecute(h.host, "INSERT INTO people (id, tenant_id, name) VALUES ('m1', 'local', '최넷')");
    await addGift("m1", 500_000, "completed", "2025-02-02");
  });

  /** Loads the year as the tab does and answers the member's receipt. */
  async function load() {
    const [gifts, ledger] = await Promise.all([getReceiptYearGifts(h.db, YEAR), getDonationReceiptEvents(h.db, { donationYear: YEAR })]);
    assert.equal(gifts.error ?? ledger.error, null);
    const events = ledger.data as ReceiptEvent[];
    return { receipt: memberReceipt(gifts.data!.sums, events, member), events, sums: gifts.data!.sums };
  }

  async function record(type: ReceiptEventType, receipt: Awaited<ReturnType<typeof load>>["receipt"]) {
    return appendDonationReceiptEvent(h.db, receiptEventRequest(type, receipt, member, YEAR));
  }

  test("issue, a later gift, cancel and reissue at the current total; prints change no state", async () => {
    let { receipt } = await load();
    assert.deepEqual([receipt.state, receipt.amount, receiptAction(receipt, true).type], ["none", 500_000, "ISSUED"]);
    assert.equal((await record("PRINT_OPENED", receipt)).error, null);
    ({ receipt } = await load());
    assert.equal(receipt.state, "none");

    const issued = await record("ISSUED", receipt);
    assert.equal(issued.error, null);
    assert.equal(issued.data!.readbackVerified, true);
    await addGift("m1", 100_000, "completed", "2025-03-03");
    let loaded = await load();
    receipt = loaded.receipt;
    assert.deepEqual([receipt.state, receipt.amount, receipt.yearTotal, receiptAction(receipt, true).type], ["issued", 500_000, 600_000, "CANCELLED"]);
    assert.deepEqual(receiptSummary(loaded.sums, loaded.events), { donors: 1, total: 600_000, average: 600_000, issued: 1, notIssued: 0, awaiting: 1 });

    const cancelled = await record("CANCELLED", receipt);
    assert.equal(cancelled.error, null);
    assert.deepEqual([cancelled.data!.value.donation_total, cancelled.data!.value.previous_event_id], [500_000, issued.data!.value.id]);
    ({ receipt } = await load());
    assert.deepEqual([receipt.state, receipt.amount, receiptAction(receipt, true).type], ["cancelled", 600_000, "REISSUED"]);

    const reissued = await record("REISSUED", receipt);
    assert.equal(reissued.error, null);
    assert.equal(reissued.data!.value.previous_event_id, cancelled.data!.value.id);
    loaded = await load();
    assert.deepEqual([loaded.receipt.state, loaded.receipt.amount], ["issued", 600_000]);
    assert.deepEqual(receiptSummary(loaded.sums, loaded.events), { donors: 1, total: 600_000, average: 600_000, issued: 1, notIssued: 0, awaiting: 0 });
    assert.deepEqual(
      loaded.events.map((e) => [e.event_type, e.donation_total]),
      [["REISSUED", 600_000], ["CANCELLED", 500_000], ["ISSUED", 500_000], ["PRINT_OPENED", 500_000]],
    );
  });

  test("a stale window is refused and the ledger keeps one line of history", async () => {
    const before = await load();
    const count = before.events.length;
    // Two windows loaded the same state; the first cancels, the second's cancel and its issue are refused.
    const first = await record("CANCELLED", before.receipt);
    assert.equal(first.error, null);
    assert.deepEqual(await record("CANCELLED", before.receipt), { data: null, error: REFUSED });
    assert.deepEqual(await record("ISSUED", before.receipt), { data: null, error: REFUSED });
    // A reissue naming an event that is no longer the latest is refused too.
    const now = await load();
    assert.equal((await record("REISSUED", now.receipt)).error, null);
    assert.deepEqual(await record("REISSUED", now.receipt), { data: null, error: REFUSED });
    const rows = await bridgeSelect<{ n: number }>(h.host, "SELECT COUNT(*) AS n FROM donation_receipt_events");
    assert.equal(rows[0].n, count + 2);
  });
});
