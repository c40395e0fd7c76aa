import assert from "node:assert/strict";
import { describe, it } from "node:test";

import * as XLSX from "@e965/xlsx";

import { PERSON_FIELDS } from "../../lib/data/person-fields";
import {
  certificateDate,
  certificateNumber,
  certificateRows,
  exportFileName,
  exportRowsStepwise,
  missingBaptismWarning,
  deceasedCertificateRefusal,
  monthlyBirthdayRows,
  shiftMonth,
  startMonth,
} from "../../lib/members/outputs";
import { runAtOnce } from "../../lib/slices";
import { writeWorkbook } from "../../lib/spreadsheet/write";

describe("member spreadsheet", () => {
  const members = [
    { name: "=HYPERLINK(\"http://x\",\"y\")", phone: "01012345678", gender: "F", birth_date_is_lunar: 0, notes: null },
    { name: "김둘", gender: "기타", birth_date_is_lunar: 1, birth_date: "1965-03-15", status: "등록" },
    { name: "이셋", gender: "M", birth_date_is_lunar: null },
  ];

  it("has the field labels as header and each field's stored text, the lunar flag in words", () => {
    const rows = runAtOnce(exportRowsStepwise(members));
    assert.deepEqual(rows[0], PERSON_FIELDS.map((f) => f.label));
    const col = (key: string) => PERSON_FIELDS.findIndex((f) => f.key === key);
    assert.deepEqual(
      rows.slice(1).map((r) => [r[col("gender")], r[col("birth_date_is_lunar")], r[col("notes")]]),
      [
        ["F", "양력", ""],
        ["기타", "음력", ""],
        ["M", "", ""],
      ],
    );
    assert.ok(rows.every((r) => r.length === PERSON_FIELDS.length && r.every((c) => typeof c === "string")));
  });

  it("reopens with every cell as text: no formula, the phone's leading 0 kept", () => {
    const bytes = writeWorkbook(XLSX, [{ name: "교인명부", rows: runAtOnce(exportRowsStepwise(members)) }]);
    const book = XLSX.read(bytes, { type: "array" });
    assert.deepEqual(book.SheetNames, ["교인명부"]);
    const sheet = book.Sheets["교인명부"];
    assert.equal(sheet.A2.t, "s");
    assert.equal(sheet.A2.f, undefined);
    assert.equal(sheet.A2.v, members[0].name);
    assert.equal(sheet.B2.v, "01012345678");
    const back = XLSX.utils.sheet_to_json<string[]>(sheet, { header: 1, defval: "" });
    assert.deepEqual(back, runAtOnce(exportRowsStepwise(members)));
  });

  it("is named with the suffix and the UTC date (the day before, between midnight and 09:00 in Korea)", () => {
    const cases: Array<[string, Date, string]> = [
      ["", new Date("2026-03-01T08:30:00+09:00"), "라수_교인명부_2026-02-28.xlsx"],
      ["_선택", new Date("2026-03-01T09:00:00+09:00"), "라수_교인명부_선택_2026-03-01.xlsx"],
    ];
    for (const [suffix, now, name] of cases) assert.equal(exportFileName(suffix, now), name);
  });

});


describe("certificates", () => {
  it("are numbered 001 to 012 in order from the church name's first two characters", () => {
    const numbers = Array.from({ length: 12 }, (_, i) => certificateNumber("새빛교회", 2026, i));
    assert.equal(numbers[0], "새빛-2026-CERT-001");
    assert.equal(numbers[11], "새빛-2026-CERT-012");
    assert.equal(certificateNumber("우리교회", 2026, 0), "우리-2026-CERT-001");
  });

  it("write dates in Korean from the stored calendar date, a dash when empty, other texts as stored", () => {
    const cases: Array<[string | null, string]> = [
      ["1965-03-15", "1965년 3월 15일"],
      ["2020-1-5", "2020년 1월 5일"],
      ["2020-01-05T00:00:00Z", "2020년 1월 5일"],
      ["", "-"],
      [null, "-"],
      ["1965년 봄", "1965년 봄"],
    ];
    for (const [value, text] of cases) assert.equal(certificateDate(value), text, String(value));
  });

  it("list 성도 without a title and the baptism row only for the baptism kind", () => {
    const p = { name: "김하나", birth_date: "1970-01-02", registration_date: "2020-05-01", address: "" };
    assert.deepEqual(certificateRows(p, "membership"), [
      { label: "성명", value: "김하나" },
      { label: "생년월일", value: "1970년 1월 2일" },
      { label: "직분", value: "성도" },
      { label: "등록일", value: "2020년 5월 1일" },
      { label: "주소", value: "-" },
    ]);
    assert.deepEqual(certificateRows({ ...p, role: "집사" }, "baptism")[2], { label: "직분", value: "집사" });
    assert.deepEqual(certificateRows(p, "baptism")[4], { label: "세례일", value: "-" });
  });

  it("name the members without a baptism date", () => {
    assert.equal(missingBaptismWarning([{ name: "가", baptism_date: "2000-01-01" }]), null);
    assert.equal(
      missingBaptismWarning([{ name: "가", baptism_date: " " }, { name: "나", baptism_date: "2000-01-01" }, { name: "다" }]),
      "세례일 미등록: 가, 다— 해당 교인은 세례일이 “-”로 표기됩니다.",
    );
  });

  it("are refused for a deceased member, by the mark or the status 별세", () => {
    const cases: Array<[string, Array<Record<string, unknown>>, string | null]> = [
      ["living members", [{ name: "가", is_deceased: 0, status: "출석" }, { name: "나", is_deceased: null }], null],
      ["the mark", [{ name: "가", is_deceased: 1 }, { name: "나" }], "가"],
      ["the mark as text", [{ name: "가", is_deceased: "1" }], "가"],
      ["the status", [{ name: "가" }, { name: "나", status: " 별세 " }], "나"],
      ["both kinds together", [{ name: "가", is_deceased: 1 }, { name: "나", status: "별세" }], "가, 나"],
    ];
    for (const [label, people, names] of cases) {
      const refusal = deceasedCertificateRefusal(people);
      assert.equal(
        refusal,
        names === null ? null : `별세한 교인에게는 증명서를 발급할 수 없습니다: ${names}. 선택에서 빼고 다시 시도해 주세요.`,
        label,
      );
    }
  });
});

describe("monthly birthday list", () => {
  it("starts on this or the next month and moves across years", () => {
    assert.deepEqual(startMonth("next", new Date(2026, 11, 20)), { year: 2027, month: 1 });
    assert.deepEqual(startMonth("this", new Date(2026, 11, 20)), { year: 2026, month: 12 });
    assert.deepEqual(shiftMonth({ year: 2027, month: 1 }, -1), { year: 2026, month: 12 });
    assert.deepEqual(shiftMonth({ year: 2026, month: 12 }, 1), { year: 2027, month: 1 });
  });

  it("lists the month's birthdays by solar date, lunar ones with the solar day after the arrow", () => {
    const rows = monthlyBirthdayRows(
      [
        { id: "1", name: "늦은", birth_date: "1980-06-30", role: "집사" },
        { id: "2", name: "음력", birth_date: "1960-05-05", birth_date_is_lunar: 1 },
        { id: "3", name: "이른", birth_date: "1990-06-01" },
        { id: "4", name: "다른달", birth_date: "1990-07-01" },
        { id: "5", name: "엉터리", birth_date: "모름" },
      ],
      { year: 2026, month: 6 },
    );
    assert.deepEqual(
      rows.map((r) => [r.day, r.name, r.role, r.birthday]),
      [
        ["1일", "이른", "-", "6.1"],
        ["19일", "음력", "-", "음 5.5 → 6.19"],
        ["30일", "늦은", "집사", "6.30"],
      ],
    );
  });
});
