// Member import, reading and mapping: the template workbook read back, the
// header row, the sheets left out, sheet tags, header texts that are not
// safe object keys, and the alias table.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import * as XLSX from "@e965/xlsx";

import { downloadMemberTemplate, type TemplateSavePort } from "../../lib/member-import/download";
import { autoMapHeaders, matchHeader } from "../../lib/member-import/mapping";
import { buildImportRows } from "../../lib/member-import/normalise";
import { GUIDE_TITLE, detectHeaderRow, parseMemberSheets, parseMemberSheetsStepwise, parseSheet, sheetTag } from "../../lib/member-import/sheets";
import { SLICE_ROWS, runInSlices } from "../../lib/slices";
import { MEMBER_TEMPLATE_SHEET, SAMPLE_NAMES, memberTemplateSheets } from "../../lib/member-import/template";
import { packWorkbook, packedCells } from "../../lib/spreadsheet/protocol";
import { readWorkbookRows, type SheetRows } from "../../lib/spreadsheet/read-core";
import { writeWorkbook } from "../../lib/spreadsheet/write";

function readBack(bytes: ArrayBuffer) {
  const answer = readWorkbookRows(XLSX, bytes);
  assert.equal(answer.error, null);
  return answer.data!.sheets;
}

describe("the template workbook", () => {
  const bytes = writeWorkbook(XLSX, memberTemplateSheets());

  test("two sheets; every cell a text cell; widths and the two row heights set", () => {
    const book = XLSX.read(bytes, { type: "array", cellStyles: true, cellFormula: true });
    assert.deepEqual(book.SheetNames, ["교인명부", "작성 안내"]);
    const members = book.Sheets["교인명부"];
    assert.equal(members["!ref"], "A1:U6");
    for (const name of book.SheetNames) {
      const sheet = book.Sheets[name];
      for (const [ref, cell] of Object.entries(sheet)) {
        if (ref.startsWith("!")) continue;
        assert.equal((cell as XLSX.CellObject).t, "s", `${name}!${ref}`);
      }
    }
    assert.equal(members["!cols"]?.length, 21);
    assert.deepEqual(members["!rows"]?.slice(0, 2).map((r) => r.hpt), [20, 28]);
    assert.equal(book.Sheets["작성 안내"]["!ref"], "A1:C39");
    assert.equal(book.Sheets["작성 안내"].A1.v, GUIDE_TITLE);
    assert.equal(members.A2.v, "[작성 안내 \u00b7 업로드 전 이 행 삭제] (필수) 한글 이름");
    assert.equal(members.B3.v, "010-1234-5678", "a phone keeps its leading 0");
    assert.equal(members.P4.v, SAMPLE_NAMES[0], "example 2 names example 1 as her head of household");
  });

  test("read back: one sheet of 21 headers, all linked automatically, and five data rows", () => {
    const sheets = parseMemberSheets(readBack(bytes));
    assert.deepEqual(
      sheets.map((s) => [s.name, s.headers.length, s.rows.length, s.tag]),
      [[MEMBER_TEMPLATE_SHEET, 21, 5, null]],
    );
    const mappings = autoMapHeaders(sheets);
    assert.deepEqual(
      mappings.map((m) => [m.excelHeader, m.mappedField, m.confidence]),
      [
        ["이름", "name", "high"],
        ["연락처", "phone", "high"],
        ["자택전화", "home_phone", "high"],
        ["직분", "role", "high"],
        ["신급(직분)", "church_title", "high"],
        ["성별", "gender", "high"],
        ["생년월일", "birth_date", "high"],
        ["주소", "address", "high"],
        ["소속(교구/부서)", "department", "high"],
        ["소그룹(구역/목장)", "small_group", "high"],
        ["기관/단체", "group_name", "high"],
        ["직업/근무처", "occupation", "high"],
        ["세례일자", "baptism_date", "high"],
        ["임직일자", "ordination_date", "high"],
        ["차량번호", "vehicle_info", "high"],
        ["신앙세대주", "faith_head_name", "high"],
        ["세대주와관계", "faith_head_relation", "high"],
        ["가족역할", "family_role", "high"],
        ["등록일", "registration_date", "high"],
        ["상태", "status", "high"],
        ["비고", "notes", "high"],
      ],
    );
  });

  test("a name starting with \"=\" is written as text, never as a formula", () => {
    const written = writeWorkbook(XLSX, [{ name: "교인명부", rows: [["이름", "연락처"], ["=HYPERLINK(\"x\")", "010"]] }]);
    const book = XLSX.read(written, { type: "array", cellFormula: true });
    const cell = book.Sheets["교인명부"].A2;
    assert.deepEqual([cell.t, cell.v, cell.f], ["s", "=HYPERLINK(\"x\")", undefined]);
  });
});

describe("saving the template", () => {
  function port(overrides: Partial<TemplateSavePort> = {}) {
    const written: Array<[string, Uint8Array]> = [];
    const asked: string[] = [];
    const p: TemplateSavePort = {
      inShell: () => true,
      loadSheetJs: async () => XLSX,
      saveDialog: async (name) => (asked.push(name), "/home/u/라수/명부양식.xlsx"),
      writeFile: async (path, bytes) => void written.push([path, bytes]),
      ...overrides,
    };
    return { p, written, asked };
  }

  test("the save dialog offers the template's name; the workbook is written where the user chose", async () => {
    const { p, written, asked } = port();
    assert.deepEqual(await downloadMemberTemplate(p), { data: "saved", error: null });
    assert.deepEqual(asked, ["라수_교인명부_상세템플릿.xlsx"]);
    assert.equal(written.length, 1);
    assert.equal(written[0][0], "/home/u/라수/명부양식.xlsx");
    assert.deepEqual(XLSX.read(written[0][1], { type: "array" }).SheetNames, ["교인명부", "작성 안내"]);
  });

  test("cancelled, nothing is written; a write that fails and the page outside the app are reported in Korean", async () => {
    const cancelled = port({ saveDialog: async () => null });
    assert.deepEqual(await downloadMemberTemplate(cancelled.p), { data: "cancelled", error: null });
    assert.deepEqual(cancelled.written, []);
    const failing = port({ writeFile: async () => Promise.reject("Permission denied (os error 13)") });
    assert.deepEqual(await downloadMemberTemplate(failing.p), { data: null, error: "템플릿을 저장하지 못했습니다: Permission denied (os error 13)" });
    assert.deepEqual(await downloadMemberTemplate(port({ inShell: () => false }).p), {
      data: null,
      error: "템플릿 저장은 데스크톱 앱에서만 사용할 수 있습니다.",
    });
  });
});

const sheet = (name: string, rows: string[][]): SheetRows => ({ name, rows });

describe("sheets and their header rows", () => {
  test("the header row: the first of ten with two keyword cells, else the first; leading blank rows do not count", () => {
    const CASES: Array<[string, string[][], number]> = [
      ["title, blank, headers in row 3", [["2024 교인 명부"], [], ["성명", "연락처", "주소"]], 2],
      ["no two keyword cells in ten rows", [["번호", "성명"], ["1", "김"], ["2", "이"]], 0],
      ["a keyword inside a longer text counts", [["제목"], ["교인 이름", "휴대 연락처(필수)"]], 1],
      ["a keyword in row 11 is too late", [...Array.from({ length: 10 }, () => ["x"]), ["이름", "주소"]], 0],
    ];
    for (const [label, rows, expected] of CASES) assert.equal(detectHeaderRow(rows), expected, label);

    const parsed = parseSheet(sheet("명부", [[], [], ["교인 명부"], [], ["성명", "연락처", "주소"], ["김하나", "010-1", "서울"]]));
    assert.deepEqual(parsed?.headers, ["성명", "연락처", "주소"]);
    assert.deepEqual([...(parsed?.rows[0] ?? [])], [["성명", "김하나"], ["연락처", "010-1"], ["주소", "서울"]]);
  });

  test("a column without a header is not read; later columns keep their own headers; the later of two equal headers wins", () => {
    const parsed = parseSheet(sheet("명부", [["이름", "", "연락처", "이름"], ["김", "버림", "010", "박"], ["", "", "", ""], ["이", "", "011"]]));
    assert.deepEqual(parsed?.headers, ["이름", "연락처"]);
    assert.deepEqual(parsed?.rows.map((r) => [...r]), [
      [["이름", "박"], ["연락처", "010"]],
      [["이름", ""], ["연락처", "011"]],
    ]);
  });

  test("hidden rows are left out, read from the workbook itself; other readers see them as before", () => {
    const ws = XLSX.utils.aoa_to_sheet([[], ["이름", "연락처"], ["김", "010-1"], ["숨김", "010-2"], ["이", "010-3"]]);
    ws["!rows"] = [undefined, undefined, undefined, { hidden: true }] as XLSX.RowInfo[];
    const book = XLSX.utils.book_new();
    XLSX.utils.book_append_sheet(book, ws, "명부");
    const bytes = XLSX.write(book, { type: "array", bookType: "xlsx" }) as ArrayBuffer;

    const asked = readWorkbookRows(XLSX, bytes, undefined, { hiddenRows: true });
    assert.equal(asked.error, null);
    assert.deepEqual(asked.data!.sheets[0].hiddenRows, [3]);
    assert.deepEqual(parseMemberSheets(asked.data!.sheets)[0].rows.map((r) => r.get("이름")), ["김", "이"]);

    const plain = readWorkbookRows(XLSX, bytes);
    assert.equal(plain.data!.sheets[0].hiddenRows, undefined);
    assert.deepEqual(parseMemberSheets(plain.data!.sheets)[0].rows.map((r) => r.get("이름")), ["김", "숨김", "이"]);
  });

  test("sheets left out: the template's guide, fewer than two filled rows, no data rows", () => {
    const kept = parseMemberSheets([
      sheet("작성 안내", [[GUIDE_TITLE], ["", ""], ["이름", "연락처"], ["김", "1"]]),
      sheet("한 줄", [["이름", "연락처"]]),
      sheet("빈 줄 뒤 한 줄", [["  ", ""], ["김", "010"]]),
      sheet("머리만", [["이름", "연락처"], ["", " "]]),
      sheet("작성 안내", [["안내가 아닌 명부"], ["이름", "연락처"], ["김", "010"]]),
    ]);
    assert.deepEqual(kept.map((s) => s.name), ["작성 안내"], "a sheet only named like the guide is read");
  });

  test("sheet names tag their members: 별세 with the deceased mark, 구역제외, others none", () => {
    assert.deepEqual(sheetTag("2019 별세자"), { status: "별세", is_deceased: true });
    assert.deepEqual(sheetTag("구역제외 명단"), { status: "구역제외" });
    assert.equal(sheetTag("교인명부"), null);
    const rows = buildImportRows(parseMemberSheets([sheet("2019 별세자", [["이름", "상태"], ["김", "활동"]])]), [
      { excelHeader: "이름", mappedField: "name", confidence: "high" },
      { excelHeader: "상태", mappedField: "status", confidence: "high" },
    ]);
    assert.deepEqual({ ...rows[0].record }, { name: "김", status: "별세", is_deceased: true });
  });

  test("a large workbook read in slices gives the records of a single run", async () => {
    // Leading blank rows shift row positions against the hidden-row indices; two blank and two hidden rows sit in later slices.
    const rows: string[][] = [[], ["2024 명부"], ["이름", "연락처"]];
    for (let i = 0; i < SLICE_ROWS * 3; i++) rows.push(i % 700 === 5 ? ["", " "] : [`교인${i}`, `010-${i}`]);
    const hiddenRows = [3 + SLICE_ROWS + 2, 3 + SLICE_ROWS * 2 + 10];
    const sheets: SheetRows[] = [{ name: "명부", rows, hiddenRows }, sheet("작성 안내", [[GUIDE_TITLE], ["이름", "연락처"], ["김", "1"]]), sheet("2019 별세", [["이름"], ["박"]])];
    let pauses = 0;
    let clock = 0;
    const stepped = await runInSlices(parseMemberSheetsStepwise(sheets), {
      now: () => (clock += 20),
      pause: async () => {
        pauses += 1;
      },
    });
    assert.ok(pauses >= 3, `paused ${pauses} times`);
    assert.deepEqual(stepped, parseMemberSheets(sheets));
    assert.deepEqual(stepped.map((s) => [s.name, s.rows.length]), [["명부", SLICE_ROWS * 3 - 2 - 2], ["2019 별세", 1]]);
    const names = new Set(stepped[0].rows.map((r) => r.get("이름")));
    assert.equal(names.has(`교인${SLICE_ROWS + 2}`), false, "a hidden row in a later slice is left out");
    assert.equal(names.has(`교인${SLICE_ROWS + 3}`), true);
  });

  test("a sheet read in place from its packed text gives the records of its rows", () => {
    // Leading blank rows, a title, duplicate and blank headers, short rows, a blank and a hidden data row.
    const rows: string[][] = [[], [" "], ["교인 명부"], ["이름", "", "연락처", "이름", "주소"], ["김", "버림", "010", "박"], ["", " "], ["숨김", "", "1"], ["이"], ["최", "", "011", "", "서울"]];
    const book = { sheetNames: ["명부", "작성 안내"], sheets: [{ name: "명부", rows, hiddenRows: [6] }, { name: "작성 안내", rows: [[GUIDE_TITLE], ["이름", "연락처"], ["x", "1"]] }] };
    const inPlace = parseMemberSheets(packWorkbook(book).data.sheets.map((s) => packedCells(s)!));
    const cut = parseMemberSheets(book.sheets);
    const entries = (sheets: typeof cut) => sheets.map((s) => ({ ...s, rows: s.rows.map((r) => [...r]) }));
    assert.deepEqual(entries(inPlace), entries(cut));
    assert.deepEqual(entries(inPlace)[0].rows, [
      [["이름", "박"], ["연락처", "010"], ["주소", ""]],
      [["이름", ""], ["연락처", ""], ["주소", ""]],
      [["이름", ""], ["연락처", "011"], ["주소", "서울"]],
    ]);
    const record = inPlace[0].rows[2];
    assert.deepEqual([record.get("주소"), record.get("없음"), record.has("연락처"), record.size, [...record.keys()]], ["서울", undefined, true, 3, ["이름", "연락처", "주소"]]);
  });

  test("headers such as __proto__ and constructor are plain keys and reach no prototype", () => {
    const parsed = parseMemberSheets([sheet("명부", [["__proto__", "constructor", "이름"], ['{"polluted":1}', "x", "김"]])]);
    assert.deepEqual(parsed[0].headers, ["__proto__", "constructor", "이름"]);
    const mappings = autoMapHeaders(parsed).map((m) => (m.excelHeader === "__proto__" ? { ...m, mappedField: "notes" } : m));
    const [row] = buildImportRows(parsed, mappings);
    assert.deepEqual({ ...row.record }, { name: "김", notes: '{"polluted":1}' });
    assert.equal(Object.getPrototypeOf(row.record), null);
    assert.equal(({} as Record<string, unknown>).polluted, undefined);
  });
});

describe("the alias table", () => {
  test("headers and the fields they link to", () => {
    const CASES: Array<[string, string | null]> = [
      ["이름", "name"],
      ["성 명", "name"],
      ["Name", "name"],
      ["Phone", "phone"],
      ["HP", "phone"],
      ["H.P", "phone"],
      ["핸드폰번호", "phone"],
      ["자택전화", "home_phone"],
      ["신급(직분)", "church_title"],
      ["직분", "role"],
      ["소속(교구/부서)", "department"],
      ["소그룹(구역/목장)", "small_group"],
      ["세대주와의관계", "family_role"],
      ["세대주와관계", "faith_head_relation"],
      ["생일(음력)", "birth_date"],
      ["음/양", "birth_date_is_lunar"],
      ["직업(근무처)", "occupation"],
      ["차량 번호", "vehicle_info"],
      ["세례일", "baptism_date"],
      ["등록일자", "registration_date"],
      ["특이사항", "notes"],
      // A more specific alias wins over the general one it contains: the
      // household head's name and the home number never fill the member's own.
      ["세대주이름", "faith_head_name"],
      ["세대주 성명", "faith_head_name"],
      ["자택전화번호", "home_phone"],
      ["집 전화번호", "home_phone"],
      ["Home Phone", "home_phone"],
      ["번호", null],
      ["기타", null],
    ];
    for (const [header, field] of CASES) assert.equal(matchHeader(header)?.field ?? null, field, header);
  });

  test("one mapping per distinct header over all sheets, in order of first appearance", () => {
    const sheets = parseMemberSheets([
      sheet("교인", [["이름", "연락처", "번호"], ["김", "010", "1"]]),
      sheet("2020 별세", [["번호", "성명", "연락처"], ["2", "이", "011"]]),
    ]);
    assert.deepEqual(
      autoMapHeaders(sheets).map((m) => [m.excelHeader, m.mappedField, m.confidence]),
      [
        ["이름", "name", "high"],
        ["연락처", "phone", "high"],
        ["번호", null, "none"],
        ["성명", "name", "high"],
      ],
    );
  });

  test("two headers of one sheet for the member's own name or mobile: the exact alias is linked, the other left for the user", () => {
    const sheets = parseMemberSheets([
      sheet("교인", [["부모 성명", "이름", "비상 연락처", "핸드폰", "보호자 연락처"], ["김부", "김", "010-9", "010-1", "010-8"]]),
    ]);
    const linked = autoMapHeaders(sheets).map((m) => [m.excelHeader, m.mappedField]);
    assert.deepEqual(linked, [
      ["부모 성명", null],
      ["이름", "name"],
      ["비상 연락처", null],
      ["핸드폰", "phone"],
      ["보호자 연락처", null],
    ]);
    const [row] = buildImportRows(sheets, autoMapHeaders(sheets));
    assert.deepEqual([row.record.name, row.record.phone], ["김", "010-1"]);
  });
});
