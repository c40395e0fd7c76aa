import assert from "node:assert/strict";
import { describe, it } from "node:test";

import {
  type ColumnRole,
  PREVIEW_NOTE,
  applyButtonLabel,
  applyColumnMapping,
  columnLetter,
  detectColumnRoles,
  guessColumnRole,
  mapperIndicators,
  mapperPreview,
  mappingFromDetection,
  setColumnRole,
} from "../../lib/finance/column-mapper";

function roles(rows: string[][], headerRow = 0): Array<ColumnRole | null> {
  return detectColumnRoles(rows, headerRow).map((d) => d.role);
}

const names = ["김하나", "이둘", "박셋", "최넷", "정다섯", "강여섯", "조일곱", "윤여덟", "장아홉", "임열"];
const mobiles = ["010-1234-5678", "010-2345-6789", "011-345-6789", "010-4567-8901", "016-567-8901"];

describe("column role guesses", () => {
  it("guesses a plain sheet: name, phone, date, kind, amount", () => {
    const rows = [
      ["성명", "연락처", "일자", "헌금종류", "금액"],
      ...names.slice(0, 5).map((n, i) => [n, mobiles[i], `2026-05-0${i + 1}`, "십일조", `${(i + 1) * 10},000`]),
    ];
    assert.deepEqual(roles(rows), ["name", "phone", "date", "purpose", "amount"]);
  });

  it("guesses mobile numbers without hyphens as phone, never as amount", () => {
    const rows = [
      ["", "", ""],
      ...names.slice(0, 5).map((n, i) => [n, mobiles[i].replace(/-/g, ""), String((i + 1) * 10_000)]),
    ];
    assert.deepEqual(roles(rows), ["name", "phone", "amount"]);
  });

  it("takes the amount from the next column when the first numeric column is phones", () => {
    const rows = [["번호", "값", "값2"], ...mobiles.map((m, i) => [m.replace(/-/g, ""), String(1000 * (i + 1)), names[i]])];
    assert.deepEqual(roles(rows), ["phone", "amount", "name"]);
  });

  it("guesses mobile numbers with hyphens as phone", () => {
    assert.equal(guessColumnRole("", mobiles), "phone");
  });

  it("lets header words come before value shares", () => {
    assert.equal(guessColumnRole("합계", names), "amount");
    assert.equal(guessColumnRole("AMOUNT", ["x"]), "amount");
  });

  it("takes a name column at a share of 0.7", () => {
    const sample = [...names.slice(0, 7), "John Smith", "가", "12"];
    assert.equal(guessColumnRole("", sample), "name");
    assert.equal(guessColumnRole("", [...names.slice(0, 5), "a", "b", "c", "d", "e"]), null);
  });

  it("reads names with a trailing capital and bracketed notes", () => {
    assert.equal(guessColumnRole("", ["김하나A", "이둘[청년부]", "박셋B"]), "name");
  });

  it("maps only the first of two numeric columns", () => {
    const rows = [["a", "b"], ["1000", "2000"], ["3000", "4000"]];
    assert.deepEqual(roles(rows), ["amount", null]);
  });

  it("gives no role to an empty column and none to a sheet without data rows", () => {
    assert.deepEqual(roles([["이름", "메모", "금액"], ["김하나", "", "1000"]]), ["name", null, "amount"]);
    assert.deepEqual(roles([["이름", "금액"], ["", " "]]), []);
  });

  it("runs on the rows below a chosen header row", () => {
    const rows = [["2026년 헌금 명단"], [], ["이름", "금액"], ["김하나", "1,000"], ["이둘", "2,000"]];
    assert.deepEqual(roles(rows, 2), ["name", "amount"]);
  });

  it("samples the first 30 data rows only", () => {
    const rows = [["x"], ...Array.from({ length: 30 }, () => ["1000"]), ...Array.from({ length: 50 }, () => ["이름없음아님"])];
    assert.deepEqual(roles(rows), ["amount"]);
  });

  it("marks guessed columns as automatic", () => {
    const detected = detectColumnRoles([["이름", "금액"], ["김하나", "1000"]], 0);
    assert.deepEqual(mappingFromDetection(detected), { mapping: { 0: "name", 1: "amount" }, auto: { 0: "규칙", 1: "규칙" } });
  });
});

describe("hand mapping", () => {
  it("moves a role to the chosen column and ignores on the empty entry", () => {
    assert.deepEqual(setColumnRole({ 0: "name", 1: "amount" }, 2, "amount"), { 0: "name", 1: "ignore", 2: "amount" });
    assert.deepEqual(setColumnRole({ 0: "name", 1: "ignore" }, 2, "ignore"), { 0: "name", 1: "ignore", 2: "ignore" });
    assert.deepEqual(setColumnRole({ 0: "name" }, 0, ""), { 0: "ignore" });
  });

  it("enables applying only with a name and an amount column", () => {
    assert.deepEqual(mapperIndicators({ 0: "name" }), { name: "✓ 이름 열", amount: "✗ 금액 열", date: "날짜 열 없음 → 기본 날짜 사용", canApply: false });
    assert.equal(mapperIndicators({ 0: "name", 3: "amount", 1: "date" }).canApply, true);
    assert.equal(mapperIndicators({ 0: "name", 3: "amount", 1: "date" }).date, "✓ 날짜 열");
  });

  it("letters columns beyond Z", () => {
    assert.deepEqual([0, 25, 26, 27, 51, 52, 701, 702].map(columnLetter), ["A", "Z", "AA", "AB", "AZ", "BA", "ZZ", "AAA"]);
  });
});

describe("applying the mapping", () => {
  const rows = [
    ["이름", "금액", "날짜", "종류", "연락처"],
    ["김하나[청년]", "1,000원", "2026-05-03", "십일조헌금", "010-1234-5678"],
    ["이둘", "12.5", "", "", ""],
    ["박셋", "₩100", "2026-05-03", "", ""],
    ["최넷", "", "2026-05-03", "", ""],
    ["합 계", "5000", "", "", ""],
    ["소 계", "5000", "", "", ""],
    ["정다섯", "0", "", "", ""],
    ["강여섯", "700", "2026/5/4", " 감사헌금 ", ""],
    ["", "", "", "", ""],
    ["조일곱", "900", "31/02/2026", "", ""],
  ];
  const mapping = { 0: "name", 1: "amount", 2: "date", 3: "purpose", 4: "phone" } as const;

  it("turns rows into lines with their defaults and skips what cannot be read", () => {
    const lines = applyColumnMapping(rows, 0, mapping, { date: "2026-05-10", kind: "주일헌금" });
    assert.deepEqual(lines, [
      { date: "2026-05-03", name: "김하나", phone: "01012345678", purpose: "십일조헌금", amount: 1000 },
      { date: "2026-05-10", name: "이둘", phone: "", purpose: "주일헌금", amount: 12 },
      { date: "2026-05-10", name: "합 계", phone: "", purpose: "주일헌금", amount: 5000 },
      { date: "2026-05-04", name: "강여섯", phone: "", purpose: "감사헌금", amount: 700 },
      { date: "2026-05-10", name: "조일곱", phone: "", purpose: "주일헌금", amount: 900 },
    ]);
  });

  it("answers no lines without a name or amount column", () => {
    assert.deepEqual(applyColumnMapping(rows, 0, { 0: "name" }, { date: "2026-05-10", kind: "주일헌금" }), []);
  });
});

describe("the preview and the whole sheet", () => {
  // 2 title rows, the header on row 3, then 47 gifts.
  const sheet = [
    ["2026년 헌금 명단"],
    [""],
    ["이름", "금액", "비고"],
    ...Array.from({ length: 47 }, (_, i) => [`교인${i + 1}`, String(1000 * (i + 1))]),
  ];

  it("previews the header and the rows after it within the first 20, and applies every row", () => {
    const preview = mapperPreview(sheet, 2);
    assert.equal(preview.width, 3);
    assert.deepEqual(
      preview.rows.map((r) => [r.number, r.header]),
      Array.from({ length: 18 }, (_, i) => [i + 3, i === 0]),
    );
    assert.deepEqual(preview.rows.at(-1)?.cells, ["교인17", "17000"]);
    assert.equal(PREVIEW_NOTE, "미리보기: 최대 20행 표시 · 실제 파싱은 전체 데이터 대상");
    assert.equal(applyButtonLabel(sheet, 2), "매핑 적용 (47행 파싱)");
    const lines = applyColumnMapping(sheet, 2, { 0: "name", 1: "amount" }, { date: "2026-05-10", kind: "주일헌금" });
    assert.equal(lines.length, 47);
    assert.equal(lines.at(-1)?.name, "교인47");
  });

  it("previews a short sheet whole and a header below the 20th row alone", () => {
    assert.deepEqual(mapperPreview(sheet.slice(0, 5), 2).rows.map((r) => r.number), [3, 4, 5]);
    assert.deepEqual(mapperPreview(sheet, 19).rows.map((r) => r.number), [20]);
    assert.deepEqual(mapperPreview([], 0), { width: 0, rows: [] });
  });
});

describe("header words before value shares", () => {
  it("keeps a kind column headed 헌금종류 as the kind, though its values look like names", () => {
    const rows = [["이름", "헌금종류", "금액"], ["김하나", "십일조", "1000"], ["이둘", "감사헌금", "2000"]];
    assert.deepEqual(roles(rows), ["name", "purpose", "amount"]);
  });
});
