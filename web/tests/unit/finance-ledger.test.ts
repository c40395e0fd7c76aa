import assert from "node:assert/strict";
import { describe, it } from "node:test";

import {
  type DonationForm,
  type LedgerDonationFields,
  type PickerMember,
  addressWithoutQueue,
  checkDonationForm,
  completionFailure,
  donationFormFromRow,
  donorDescription,
  donorPickerState,
  donutArcs,
  emptyDonationForm,
  kindChips,
  loadRange,
  matchDonors,
  monthCards,
  parseFinanceLocation,
  queueBanner,
  sameNameCount,
  visibleDonations,
  visibleTotal,
} from "../../lib/finance/ledger";
import { readLedgerInPieces } from "../../lib/finance/ledger-load";
import { sumWon, wonOf } from "../../lib/finance/money";

function row(id: string, over: Partial<LedgerDonationFields> = {}): LedgerDonationFields {
  return {
    id,
    person_id: "p1",
    person_name: "김하나",
    amount: 10_000,
    purpose: "십일조",
    payment_method: "현금",
    status: "completed",
    transaction_date: "2026-05-03",
    ...over,
  };
}

describe("finance page address", () => {
  const cases: Array<[string, { tab: string; queue: string | null; queueItemId: string | null }]> = [
    ["", { tab: "transactions", queue: null, queueItemId: null }],
    ["?tab=budget", { tab: "budget", queue: null, queueItemId: null }],
    ["?tab=nonsense", { tab: "transactions", queue: null, queueItemId: null }],
    ["?tab=budget&queue=expenses", { tab: "expenses", queue: "expenses", queueItemId: null }],
    ["?queue=donations&id=d%2F1", { tab: "transactions", queue: "donations", queueItemId: "d/1" }],
    ["?queue=donations&id=", { tab: "transactions", queue: "donations", queueItemId: null }],
    // An id without a queue is ignored; so is an unknown queue.
    ["?tab=reports&id=d1", { tab: "reports", queue: null, queueItemId: null }],
    ["?queue=other&id=d1", { tab: "transactions", queue: null, queueItemId: null }],
  ];
  for (const [search, expected] of cases) {
    it(`reads ${JSON.stringify(search)}`, () => assert.deepEqual(parseFinanceLocation(search), expected));
  }

  it("leaves the queue keeping path, other parameters and fragment", () => {
    assert.equal(addressWithoutQueue("/dashboard/finance?x=1&queue=donations&id=d1#top"), "/dashboard/finance?x=1#top");
    assert.equal(addressWithoutQueue("http://localhost/dashboard/finance?queue=expenses"), "/dashboard/finance");
  });

  it("names the queue banner", () => {
    assert.equal(queueBanner("donations", "d1"), "선택한 미처리 헌금 내역");
    assert.equal(queueBanner("donations", null), "미처리 헌금 내역");
    assert.equal(queueBanner("expenses", null), "미처리 지출 내역");
  });
});

describe("ledger chips and filters", () => {
  const rows = [
    row("1", { purpose: "감사헌금" }),
    row("2", { purpose: "십일조" }),
    row("3", { purpose: "십일조", status: " Pending " }),
    row("4", { purpose: "감사헌금", person_name: "박둘", status: "draft" }),
    row("5", { purpose: "선교헌금", person_id: null, person_name: null }),
  ];

  it("ranks kinds by count, ties in first-occurrence order", () => {
    assert.deepEqual(
      kindChips(rows).map((c) => [c.label, c.count]),
      [["전체", 5], ["감사헌금", 2], ["십일조", 2], ["선교헌금", 1]],
    );
  });

  it("keeps at most six kinds", () => {
    const many = ["a", "b", "c", "d", "e", "f", "g"].map((k, i) => row(String(i), { purpose: k }));
    assert.equal(kindChips(many).length, 7);
  });

  const filters: Array<[string, Parameters<typeof visibleDonations>[1], string[]]> = [
    ["no filter", { queueView: false, queueItemId: null, kind: null, search: "" }, ["1", "2", "3", "4", "5"]],
    ["queue: pending rows in any case", { queueView: true, queueItemId: null, kind: null, search: "" }, ["3", "4"]],
    ["queue with one id", { queueView: true, queueItemId: "4", kind: null, search: "" }, ["4"]],
    ["queue with the id of a completed row", { queueView: true, queueItemId: "1", kind: null, search: "" }, []],
    ["kind", { queueView: false, queueItemId: null, kind: "십일조", search: "" }, ["2", "3"]],
    ["queue then kind", { queueView: true, queueItemId: null, kind: "십일조", search: "" }, ["3"]],
    ["name search", { queueView: false, queueItemId: null, kind: null, search: "박" }, ["4"]],
  ];
  for (const [name, filter, ids] of filters) {
    it(name, () => assert.deepEqual(visibleDonations(rows, filter).map((r) => r.id), ids));
  }

  it("searches names case-insensitively", () => {
    const latin = [row("a", { person_name: "Kim Dan" })];
    assert.equal(visibleDonations(latin, { queueView: false, queueItemId: null, kind: null, search: "kIM" }).length, 1);
  });
});

describe("ledger load", () => {
  it("loads a range only when both dates are set", () => {
    const cases: [string, string, { from: string; to: string } | undefined][] = [
      ["", "", undefined],
      ["2026-01-01", "", undefined],
      ["", "2026-12-31", undefined],
      ["2026-01-01", "2026-12-31", { from: "2026-01-01", to: "2026-12-31" }],
    ];
    for (const [from, to, want] of cases) assert.deepEqual(loadRange(from, to), want, `${from} ~ ${to}`);
  });

  // A stand-in ledger of `n` gifts, newest first, that records what was asked of it.
  const ledger = (n: number, failAt = -1) => {
    const all = Array.from({ length: n }, (_, i) => ({ id: `g${String(n - i).padStart(3, "0")}`, transaction_date: "2026-05-03" }));
    const asked: { after: string | null; limit: number }[] = [];
    const read = async (after: { id: string } | null, limit: number) => {
      asked.push({ after: after?.id ?? null, limit });
      if (asked.length - 1 === failAt) return { data: [], error: "disk I/O error" };
      const start = after ? all.findIndex((r) => r.id === after.id) + 1 : 0;
      return { data: all.slice(start, start + limit), error: null };
    };
    return { all, asked, read };
  };

  it("reads growing pieces after the last row of each, until one comes back short", async () => {
    const { all, asked, read } = ledger(25);
    const seen: number[] = [];
    const answer = await readLedgerInPieces(read, (rows) => (seen.push(rows.length), true), [4, 10]);
    assert.deepEqual(answer, { data: all, error: null });
    assert.deepEqual(seen, [4, 14, 24, 25]);
    assert.deepEqual(asked, [
      { after: null, limit: 4 },
      { after: all[3].id, limit: 10 },
      { after: all[13].id, limit: 10 },
      { after: all[23].id, limit: 10 },
    ]);
  });

  it("ends with an empty piece when the rows fill the last piece exactly, and shows an empty ledger", async () => {
    const full = ledger(14);
    const seen: number[] = [];
    assert.equal((await readLedgerInPieces(full.read, (rows) => (seen.push(rows.length), true), [4, 10])).data?.length, 14);
    assert.deepEqual(seen, [4, 14, 14]);
    const none = ledger(0);
    const shown: number[] = [];
    assert.deepEqual(await readLedgerInPieces(none.read, (rows) => (shown.push(rows.length), true)), { data: [], error: null });
    assert.deepEqual(shown, [0]);
  });

  it("stops reading when a newer load takes over, and answers a failing piece's error without a half list", async () => {
    const overtaken = ledger(100);
    assert.deepEqual(await readLedgerInPieces(overtaken.read, () => false, [4, 10]), { data: null, error: null });
    assert.equal(overtaken.asked.length, 1);
    const failing = ledger(100, 1);
    assert.deepEqual(await readLedgerInPieces(failing.read, () => true, [4, 10]), { data: null, error: "disk I/O error" });
    assert.equal(failing.asked.length, 2);
  });
});

describe("ledger sums", () => {
  it("sums 100,000 gifts exactly", () => {
    const gifts: LedgerDonationFields[] = [];
    let expected = 0n;
    for (let i = 0; i < 100_000; i += 1) {
      // Awkward amounts of every size, up to 99,999,999 won.
      const amount = ((i * 7_919_993) % 99_999_999) + 1;
      gifts.push(row(String(i), { amount }));
      expected += BigInt(amount);
    }
    const total = visibleTotal(gifts);
    assert.equal(BigInt(total), expected);
    assert.ok(Number.isSafeInteger(total));
  });

  it("counts a missing or broken amount as 0 and rounds stray fractions to the won", () => {
    assert.equal(sumWon([{ a: 0.1 }, { a: 0.2 }, { a: null }, { a: "x" }, { a: 1000 }], (r) => r.a), 1000);
    assert.equal(wonOf(12.5), 13);
    assert.equal(wonOf("3000"), 3000);
    assert.equal(wonOf(Number.NaN), 0);
  });
});

describe("month cards", () => {
  const now = new Date(2026, 4, 20, 10, 0); // 20 May 2026, local
  const rows = [
    row("1", { transaction_date: "2026-05-01", purpose: "십일조", amount: 300_000 }),
    row("2", { transaction_date: "2026-05-31", purpose: "건축헌금", amount: 200_000, status: "pending" }),
    row("3", { transaction_date: "2026-05-10", purpose: "", amount: 100_000 }),
    row("4", { transaction_date: "2026-04-30", purpose: "십일조", amount: 999_999 }),
    row("5", { transaction_date: "2025-05-10", purpose: "십일조", amount: 999_999 }),
    row("6", { transaction_date: "not a date", purpose: "십일조", amount: 999_999 }),
    row("7", { transaction_date: "2026-05-11", purpose: "감사헌금", amount: null }),
  ];

  it("counts this month's rows of every status", () => {
    const cards = monthCards(rows, now);
    assert.equal(cards.month, 5);
    assert.equal(cards.total, 600_000);
    assert.equal(cards.tithe, 300_000);
    assert.equal(cards.building, 200_000);
    assert.deepEqual(
      cards.donut.map((s) => [s.kind, s.amount, s.percent]),
      [["십일조", 300_000, 50], ["건축헌금", 200_000, 33], ["기타", 100_000, 17], ["감사헌금", 0, 0]],
    );
  });

  it("draws the ring clockwise from the top and nothing for a zero total", () => {
    const arcs = donutArcs(
      [{ kind: "a", amount: 1, percent: 25 }, { kind: "b", amount: 3, percent: 75 }],
      4,
    );
    const c = 2 * Math.PI * 38;
    assert.equal(arcs[0].dashOffset, -0);
    assert.ok(Math.abs(arcs[1].dashOffset + c / 4) < 1e-9);
    assert.deepEqual(donutArcs([], 0), []);
  });
});

describe("donation form", () => {
  const now = new Date(2026, 4, 20);
  it("starts with the tithe, cash and today", () => {
    assert.deepEqual(emptyDonationForm(now), {
      amount: "",
      purpose: "십일조",
      payment_method: "현금",
      transaction_date: "2026-05-20",
      donorId: null,
      anonymous: false,
    });
  });

  const base: DonationForm = { ...emptyDonationForm(now), donorId: "p1", amount: "50000" };
  const cases: Array<[string, Partial<DonationForm>, string | null]> = [
    ["no donor", { donorId: null }, "헌금자를 목록에서 선택하거나 '무기명'을 눌러 주세요."],
    ["amount 0", { amount: "0" }, "금액을 1원 이상으로 입력해 주세요."],
    ["empty amount", { amount: "" }, "금액을 1원 이상으로 입력해 주세요."],
    ["negative", { amount: "-5" }, "금액을 1원 이상으로 입력해 주세요."],
    ["valid", {}, null],
    ["anonymous without donor", { donorId: null, anonymous: true }, null],
  ];
  for (const [name, over, message] of cases) {
    it(name, () => assert.equal(checkDonationForm({ ...base, ...over }).error, message));
  }

  it("saves an anonymous gift without a person", () => {
    const { fields } = checkDonationForm({ ...base, anonymous: true });
    assert.equal(fields?.person_id, null);
    assert.equal(fields?.amount, 50000);
  });

  it("fills the form from a row", () => {
    const form = donationFormFromRow(row("x", { person_id: null, purpose: "", payment_method: null, transaction_date: "2026-05-03T00:00:00Z" }));
    assert.deepEqual(form, {
      amount: "10000",
      purpose: "십일조",
      payment_method: "현금",
      transaction_date: "2026-05-03",
      donorId: null,
      anonymous: true,
    });
  });

  it("treats a completion answer that is not completed as a failure", () => {
    assert.equal(completionFailure({ data: { status: " COMPLETED" }, error: null }), null);
    assert.equal(completionFailure({ data: { status: "pending" }, error: null }), "처리 완료 저장에 실패했습니다.");
    assert.equal(completionFailure({ data: null, error: null }), "처리 완료 저장에 실패했습니다.");
    assert.equal(completionFailure({ data: null, error: "잠김" }), "처리 완료 저장에 실패했습니다: 잠김");
  });
});

describe("donor picker", () => {
  const people: PickerMember[] = [
    { id: "1", name: "김 하나", phone: "010-1234-5678" },
    { id: "2", name: "박하나", phone: "010-9999-1234" },
    { id: "3", name: "김하나", phone: null },
    { id: "4", name: "가나다", phone: "010-0000-1234" },
    { id: "5", name: "김하나", phone: "010-5555-0000", church_title: "권사", small_group: "3구역", birth_date: "1960-02-01" },
  ];

  it("matches names with blanks removed, exact names first", () => {
    assert.deepEqual(
      matchDonors(people, "김하 나").map((p) => p.id),
      ["1", "3", "5"],
    );
    assert.deepEqual(
      matchDonors(people, "하나").map((p) => p.id),
      ["1", "3", "5", "2"],
    );
  });

  it("matches phones from four digits on", () => {
    assert.deepEqual(matchDonors(people, "1234").map((p) => p.id).sort(), ["1", "2", "4"]);
    assert.deepEqual(matchDonors(people, "123"), []);
    assert.deepEqual(matchDonors(people, "   "), []);
  });

  it("keeps at most eight", () => {
    const many = Array.from({ length: 12 }, (_, i) => ({ id: String(i), name: `이${i}` }));
    assert.equal(matchDonors(many, "이").length, 8);
  });

  it("describes a member", () => {
    assert.equal(donorDescription(people[4]), "권사 · 3구역 · 1960년생 · …0000");
    assert.equal(donorDescription({ id: "x", name: "x", role: "집사", is_deceased: 1, status: "전출" }), "집사 · 별세");
    assert.equal(donorDescription({ id: "x", name: "x", status: "전출(2020)" }), "전출(2020)");
    assert.equal(donorDescription({ id: "x", name: "x", status: "active" }), "");
  });

  it("counts namesakes and tells the picker state", () => {
    assert.equal(sameNameCount(people, "김하나"), 2);
    assert.equal(donorPickerState(people, "5", false).kind, "chosen");
    assert.equal(donorPickerState(people, "zz", false).kind, "searching");
    assert.equal(donorPickerState(people, null, true).kind, "anonymous");
  });
});
