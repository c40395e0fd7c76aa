// Member import, rules: dates read without the engine's Date.parse, phones,
// gender, lunar flag and titles, the classification rules in their order,
// the decisions, the record sent, and the import run (confirmation, backup
// first, a failed backup stops it).
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import type { ImportRequest } from "../../lib/member-import/data";
import {
  buildRecord,
  normalizeGender,
  normalizeImportDate,
  normalizePhone,
  splitRoleAndTitle,
  type BuiltRow,
  type ImportRecord,
} from "../../lib/member-import/normalise";
import { runMemberImport, type MemberImportPort } from "../../lib/member-import/run-import";
import { SLICE_ROWS, runAtOnce, runInSlices } from "../../lib/slices";
import type { ColumnMapping } from "../../lib/member-import/mapping";
import {
  VALIDATION_MESSAGES,
  canImport,
  decideAllDuplicates,
  decideRow,
  overwriteQuestion,
  previewCounts,
  toImportRecord,
  validateImportRows,
  validateImportRowsStepwise,
  type StoredMember,
  type ValidatedRow,
} from "../../lib/member-import/validate";

describe("dates", () => {
  // The forms themselves are read by the spreadsheet date reader (spreadsheet-dates.test.ts, "stored" cells).
  test("a date cell becomes its date; one no form reads is kept as written, trimmed, for validation to report", () => {
    const CASES: Array<[string, string]> = [
      [" 1965.03.15 ", "1965-03-15"],
      ["23816", "1965-03-15"],
      ["19650315", "1965-03-15"],
      [" 미상 ", "미상"],
      ["1965.02.30", "1965.02.30"],
      ["1900.05.05", "1900.05.05"],
      ["3/15/65", "3/15/65"],
      ["100000", "100000"],
    ];
    for (const [text, expected] of CASES) assert.equal(normalizeImportDate(text), expected, text);
  });

  test("date fields of a row are read; an unreadable one makes the row an error", () => {
    const mapping: ColumnMapping[] = ["이름", "생년월일", "세례일"].map((h, i) => ({
      excelHeader: h,
      mappedField: ["name", "birth_date", "baptism_date"][i],
      confidence: "high",
    }));
    const record = buildRecord(new Map([["이름", "김"], ["생년월일", "1965. 3. 15."], ["세례일", "미상"]]), mapping, null)!;
    assert.deepEqual({ ...record }, { name: "김", birth_date: "1965-03-15", baptism_date: "미상" });
    const [row] = validateImportRows([{ record, sheet: "명부" }], []);
    assert.deepEqual([row.status, row.errorMessage], ["error", VALIDATION_MESSAGES.badDate]);
  });
});

describe("values", () => {
  test("phones: a number that lost its leading 0 gets it back; bare digits get hyphens; other texts stay", () => {
    const CASES: Array<[string, string]> = [
      ["1012345678", "010-1234-5678"],
      ["01012345678", "010-1234-5678"],
      ["1112345678", "011-1234-5678"],
      ["111234567", "011-123-4567"],
      ["21234567", "02-123-4567"],
      ["212345678", "02-1234-5678"],
      ["0212345678", "02-1234-5678"],
      ["311234567", "031-123-4567"],
      ["7012345678", "070-1234-5678"],
      ["010-1234-5678", "010-1234-5678"],
      [" 010 1234 5678 ", "010 1234 5678"],
      ["15881234", "15881234"],
      ["1234", "1234"],
      ["010-1234-5678 (본인)", "010-1234-5678 (본인)"],
    ];
    for (const [text, expected] of CASES) assert.equal(normalizePhone(text), expected, text);
  });

  test("gender words", () => {
    const CASES: Array<[string, string | null]> = [
      ["남", "M"], ["남성", "M"], ["m", "M"], [" M ", "M"],
      ["여", "F"], ["여성", "F"], ["F", "F"], ["f", "F"],
      ["male", null], ["기타", null],
    ];
    for (const [text, expected] of CASES) assert.equal(normalizeGender(text), expected, text);
  });

  test("role and title from one source", () => {
    const CASES: Array<[string, string, string]> = [
      ["집사", "서리집사", "집사"],
      ["원로집사", "서리집사", "원로집사"],
      ["명예집사", "안수집사", "명예집사"],
      ["원로장로", "장로", "원로장로"],
      ["명예장로", "장로", "명예장로"],
      ["장로", "장로", "장로"],
      ["권사", "권사", "권사"],
      ["은퇴안수집사", "안수집사", "은퇴안수집사"],
      ["비교인", "기타", "비교인"],
      ["목자", "기타", "목자"],
    ];
    for (const [source, role, title] of CASES) assert.deepEqual(splitRoleAndTitle(source), { role, church_title: title }, source);
  });

  test("a row: the role column decides both fields, the lunar flag and gender are read, an empty cell adds nothing", () => {
    const headers: Array<[string, string]> = [
      ["이름", "name"], ["직분", "role"], ["신급(직분)", "church_title"], ["음력", "birth_date_is_lunar"],
      ["성별", "gender"], ["연락처", "phone"], ["주소", "address"],
    ];
    const mapping: ColumnMapping[] = headers.map(([h, f]) => ({ excelHeader: h, mappedField: f, confidence: "high" }));
    const cells = (values: string[]) => new Map(headers.map(([h], i) => [h, values[i] ?? ""]));
    const CASES: Array<[string[], Record<string, unknown> | null]> = [
      [[" 김 ", "장로", "원로장로", "음", "남성", "1012345678", ""], { name: "김", role: "장로", church_title: "장로", birth_date_is_lunar: true, gender: "M", phone: "010-1234-5678" }],
      [["이", "", "원로장로", "양", "male"], { name: "이", role: "장로", church_title: "원로장로", birth_date_is_lunar: false }],
      [["  ", "장로"], null],
    ];
    for (const [values, expected] of CASES) {
      const record = buildRecord(cells(values), mapping, null);
      assert.deepEqual(record ? { ...record } : null, expected, values.join("|"));
    }
  });
});

const built = (record: Record<string, unknown>, sheet = "명부"): BuiltRow => ({ record: Object.assign(Object.create(null), record) as ImportRecord, sheet });
const stored = (id: string, name: string, phone: string | null = null): StoredMember => ({ id, name, phone });

describe("classification", () => {
  test("the rules in their order", () => {
    const rows = [
      /* 0 */ built({ name: "날짜", phone: "010-1", birth_date: "미상" }),
      /* 1 */ built({ name: "날짜", phone: "010-1", address: "다른 곳" }),
      /* 2 */ built({ name: "김", phone: "010-2", address: "서울" }),
      /* 3 */ built({ name: "김", phone: "0102", address: "부산" }),
      /* 4 */ built({ name: "이", phone: "010-3" }),
      /* 5 */ built({ name: "이", phone: "010-3" }, "2019 별세"),
      /* 6 */ built({ name: "박", phone: "010-1234-5678" }),
      /* 7 */ built({ name: "최", phone: "010-9" }),
      /* 8 */ built({ name: "최", phone: "" }),
      /* 9 */ built({ name: "정", phone: "010-5" }),
      /* 10 */ built({ name: "한", phone: "010-7" }),
    ];
    const members = [stored("p1", "박", "01012345678"), stored("p2", " 최 ", "010-8"), stored("p3", "한", "010-7"), stored("p4", "한", "010 7")];
    const result = validateImportRows(rows, members).map((r) => [r.id, r.status, r.errorMessage ?? r.existingPerson?.id ?? ""]);
    assert.deepEqual(result, [
      ["row-0", "error", VALIDATION_MESSAGES.badDate],
      ["row-1", "error", VALIDATION_MESSAGES.conflictingRows],
      ["row-2", "error", VALIDATION_MESSAGES.conflictingRows],
      ["row-3", "error", VALIDATION_MESSAGES.conflictingRows],
      ["row-4", "new", ""],
      ["row-5", "skip", VALIDATION_MESSAGES.repeatedRow],
      ["row-6", "duplicate", "p1"],
      ["row-7", "error", VALIDATION_MESSAGES.sameName],
      ["row-8", "error", VALIDATION_MESSAGES.sameName],
      ["row-9", "new", ""],
      ["row-10", "error", VALIDATION_MESSAGES.sameName],
    ]);
  });

  test("who a row is and what it holds are told apart exactly, whatever the texts hold", () => {
    const rows = [
      /* 0 */ built({ name: "김1", address: "서울" }),
      /* 1 */ built({ name: "김", phone: "1", address: "부산" }),
      /* 2 */ built({ name: "이", phone: "010", address: "서울", notes: "x" }),
      /* 3 */ built({ name: "이", phone: "010", address: "서울5:notes1:x" }),
      /* 4 */ built({ name: "박", is_deceased: true }),
      /* 5 */ built({ name: "박", is_deceased: "T" }),
      /* 6 */ built({ name: "최", phone: "010-4", address: "서울" }),
      /* 7 */ built({ name: "최", phone: "010-4", address: "서울" }),
      /* 8 */ built({ name: "최", phone: "010-4", address: "부산" }),
    ];
    assert.deepEqual(
      validateImportRows(rows, []).map((r) => r.status),
      ["new", "new", "error", "error", "error", "error", "error", "error", "error"],
      "김1 without a phone is not 김 with phone 1; the others differ in content under one identity (a repeat before the difference too)",
    );
  });

  test("names are compared trimmed with the stored ones, so the guard's duplicate shows as a duplicate here", () => {
    const [row] = validateImportRows([built({ name: "김철수", phone: "010-1111-2222" })], [stored("p9", "  김철수 ", "010 1111 2222")]);
    assert.deepEqual([row.status, row.existingPerson?.id], ["duplicate", "p9"]);
  });

  test("decisions: one row, or every undecided duplicate; overwriting needs a stored member", () => {
    const rows: ValidatedRow[] = [
      { id: "a", data: built({ name: "가" }).record, status: "duplicate", sheetSource: "s", existingPerson: stored("1", "가") },
      { id: "b", data: built({ name: "나" }).record, status: "duplicate", sheetSource: "s", existingPerson: stored("2", "나") },
      { id: "c", data: built({ name: "다" }).record, status: "new", sheetSource: "s" },
      { id: "d", data: built({ name: "라" }).record, status: "skip", sheetSource: "s" },
    ];
    const one = decideRow(rows, "a", "skip");
    assert.deepEqual(one.map((r) => r.status), ["skip", "duplicate", "new", "skip"]);
    assert.deepEqual(decideRow(rows, "c", "skip").map((r) => r.status), ["duplicate", "duplicate", "new", "skip"], "a new row has no decision");
    assert.deepEqual(decideRow(rows, "d", "update").map((r) => r.status), ["duplicate", "duplicate", "new", "skip"], "no stored member, no overwrite");
    assert.deepEqual(decideAllDuplicates(one, "update").map((r) => r.status), ["skip", "update", "new", "skip"]);
    const counts = previewCounts(decideAllDuplicates(one, "skip"));
    assert.deepEqual(counts, { total: 4, new: 1, duplicate: 0, update: 0, skip: 3, error: 0 });
    assert.equal(canImport(counts), true);
    assert.equal(canImport({ ...counts, new: 0 }), false, "all skipped: nothing to import");
  });
});

describe("checking a large file in slices", () => {
  // Rows that decide each other sit in different slices: the rules must see the whole file.
  const count = SLICE_ROWS * 4 + 7;
  const rows = Array.from({ length: count }, (_, i) => built({ name: `교인${i}`, phone: `010-0000-${String(i).padStart(4, "0")}` }));
  rows[3] = built({ name: "충돌", phone: "010-1", address: "서울" });
  rows[count - 2] = built({ name: "충돌", phone: "010-1", address: "부산" });
  rows[5] = built({ name: "반복", phone: "010-2" });
  rows[SLICE_ROWS * 3 + 1] = built({ name: "반복", phone: "010-2" });
  rows[count - 1] = built({ name: "저장됨", phone: "010-3" });
  const members = [stored("p1", "저장됨", "0103")];

  test("stepped with pauses, the result is the one of a single run", async () => {
    let clock = 0;
    let pauses = 0;
    const stepped = await runInSlices(validateImportRowsStepwise(rows, members), {
      now: () => (clock += 10),
      pause: async () => {
        pauses += 1;
      },
      budgetMs: 16,
    });
    assert.ok(pauses >= 4, `paused ${pauses} times`);
    assert.deepEqual(stepped, runAtOnce(validateImportRowsStepwise(rows, members)));
    const status = (i: number) => [stepped[i].status, stepped[i].errorMessage ?? stepped[i].existingPerson?.id ?? ""];
    assert.deepEqual(
      [status(3), status(count - 2), status(5), status(SLICE_ROWS * 3 + 1), status(count - 1), status(0)],
      [
        ["error", VALIDATION_MESSAGES.conflictingRows],
        ["error", VALIDATION_MESSAGES.conflictingRows],
        ["new", ""],
        ["skip", VALIDATION_MESSAGES.repeatedRow],
        ["duplicate", "p1"],
        ["new", ""],
      ],
    );
  });

  test("slices run back to back until the budget is spent", async () => {
    let pauses = 0;
    const pause = async () => {
      pauses += 1;
    };
    await runInSlices(validateImportRowsStepwise(rows, members), { now: () => 0, pause });
    assert.equal(pauses, 0, "a clock that never moves never pauses");
    let clock = 0;
    await runInSlices(validateImportRowsStepwise(rows, members), { now: () => clock++, pause, budgetMs: 1_000_000 });
    assert.equal(pauses, 0, "within the budget");
    const few = rows.slice(0, SLICE_ROWS + 1);
    const stepped = await runInSlices(validateImportRowsStepwise(few, members), { now: () => (clock += 100) });
    assert.deepEqual(stepped, runAtOnce(validateImportRowsStepwise(few, members)), "paused through the page's own message port");
  });
});

describe("the record sent and the import run", () => {
  test("the record sent: importable fields with a value, standard gender and role, flags as 1 and 0", () => {
    const record = built({
      name: "김", gender: "X", role: "회장", birth_date_is_lunar: false, is_deceased: true, phone: "", address: "서울", unknown: "x",
    }).record;
    assert.deepEqual(toImportRecord(record), { name: "김", role: "기타", birth_date_is_lunar: 0, address: "서울", is_deceased: 1 });
  });

  test("the overwrite question names each member and the fields that change", () => {
    const row: ValidatedRow = {
      id: "r", status: "update", sheetSource: "s",
      data: built({ name: "박", phone: "010-1", address: "서울", role: "장로", church_title: "장로" }).record,
      existingPerson: { id: "p", name: "박", phone: "010-1", address: "부산", role: "장로", church_title: null } as StoredMember,
    };
    assert.equal(overwriteQuestion([row]), "다음 교인 정보를 덮어씁니다. 저장 전 로컬 백업을 만듭니다.\n박: address, church_title");
  });

  const rows: ValidatedRow[] = [
    { id: "n", data: built({ name: "새" }).record, status: "new", sheetSource: "s" },
    { id: "u", data: built({ name: "옛", phone: "010" }).record, status: "update", sheetSource: "s", existingPerson: stored("p1", "옛", "010") },
    { id: "d", data: built({ name: "미정" }).record, status: "duplicate", sheetSource: "s", existingPerson: stored("p2", "미정") },
    { id: "e", data: built({ name: "틀림" }).record, status: "error", sheetSource: "s" },
  ];

  function port(overrides: Partial<MemberImportPort> = {}) {
    const calls: string[] = [];
    const sent: ImportRequest[] = [];
    const p: MemberImportPort = {
      confirm: async () => (calls.push("confirm"), true),
      backup: async () => (calls.push("backup"), { ok: true }),
      importData: async (request) => (calls.push("import"), sent.push(request), { data: { created: 1, updated: 1, alreadyImported: false }, error: null }),
      ...overrides,
    };
    return { p, calls, sent };
  }

  test("overwriting: asked, backed up, then one request; undecided duplicates are not sent", async () => {
    const { p, calls, sent } = port();
    const answer = await runMemberImport(rows, p);
    assert.deepEqual(calls, ["confirm", "backup", "import"]);
    assert.deepEqual(sent, [{ kind: "members", members: [{ name: "새" }], updates: [{ id: "p1", data: { name: "옛", phone: "010" } }] }]);
    assert.deepEqual(answer, { data: { created: 1, updated: 1, errors: 1, skipped: 1 }, error: null });
  });

  test("a failed backup stops the import before anything is written; a cancelled question sends nothing", async () => {
    const failing = port({ backup: async () => ({ ok: false, error: "디스크가 가득 찼습니다" }) });
    assert.deepEqual(await runMemberImport(rows, failing.p), { data: null, error: "백업 실패로 덮어쓰기를 중단했습니다: 디스크가 가득 찼습니다" });
    assert.deepEqual(failing.sent, []);

    const cancelled = port({ confirm: async () => false });
    assert.deepEqual(await runMemberImport(rows, cancelled.p), { data: null, error: null });
    assert.deepEqual(cancelled.calls, []);
  });

  test("only new rows: no question and no backup; an already imported request counts nothing created", async () => {
    const { p, calls } = port({ importData: async () => ({ data: { created: 1, updated: 0, alreadyImported: true }, error: null }) });
    const answer = await runMemberImport([rows[0], rows[3]], p);
    assert.deepEqual(calls, []);
    assert.deepEqual(answer, { data: { created: 0, updated: 0, errors: 1, skipped: 1 }, error: null });
  });

  test("the data service's error is passed on; an answer without data is a failure", async () => {
    const refused = port({ importData: async () => ({ data: null, error: "이미 등록된 교인과 이름·연락처가 같습니다: 새 (연락처 없음)." }) });
    assert.equal((await runMemberImport([rows[0]], refused.p)).error, "이미 등록된 교인과 이름·연락처가 같습니다: 새 (연락처 없음).");
    const empty = port({ importData: async () => ({ data: null, error: null }) });
    assert.equal((await runMemberImport([rows[0]], empty.p)).error, "저장 결과 없음");
  });
});
