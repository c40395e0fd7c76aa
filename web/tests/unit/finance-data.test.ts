// The ledger's reads and the weekly grid's save against the real SQL bridge:
// the ledger read in pieces holds every gift once, newest first, and a
// month's cards over it equal SQLite's SUM over that month, the pending queue
// follows the status rule, and a save of many lines is one transaction
// that stores every line or none.
import assert from "node:assert/strict";
import { before, describe, test } from "node:test";

import { LocalDb } from "../../lib/data/service";
import {
  batchCreateDonations,
  getDonationMonthSums,
  getDonations,
  getDonorCandidates,
  getLedgerPiece,
  getPendingDonations,
  monthRange,
  saveDonationLines,
} from "../../lib/finance/data";
import { createMember } from "../../lib/members/data";
import { monthCards, rowsInRange } from "../../lib/finance/ledger";
import { readLedgerInPieces } from "../../lib/finance/ledger-load";
import { DONATION_KINDS } from "../../lib/finance/vocabulary";
import { bridgeExecute, bridgeSelect, useDataHost } from "../support/data-host";

const h = useDataHost();

/** A small deterministic generator, so a failure can be replayed. */
function lcg(seed: number): () => number {
  let s = seed;
  return () => {
    s = (s * 1103515245 + 12345) % 2147483648;
    return s / 2147483648;
  };
}

describe("ledger reads", () => {
  before(async () => {
    await bridgeExecute(h.host, "DELETE FROM giving_transactions");
    const rnd = lcg(7);
    const items = [];
    for (let i = 0; i < 6000; i += 1) {
      const month = ["2025-12", "2026-01", "2026-02"][i % 3];
      const day = String(1 + Math.floor(rnd() * 28)).padStart(2, "0");
      // Whole won from 1 to a billion: large enough that a float-rounding sum would drift.
      const amount = 1 + Math.floor(rnd() * 1_000_000_000);
      items.push({
        amount,
        purpose: i % 11 === 0 ? null : DONATION_KINDS[i % DONATION_KINDS.length],
        transaction_date: `${month}-${day}`,
        status: i % 97 === 0 ? " Pending " : "completed",
      });
    }
    // Month edges: the last day belongs, the next month's first day does not.
    items.push({ amount: 3, purpose: "십일조", transaction_date: "2026-01-31", status: "completed" });
    items.push({ amount: 5, purpose: "십일조", transaction_date: "2026-02-01", status: "draft" });
    // A run of one date longer than a piece: the pieces must neither repeat nor skip within it.
    for (let i = 0; i < 40; i += 1) items.push({ amount: 7, purpose: "감사헌금", transaction_date: "2025-11-30", status: "completed" });
    assert.equal((await batchCreateDonations(h.db, items)).error, null);
    await batchCreateDonations(new LocalDb("other"), [{ amount: 1, purpose: "십일조", transaction_date: "2026-01-15" }]);
  });

  test("monthRange covers whole months, leap February included", () => {
    assert.deepEqual(monthRange("2026-01"), { from: "2026-01-01", to: "2026-01-31" });
    assert.deepEqual(monthRange("2028-02"), { from: "2028-02-01", to: "2028-02-29" });
    assert.deepEqual(monthRange("2026-04"), { from: "2026-04-01", to: "2026-04-30" });
  });

  const readAll = async (range: { from: string; to: string } | null, pieces: number[]) => {
    const seen: number[] = [];
    const answer = await readLedgerInPieces(
      (after, limit) => getLedgerPiece(h.db, range, after, limit),
      (soFar) => {
        seen.push(soFar.length);
        return true;
      },
      pieces,
    );
    assert.equal(answer.error, null);
    return { rows: answer.data ?? [], seen };
  };

  test("the ledger read in pieces holds every gift of the tenant once, newest first", async () => {
    const [{ count }] = await bridgeSelect<{ count: number }>(h.host, "SELECT COUNT(*) AS count FROM giving_transactions WHERE tenant_id = ?", [h.db.tenantId]);
    // Pieces of 9 then 25 cut the 40 gifts of one date several times.
    const { rows, seen } = await readAll(null, [9, 25]);
    assert.equal(rows.length, count);
    assert.equal(new Set(rows.map((r) => r.id)).size, count);
    assert.deepEqual(seen.slice(0, 3), [9, 34, 59]);
    for (let i = 1; i < rows.length; i += 1) assert.ok(rows[i - 1].transaction_date >= rows[i].transaction_date, `row ${i} is out of order`);
    assert.equal(rows.filter((r) => r.transaction_date === "2025-11-30").length, 40);
  });

  test("with a range only the range's gifts are read, both ends included", async () => {
    const { rows } = await readAll({ from: "2026-01-31", to: "2026-02-01" }, [3, 10]);
    const [{ count }] = await bridgeSelect<{ count: number }>(
      h.host,
      "SELECT COUNT(*) AS count FROM giving_transactions WHERE tenant_id = ? AND transaction_date BETWEEN '2026-01-31' AND '2026-02-01'",
      [h.db.tenantId],
    );
    assert.equal(rows.length, count);
    assert.ok(rows.some((r) => r.amount === 3) && rows.some((r) => r.amount === 5));
    assert.ok(rows.every((r) => r.transaction_date === "2026-01-31" || r.transaction_date === "2026-02-01"));
    // The whole ledger, once read, answers a range with exactly the rows the range's read answers.
    const { rows: all } = await readAll(null, [5000]);
    for (const range of [{ from: "2026-01-31", to: "2026-02-01" }, { from: "2025-11-30", to: "2025-12-31" }, { from: "2026-02-02", to: "2026-01-01" }]) {
      const read = await readAll(range, [5000]);
      assert.deepEqual(rowsInRange(all, range).map((r) => r.id), read.rows.map((r) => r.id), `${range.from} ~ ${range.to}`);
    }
  });

  for (const month of ["2025-12", "2026-01", "2026-02"]) {
    test(`the ${month} cards over the whole ledger equal SQL's SUM over the month's rows`, async () => {
      const { rows: all } = await readAll(null, [500, 5000]);
      const rows = { data: all };
      const [y, m] = month.split("-").map(Number);
      const cards = monthCards(rows.data, new Date(y, m - 1, 15));
      const sums = await getDonationMonthSums(h.db, month);
      assert.equal(sums.error, null);
      const sqlTotal = sums.data.reduce((t, s) => t + s.total, 0);
      const byKind = (kind: string) => sums.data.find((s) => s.purpose === kind)?.total ?? 0;
      assert.equal(cards.total, sqlTotal);
      assert.equal(cards.tithe, byKind("십일조"));
      assert.equal(cards.building, byKind("건축헌금"));
      assert.equal(rows.data.filter((r) => r.transaction_date.startsWith(month)).length, sums.data.reduce((t, s) => t + s.count, 0));
      const [{ total }] = await bridgeSelect<{ total: number }>(
        h.host,
        "SELECT SUM(amount) AS total FROM giving_transactions WHERE tenant_id = ? AND substr(transaction_date, 1, 7) = ?",
        [h.db.tenantId, month],
      );
      assert.equal(cards.total, total);
    });
  }

  test("the pending queue holds pending and draft rows in any case, of this tenant only", async () => {
    const pending = await getPendingDonations(h.db);
    assert.equal(pending.error, null);
    assert.equal(pending.data.length, Math.ceil(6000 / 97) + 1);
    assert.ok(pending.data.every((r) => ["pending", "draft"].includes(String(r.status).trim().toLowerCase())));
  });
});

describe("saving grid lines", () => {
  let saved: string;
  before(async () => {
    await bridgeExecute(h.host, "DELETE FROM giving_transactions");
    await bridgeExecute(h.host, "DELETE FROM people");
    const member = await createMember(h.db, { name: "김하나", phone: "010-1111-2222" });
    const created = await saveDonationLines(h.db, [
      { kind: "create", record: { person_id: member.data?.id, amount: 10000, purpose: "십일조", payment_method: "현금", transaction_date: "2026-03-01", currency: "KRW", status: "completed" } },
    ]);
    saved = String(created.data?.[0]);
  });

  const line = (i: number) => ({
    kind: "create" as const,
    record: { person_id: null, amount: 1000 + i, purpose: "주일헌금", payment_method: "현금", transaction_date: "2026-03-08", currency: "KRW", status: "completed" },
  });

  test("500 lines are stored in one write, each answered with its id, an update among them", async () => {
    const lines = [...Array.from({ length: 499 }, (_, i) => line(i)), { kind: "update" as const, id: saved, patch: { amount: 20000 } }];
    const answer = await saveDonationLines(h.db, lines);
    assert.equal(answer.error, null);
    assert.equal(answer.data?.length, 500);
    assert.equal(answer.data?.[499], saved);
    assert.equal(new Set(answer.data).size, 500);
    const rows = await getDonations(h.db, { from: "2026-03-08", to: "2026-03-08" });
    assert.equal(rows.data.length, 499);
    assert.equal((await getDonations(h.db, { from: "2026-03-01", to: "2026-03-01" })).data[0].amount, 20000);
  });

  test("one failing line stores none of the others", async () => {
    const before = (await getDonations(h.db)).data.length;
    const bad = { kind: "create" as const, record: { amount: 1, purpose: "십일조", transaction_date: null as unknown as string } };
    const answer = await saveDonationLines(h.db, [line(1), line(2), bad, line(3)]);
    assert.notEqual(answer.error, null);
    assert.equal(answer.data, null);
    assert.equal((await getDonations(h.db)).data.length, before);
  });

  test("an update of a row deleted meanwhile, or of another tenant's row, answers null for that line", async () => {
    const other = await saveDonationLines(new LocalDb("other"), [{ kind: "update", id: saved, patch: { amount: 1 } }]);
    assert.deepEqual(other, { data: [null], error: null });
    assert.equal((await getDonations(h.db, { from: "2026-03-01", to: "2026-03-01" })).data[0].amount, 20000);
  });

  test("the picker's member list carries the fields it describes members with", async () => {
    const people = await getDonorCandidates(h.db);
    assert.equal(people.error, null);
    assert.deepEqual(
      people.data.map((p) => [p.name, p.phone]),
      [["김하나", "010-1111-2222"]],
    );
  });
});
