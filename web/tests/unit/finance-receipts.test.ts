import assert from "node:assert/strict";
import { describe, it } from "node:test";

import {
  type ReceiptDonation,
  type ReceiptEvent,
  type ReceiptEventType,
  annualDonors,
  annualSummaryFileName,
  annualSummarySheet,
  churchForReceipt,
  issuedAmountLine,
  memberReceipt,
  receiptAction,
  receiptEventRefusal,
  receiptEventRequest,
  receiptPrintFields,
  receiptStatusLine,
  receiptSummary,
  receiptSumsOfRows,
  receiptWriteMessage,
} from "../../lib/finance/receipts";
import { safeFileNamePart } from "../../lib/spreadsheet/file-name";

const member = { id: "p1", name: "김하나" };

function gift(amount: unknown, over: Partial<ReceiptDonation> = {}): ReceiptDonation {
  return { person_id: "p1", person_name: "김하나", amount, purpose: "십일조", status: "completed", ...over };
}

/**
 * A tiny ledger that appends only what the guarded insert would accept,
 * newest first, as the data service answers it.
 */
function ledger() {
  const events: ReceiptEvent[] = [];
  let n = 0;
  return {
    events,
    append(type: ReceiptEventType, donations: ReceiptDonation[]): string | null {
      const r = memberReceipt(receiptSumsOfRows(donations), events, member);
      const request = receiptEventRequest(type, r, member, 2026);
      const latest = events.find((e) => e.person_id === member.id && e.event_type !== "PRINT_OPENED") ?? null;
      const refusal = receiptEventRefusal(type, latest, request.previousEventId ?? null);
      if (refusal) return refusal;
      assert.equal(JSON.stringify(request).includes("resident"), false);
      events.unshift({
        id: `e${++n}`,
        person_id: request.personId,
        person_name: request.personName,
        donation_year: request.donationYear,
        donation_total: request.donationTotal,
        event_type: type,
        previous_event_id: request.previousEventId ?? null,
        created_at: `2026-12-0${n}T10:00:00Z`,
      });
      return null;
    },
  };
}

describe("receipt ledger sequence", () => {
  it("issues, keeps the issued amount, cancels and reissues at the current total", () => {
    const book = ledger();
    const gifts = [gift(500_000), gift(70_000, { status: "pending" }), gift(9, { person_id: null })];
    assert.equal(memberReceipt(receiptSumsOfRows(gifts), book.events, member).state, "none");
    assert.equal(book.append("PRINT_OPENED", gifts), null);
    assert.equal(memberReceipt(receiptSumsOfRows(gifts), book.events, member).state, "none");

    assert.equal(book.append("ISSUED", gifts), null);
    gifts.push(gift(100_000));
    let r = memberReceipt(receiptSumsOfRows(gifts), book.events, member);
    assert.deepEqual([r.state, r.amount, r.yearTotal], ["issued", 500_000, 600_000]);
    assert.equal(issuedAmountLine(r), "발급 당시 500,000원 · 현재 합계와 다르면 취소 후 재발급해 주세요.");

    assert.equal(book.append("CANCELLED", gifts), null);
    r = memberReceipt(receiptSumsOfRows(gifts), book.events, member);
    assert.deepEqual([r.state, r.amount], ["cancelled", 600_000]);
    assert.equal(book.events[0].donation_total, 500_000);
    assert.equal(book.events[0].previous_event_id, "e2");

    assert.equal(book.append("REISSUED", gifts), null);
    r = memberReceipt(receiptSumsOfRows(gifts), book.events, member);
    assert.deepEqual([r.state, r.amount], ["issued", 600_000]);
    assert.deepEqual(book.events.map((e) => e.event_type), ["REISSUED", "CANCELLED", "ISSUED", "PRINT_OPENED"]);
  });

  it("refuses a second issue, a cancel without an issue and a reissue without a cancel", () => {
    const refused = "최신 영수증 상태가 달라 사건을 기록하지 않았습니다";
    const book = ledger();
    const gifts = [gift(1000)];
    assert.equal(book.append("CANCELLED", gifts), refused);
    assert.equal(book.append("REISSUED", gifts), refused);
    assert.equal(book.append("ISSUED", gifts), null);
    assert.equal(book.append("ISSUED", gifts), refused);
    assert.equal(book.append("REISSUED", gifts), refused);
    assert.equal(book.append("CANCELLED", gifts), null);
    assert.equal(book.append("CANCELLED", gifts), refused);
    assert.equal(book.append("ISSUED", gifts), refused);
    // A cancel naming a stale event is refused too.
    const issued = { ...book.events[0], id: "x", event_type: "ISSUED" };
    assert.equal(receiptEventRefusal("CANCELLED", issued, "other"), refused);
  });

  it("offers one action by state, with its enabling rule", () => {
    const pendingOnly = memberReceipt(receiptSumsOfRows([gift(5000, { status: "pending" })]), [], member);
    assert.deepEqual(receiptAction(pendingOnly, true), { type: "ISSUED", label: "발급 완료 확인", enabled: false });
    assert.equal(pendingOnly.yearTotal, 0);
    assert.equal(receiptStatusLine(pendingOnly, { loadError: false, loading: false, yearLoaded: true }), "발급 상태: 미발급 · 인쇄 열기는 발급 완료로 기록되지 않습니다.");
    assert.match(receiptStatusLine(pendingOnly, { loadError: true, loading: false, yearLoaded: true }), /확인할 수 없음/);
    assert.match(receiptStatusLine(pendingOnly, { loadError: false, loading: false, yearLoaded: false }), /조회 중/);
  });

  it("words the write results", () => {
    assert.equal(receiptWriteMessage({ data: { readbackVerified: true }, error: null }), "기록을 저장했습니다.");
    assert.match(receiptWriteMessage({ data: { readbackVerified: false }, error: null }), /재조회에 실패/);
    assert.equal(receiptWriteMessage({ data: null, error: null }), "기록 저장에 실패했습니다.");
    assert.equal(receiptWriteMessage({ data: null, error: "거부" }), "거부");
  });
});

describe("summary, print and export", () => {
  const events: ReceiptEvent[] = [
    { id: "3", person_id: "b", person_name: "이둘", donation_year: 2026, donation_total: 1, event_type: "CANCELLED", previous_event_id: "2", created_at: "" },
    { id: "4", person_id: "a", person_name: "김하나", donation_year: 2026, donation_total: 1, event_type: "PRINT_OPENED", previous_event_id: null, created_at: "" },
    { id: "1", person_id: "a", person_name: "김하나", donation_year: 2026, donation_total: 1, event_type: "ISSUED", previous_event_id: null, created_at: "" },
  ];
  const donations: ReceiptDonation[] = [
    gift(300, { person_id: "a", person_name: "김하나", purpose: "감사헌금" }),
    gift(100, { person_id: "a", person_name: "김하나", purpose: "" }),
    gift(200, { person_id: "a", person_name: "김하나", purpose: "감사헌금" }),
    gift(500, { person_id: "b", person_name: "이둘" }),
    gift(400, { person_id: "c", person_name: null, person_phone: "010-1" }),
    gift(999, { person_id: null }),
    gift(999, { person_id: "d", status: "Completed" }),
    gift(0, { person_id: "e" }),
  ];

  it("counts donors, issues, the not-issued and those awaiting a matching receipt", () => {
    // a: issued at 1 won against 600 now (awaiting a reissue); b: cancelled; c: never issued.
    assert.deepEqual(receiptSummary(receiptSumsOfRows(donations), events), { donors: 3, total: 1500, average: 500, issued: 1, notIssued: 2, awaiting: 3 });
    const current = events.map((e) => (e.id === "1" ? { ...e, donation_total: 600 } : e));
    assert.deepEqual(receiptSummary(receiptSumsOfRows(donations), current), { donors: 3, total: 1500, average: 500, issued: 1, notIssued: 2, awaiting: 2 });
    // An issue of a member without counted gifts now is issued but not a donor.
    const gone = [...current, { ...events[2], id: "9", person_id: "z" }];
    assert.deepEqual(receiptSummary(receiptSumsOfRows(donations), gone), { donors: 3, total: 1500, average: 500, issued: 2, notIssued: 2, awaiting: 2 });
    assert.deepEqual(receiptSummary([], []), { donors: 0, total: 0, average: 0, issued: 0, notIssued: 0, awaiting: 0 });
  });

  it("groups the annual summary by donor in Korean order", () => {
    const donors = annualDonors(receiptSumsOfRows(donations));
    assert.deepEqual(donors.map((d) => [d.name, d.count, d.total]), [
      ["(이름 없음)", 1, 400],
      ["김하나", 3, 600],
      ["이둘", 1, 500],
    ]);
    const church = churchForReceipt({ church_name: " 새빛/교회 ", unique_number: "", pastor_name: "박목사", church_address: "서울" });
    const sheet = annualSummarySheet(2026, church, donors);
    assert.equal(sheet.sheetName, "2026년 합산명세");
    assert.deepEqual(sheet.rows[2], ["단체명", "새빛/교회", "", "고유번호", ""]);
    assert.deepEqual(sheet.rows[10], [2, "김하나", "", "", "41", "2026-01-01 ~ 2026-12-31", 3, 600, "감사헌금 500, 기타헌금 100"]);
    assert.deepEqual(sheet.rows.at(-1), ["합계", "", "", "", "", "", 5, 1500, ""]);
    assert.deepEqual([sheet.memberCount, sheet.totalAmount], [3, 1500]);
  });

  it("makes the church name a safe file-name part", () => {
    const cases: Array<[string, string]> = [
      ["새빛교회", "새빛교회"],
      ["../../etc/passwd", "etc passwd"],
      ["..숨김", "숨김"],
      ["a\\b\u0000c", "a b c"],
      ["   ", "교회"],
      ["...", "교회"],
    ];
    for (const [name, part] of cases) assert.equal(safeFileNamePart(name, "교회"), part, name);
    assert.equal(annualSummaryFileName("새빛/교회", 2026), "새빛 교회_2026년_기부금합산명세.xlsx");
  });

  it("fills the printed form; the resident number stays in memory only", () => {
    const r = memberReceipt(receiptSumsOfRows([gift(1_234_000)]), [], member);
    const fields = receiptPrintFields({
      receipt: r,
      residentNumber: "800101-1234567",
      address: "서울",
      church: churchForReceipt(null),
      year: 2026,
      now: new Date(2026, 0, 5),
    });
    assert.deepEqual(
      [fields.donorName, fields.amountText, fields.periodFrom, fields.periodTo, fields.issueDate, fields.church.name],
      ["김하나", "1,234,000 원", "2026년 1월 1일 ~", "2026년 12월 31일", "2026년 1월 5일", "우리교회"],
    );
    const request = receiptEventRequest("PRINT_OPENED", r, member, 2026);
    assert.equal(JSON.stringify(request).includes("800101"), false);
  });
});

describe("annual summary workbook", () => {
  it("writes counts and amounts as number cells under the year's sheet name", async () => {
    const XLSX = await import("@e965/xlsx");
    const { writeWorkbook } = await import("../../lib/spreadsheet/write");
    const donors = annualDonors(receiptSumsOfRows([gift(1500, { person_id: "a", person_name: "김하나" }), gift(500, { person_id: "a", person_name: "김하나" })]));
    const sheet = annualSummarySheet(2026, churchForReceipt(null), donors);
    const bytes = writeWorkbook(XLSX, [{ name: sheet.sheetName, rows: sheet.rows, widths: sheet.widths }]);
    const book = XLSX.read(bytes, { type: "array", cellStyles: true });
    assert.deepEqual(book.SheetNames, ["2026년 합산명세"]);
    const ws = book.Sheets["2026년 합산명세"];
    assert.deepEqual([ws["G10"].t, ws["G10"].v, ws["H10"].t, ws["H10"].v], ["n", 2, "n", 2000]);
    assert.equal(ws["D10"]?.v ?? "", "");
    assert.deepEqual(ws["!cols"]?.map((c) => Math.round(c.wch ?? 0)), [6, 12, 16, 16, 12, 24, 8, 16, 40]);
  });

  it("keeps member and church text as text cells: no formula, no number, no date", async () => {
    const XLSX = await import("@e965/xlsx");
    const { writeWorkbook } = await import("../../lib/spreadsheet/write");
    const donors = annualDonors(receiptSumsOfRows([gift(1000, { person_id: "a", person_name: "=HYPERLINK(\"http://x\")", person_phone: "01012345678", purpose: "2026-01-01" })]));
    const sheet = annualSummarySheet(2026, churchForReceipt({ church_name: "+1", unique_number: "0012" }), donors);
    const bytes = writeWorkbook(XLSX, [{ name: sheet.sheetName, rows: sheet.rows, widths: sheet.widths }]);
    const ws = XLSX.read(bytes, { type: "array", cellFormula: true }).Sheets["2026년 합산명세"];
    for (const [ref, text] of [["B10", '=HYPERLINK("http://x")'], ["C10", "01012345678"], ["E10", "41"], ["I10", "2026-01-01 1,000"], ["B3", "+1"], ["E3", "0012"]]) {
      assert.deepEqual([ws[ref].t, ws[ref].v, ws[ref].f], ["s", text, undefined], ref);
    }
  });
});
