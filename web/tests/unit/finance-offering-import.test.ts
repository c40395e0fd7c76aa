import assert from "node:assert/strict";
import { describe, it } from "node:test";

import * as XLSX from "@e965/xlsx";

import {
  type ImportRow,
  anonymizeUnmatched,
  buildImportRecords,
  candidateLabel,
  chooseMatch,
  importFailureText,
  invalidLineCount,
  linesFromMapper,
  matchImportRows,
  needsFallbackDate,
  parseExpenseForm,
  parseIncomeForm,
  readyToImport,
  recognizeOfferingWorkbook,
  reviewCounts,
} from "../../lib/finance/offering-import";
import { OFFERING_TEMPLATE_FILE_NAME, TEMPLATE_EXAMPLE_COUNT, buildOfferingTemplate } from "../../lib/finance/offering-template";
import { readWorkbookRows } from "../../lib/spreadsheet/read-core";

type Aoa = Array<Array<string | number>>;

/** Writes the sheets as an .xlsx file and reads it back as the import would. */
function roundTrip(sheets: Array<[string, Aoa]>) {
  const book = XLSX.utils.book_new();
  for (const [name, rows] of sheets) XLSX.utils.book_append_sheet(book, XLSX.utils.aoa_to_sheet(rows), name);
  const bytes = XLSX.write(book, { type: "array", bookType: "xlsx" }) as ArrayBuffer;
  const answer = readWorkbookRows(XLSX, bytes);
  assert.ok(answer.data, answer.error ?? "");
  return answer.data;
}

function brief(rows: ImportRow[]) {
  return rows.map((r) => [r.id, r.originalRow, r.date, r.name, r.purpose, r.amount]);
}

describe("income resolution form", () => {
  const income: Aoa = [
    ["2026년 5월 3일 수입결의서"],
    [],
    ["십일조", "", "*감사헌금", "", "기타헌금", ""],
    ["김하나[1구역]", "100,000", "이둘", "30000", "*구역헌금", ""],
    ["박셋", "50,000", "감사헌금", "", "최넷", "7000"],
    ["", "", "정다섯", "abc", "강여섯", "8000"],
    ["소 계", "150,000", "", "", "", ""],
    ["뒤에 있는 줄", "1", "", "", "", ""],
  ];
  const seasonal: Aoa = [["2026 부활절 감사 헌금"], ["이름", "금액"], ["조일곱", "20,000", "윤여덟", "10,000"], ["합계", "30,000", "이름", "1"]];

  it("reads column pairs, sub-headings, asterisk headers and stops at the subtotal; seasonal lines follow", () => {
    const book = roundTrip([["5월 수입결의서", income], ["절기헌금", seasonal], ["지출결의서", [["부서"]]]]);
    const result = recognizeOfferingWorkbook(book);
    assert.equal(result.kind, "lines");
    if (result.kind !== "lines") return;
    assert.equal(result.form, "income");
    assert.deepEqual(brief(result.donations), [
      ["ir-1", 4, "2026-05-03", "김하나", "십일조", 100000],
      ["ir-2", 4, "2026-05-03", "이둘", "감사헌금", 30000],
      ["ir-3", 5, "2026-05-03", "박셋", "십일조", 50000],
      ["ir-4", 5, "2026-05-03", "최넷", "구역헌금", 7000],
      ["ir-5", 6, "2026-05-03", "정다섯", "감사헌금", Number.NaN],
      ["ir-6", 6, "2026-05-03", "강여섯", "구역헌금", 8000],
      ["seasonal-7", 3, "", "조일곱", "부활절헌금", 20000],
      ["seasonal-8", 3, "", "윤여덟", "부활절헌금", 10000],
    ]);
    // Seasonal lines have no date: the fallback date is asked for, and
    // without it saving stays blocked.
    assert.equal(needsFallbackDate(result.donations, result.expenses), true);
    const valid = result.donations.filter((d) => Number.isFinite(d.amount)).map((d) => ({ ...d, status: "valid" as const }));
    assert.equal(invalidLineCount(valid, [], ""), 2);
    assert.equal(invalidLineCount(valid, [], "2026-04-05"), 0);
  });

  it("takes a written date cell from the year 2000 on and stops at 합 계", () => {
    const rows = [["일자", "2026/05/04"], ["주일헌금", ""], ["김하나", "1000"], ["합 계", "1000"], ["이둘", "5"]];
    assert.deepEqual(brief(parseIncomeForm(rows)), [["ir-1", 3, "2026-05-04", "김하나", "주일헌금", 1000]]);
    assert.equal(parseIncomeForm([["1999-01-01"], ["십일조"], ["김하나", "1"]])[0].date, "");
  });

  it("opens no column for an asterisk header alone in its row", () => {
    assert.deepEqual(parseIncomeForm([["*감사헌금", ""], ["김하나", "1000"]]), []);
  });
});

describe("expense resolution form", () => {
  it("reads departments, items and descriptions until the total", () => {
    const rows = [
      ["지출결의서 2026년 5월 3일"],
      ["부 서", "항목", "", "적요", "금 액"],
      ["관리부", "소모품비", "", "전구", "12,000"],
      ["", "", "", "", ""],
      ["서무부", "도서비", "", "주석", "30000"],
      ["합계", "", "", "", "42,000"],
      ["교육부", "교육비", "", "x", "1"],
    ];
    assert.deepEqual(parseExpenseForm(rows), [
      { id: "exp-1", date: "2026-05-03", category: "관리부", sub_category: "소모품비", description: "전구", amount: 12000 },
      { id: "exp-2", date: "2026-05-03", category: "서무부", sub_category: "도서비", description: "주석", amount: 30000 },
    ]);
  });

  it("answers no lines without an amount column", () => {
    assert.deepEqual(parseExpenseForm([["부서", "항목", "내용"], ["관리부", "수리비", "문"]]), []);
  });

  it("imports a workbook of an expense form alone once the mapper is passed", () => {
    const book = roundTrip([["기타", [["메모"], ["가"]]], ["지출결의서", [["부서", "금액"], ["관리부", "5000"]]]]);
    const result = recognizeOfferingWorkbook(book);
    assert.equal(result.kind, "mapper");
    assert.equal(result.kind === "mapper" && result.expenses.length, 1);
  });
});

describe("standard template", () => {
  it("is recognised with its eleven examples; the hint row is a format error", () => {
    const bytes = buildOfferingTemplate(XLSX);
    const answer = readWorkbookRows(XLSX, bytes);
    assert.ok(answer.data);
    assert.deepEqual(answer.data.sheetNames, ["헌금내역", "작성 안내"]);
    const result = recognizeOfferingWorkbook(answer.data);
    assert.equal(result.kind === "lines" && result.form, "template");
    if (result.kind !== "lines") return;
    assert.equal(result.donations.length, 1 + TEMPLATE_EXAMPLE_COUNT);
    assert.equal(TEMPLATE_EXAMPLE_COUNT, 11);
    assert.deepEqual([result.donations[0].id, result.donations[0].status, result.donations[0].errorMessage], [
      "row-1",
      "error",
      "일자 형식이 올바르지 않습니다 (YYYY-MM-DD 권장).",
    ]);
    const second = result.donations[1];
    assert.deepEqual([second.id, second.originalRow, second.date, second.phone, second.purpose, second.amount, second.status], [
      "row-2",
      3,
      "2026-05-04",
      "01012345678",
      "십일조",
      500000,
      "pending",
    ]);
    assert.equal(OFFERING_TEMPLATE_FILE_NAME, "라수_헌금내역_표준템플릿.xlsx");
  });

  it("fills a missing name and kind, and lets a date error replace an amount error", () => {
    const book = roundTrip([
      [
        "Sheet1",
        [
          ["일자", "성명", "연락처", "헌금종류", "금액"],
          ["2026-05-04", "", "", "", "1,000"],
          ["", "김하나", "", "", "x"],
          ["2026-05-04", "이둘", "", "", ""],
          ["", "", "", "", ""],
        ],
      ],
    ]);
    const result = recognizeOfferingWorkbook(book);
    assert.ok(result.kind === "lines");
    assert.deepEqual(
      result.donations.map((d) => [d.name, d.purpose, d.status, d.errorMessage]),
      [
        ["익명", "주일헌금", "pending", ""],
        ["김하나", "주일헌금", "error", "일자가 없습니다."],
        ["이둘", "주일헌금", "error", "금액 형식이 올바르지 않습니다."],
      ],
    );
  });
});

describe("other workbooks", () => {
  it("reads a sheet that names offering kinds as an income form", () => {
    const book = roundTrip([["5월", [["교회 헌금 명단"], ["감사헌금", "", "선교헌금", ""], ["김하나", "1,000", "이둘", "2,000"]]]]);
    const result = recognizeOfferingWorkbook(book);
    assert.ok(result.kind === "lines");
    assert.equal(result.form, "kind-named");
    assert.deepEqual(brief(result.donations), [
      ["ir-1", 3, "", "김하나", "감사헌금", 1000],
      ["ir-2", 3, "", "이둘", "선교헌금", 2000],
    ]);
  });

  it("hands an unknown layout to the mapper", () => {
    const book = roundTrip([["명단", [["이름", "돈"], ["김하나", "1000"]]]]);
    assert.deepEqual(recognizeOfferingWorkbook(book), { kind: "mapper", expenses: [] });
  });

  it("alerts on a first sheet without data and on a form without lines", () => {
    assert.deepEqual(recognizeOfferingWorkbook(roundTrip([["빈", [["제목만"]]]])), { kind: "alert", message: "데이터가 없습니다." });
    assert.deepEqual(recognizeOfferingWorkbook(roundTrip([["수입결의서", [["제목"], ["내용 없음"]]]])), {
      kind: "alert",
      message: "파싱된 데이터가 없습니다.",
    });
  });

  it("numbers mapper lines from 0", () => {
    const [line] = linesFromMapper([{ date: "2026-05-03", name: "김하나", phone: "", purpose: "십일조", amount: 5 }]);
    assert.deepEqual([line.id, line.originalRow, line.status], ["manual-0", 1, "pending"]);
  });
});

describe("matching and saving", () => {
  const members = [
    { id: "a", name: "김하나", phone: "010-1234-5678", department: "청년부" },
    { id: "b", name: "김하나", phone: null },
    { id: "c", name: "이둘", phone: "010 2345 6789" },
  ];
  const line = (over: Partial<ImportRow>): ImportRow => ({
    id: "x",
    originalRow: 1,
    date: "2026-05-03",
    name: "김하나",
    phone: "",
    purpose: "십일조",
    amount: 1000,
    status: "pending",
    errorMessage: "",
    ...over,
  });

  it("matches by exact name and full phone; four digits never confirm", () => {
    const out = matchImportRows(
      [
        line({ id: "1", phone: "01012345678" }),
        line({ id: "2", phone: "5678" }),
        line({ id: "3", name: "이둘", phone: "" }),
        line({ id: "4", name: "이둘", phone: "010-2345-6789" }),
        line({ id: "5", name: "박셋" }),
        line({ id: "6", status: "error", errorMessage: "일자가 없습니다." }),
      ],
      members,
    );
    assert.deepEqual(out.map((r) => [r.id, r.status, r.matchedPersonId ?? null]), [
      ["1", "valid", "a"],
      ["2", "ambiguous", null],
      ["3", "ambiguous", null],
      ["4", "valid", "c"],
      ["5", "missing", null],
      ["6", "error", null],
    ]);
    assert.equal(out[1].possibleMatches?.length, 2);
    assert.equal(candidateLabel(members[0]), "김하나 (010-1234-5678, 청년부)");
    assert.equal(candidateLabel(members[1]), "김하나 (연락처없음, 소속없음)");
    assert.deepEqual(reviewCounts(out), { valid: 2, ambiguous: 2, unmatched: 2 });
    const resolved = anonymizeUnmatched(out.map((r) => (r.status === "ambiguous" ? chooseMatch(r, "b") : r)));
    assert.equal(readyToImport(resolved, []), true);
    assert.equal(resolved[5].errorMessage, "익명 헌금으로 처리됨");
  });

  it("builds the records in order and refuses invalid lines and identical records", () => {
    const ok = buildImportRecords(
      [line({ status: "valid", matchedPersonId: "a" }), line({ status: "valid", date: "", purpose: "" })],
      [{ id: "exp-1", date: "2026-05-03", category: "관리부", sub_category: "", description: "", amount: 500 }],
      "2026-05-10",
    );
    assert.ok(ok.data);
    assert.deepEqual(Object.keys(ok.data.donations[0]), ["amount", "purpose", "transaction_date", "payment_method", "currency", "status", "person_id"]);
    assert.deepEqual(ok.data.donations[1], {
      amount: 1000,
      purpose: "주일헌금",
      transaction_date: "2026-05-10",
      payment_method: "현금",
      currency: "KRW",
      status: "completed",
    });
    assert.deepEqual(Object.keys(ok.data.expenses[0]), ["category", "sub_category", "description", "amount", "vendor", "payment_method", "payment_date", "status"]);
    assert.equal(
      buildImportRecords([line({ status: "valid" }), line({ status: "valid", id: "y" })], [], "").error,
      "파일 안에 내용이 같은 거래가 있습니다. 중복 여부를 확인하고 원본을 수정해 주세요.",
    );
    assert.equal(
      buildImportRecords([line({ status: "valid", amount: 0 })], [], "").error,
      "날짜가 없거나 잘못된 날짜·금액이 있습니다. 원본 파일에서 수정 후 다시 불러와 주세요.",
    );
  });
});

describe("workbooks with an expense form", () => {
  it("an income form without donation lines leaves the expense lines to save on their own", () => {
    const book = roundTrip([
      ["5월 수입결의서", [["2026년 5월 3일"], ["십일조", ""], ["소계", ""]]],
      ["5월 지출결의서", [["지출결의서 2026년 5월 3일"], ["부서", "항목", "", "내용", "금액"], ["음악부", "찬양대운영비", "", "악보", "45,000"]]],
    ]);
    const result = recognizeOfferingWorkbook(book);
    assert.ok(result.kind === "lines");
    assert.equal(result.form, "expense-only");
    assert.deepEqual(result.expenses, [
      { id: "exp-1", date: "2026-05-03", category: "음악부", sub_category: "찬양대운영비", description: "악보", amount: 45000 },
    ]);
    assert.equal(readyToImport(result.donations, result.expenses), true);
  });
});

describe("failures of the atomic import in the user's words", () => {
  const d = (over: Partial<ImportRow>): ImportRow => ({
    id: "ir-1",
    originalRow: 7,
    date: "",
    name: "김하나",
    phone: "",
    purpose: "십일조",
    amount: 12000,
    status: "valid",
    errorMessage: "",
    ...over,
  });
  const donations = [d({}), d({ id: "ir-2", originalRow: 8, name: "이둘", date: "2026-05-10", purpose: "" })];
  const expenses = [{ id: "exp-1", date: "2026-05-10", category: "관리부", sub_category: "", description: "", amount: 3000 }];
  const CASES: Array<[string, string]> = [
    ["duplicate-donation-line 0", "7행 김하나님의 2026-05-03 십일조 12,000원이 이미 저장된 헌금과 같습니다. 아무것도 저장하지 않았습니다."],
    ["duplicate-donation-line 1", "8행 이둘님의 2026-05-10 주일헌금 12,000원이 이미 저장된 헌금과 같습니다. 아무것도 저장하지 않았습니다."],
    ["duplicate-expense-line 0", "지출 관리부 2026-05-10 3,000원(내용 없음)이 이미 저장된 지출과 같습니다. 아무것도 저장하지 않았습니다."],
    // A line past the request's, or any other failure: passed on as it is.
    ["duplicate-donation-line 2", "duplicate-donation-line 2"],
    ["duplicate-expense-line 1", "duplicate-expense-line 1"],
    ["SQLite write statement 1 failed", "SQLite write statement 1 failed"],
    ["database is locked", "database is locked"],
  ];
  for (const [error, expected] of CASES) {
    it(error, () => assert.equal(importFailureText(error, donations, expenses, "2026-05-03"), expected));
  }
});
