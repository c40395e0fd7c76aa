// The document store's pure rules: retention and expiration dates, expiry
// colours, the upload row, folder names and the folder list, the print
// rules removed from a stored document before it is printed, and the
// full-page height of earlier funeral reports kept to the screen.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { describe, test } from "node:test";

import {
  ALL_FOLDER,
  DOCUMENT_CATEGORIES,
  FOLDER_NAME_RULE_NOTICE,
  RETENTION_TABLE,
  buildFolderList,
  documentTypesFor,
  editorCategoryChoices,
  expirationDate,
  expiryStatus,
  isHtmlDocument,
  isIntegrityHash,
  isValidFolderName,
  newDraftDocument,
  parentFolderName,
  retentionFor,
  screenOnlyPageHeight,
  stripPrintMediaRules,
  uploadRow,
} from "../../lib/documents";

describe("expiration dates", () => {
  const cases: [string, string | null | undefined, number | undefined, string | null][] = [
    ["29 February plus 3 years falls on 1 March", "2024-02-29", 3, "2027-03-01"],
    ["29 February plus 4 years stays on 29 February", "2024-02-29", 4, "2028-02-29"],
    ["an ordinary date keeps month and day", "2024-05-10", 5, "2029-05-10"],
    ["the end of a year stays at the end of a year", "2023-12-31", 5, "2028-12-31"],
    ["an empty document date gives none", "", 5, null],
    ["a missing document date gives none", null, 5, null],
    ["no years give none", "2024-05-10", undefined, null],
    ["zero years give none", "2024-05-10", 0, null],
    ["an unreadable date gives none", "2024-13-01", 5, null],
    ["a text that is no date gives none", "어제", 5, null],
  ];
  for (const [name, date, years, expected] of cases) {
    test(name, () => assert.equal(expirationDate(date, years), expected));
  }

  test("types kept permanently, as other or until leaving give no date", () => {
    const dateless = Object.values(RETENTION_TABLE)
      .flatMap((c) => c.types)
      .filter((t) => ["영구", "기타", "탈퇴/파기 시"].includes(t.retention));
    assert.ok(dateless.length > 0);
    for (const t of dateless) assert.equal(expirationDate("2025-03-01", t.years), null, t.type);
  });

  test("every retention counted in years names those years", () => {
    for (const t of Object.values(RETENTION_TABLE).flatMap((c) => c.types)) {
      if (t.years !== undefined) assert.equal(t.retention, `${t.years}년`, t.type);
      else assert.ok(!/년$/.test(t.retention), t.type);
    }
  });
});

describe("retention table", () => {
  test("holds the six default categories and 인사 · 급여, each keyed by its own name", () => {
    assert.deepEqual(Object.keys(RETENTION_TABLE).sort(), [...DOCUMENT_CATEGORIES, "인사 · 급여"].sort());
    for (const [key, entry] of Object.entries(RETENTION_TABLE)) assert.equal(entry.name, key);
  });

  test("a category the table does not hold offers only 기타 with retention 기타", () => {
    assert.deepEqual(documentTypesFor("교회 행사 사진"), [{ type: "기타", retention: "기타" }]);
    assert.deepEqual(retentionFor("교회 행사 사진", "기타"), { type: "기타", retention: "기타" });
  });

  test("a type unknown to its category counts as 기타", () => {
    assert.equal(retentionFor("재정 서류", "없는 유형").retention, "기타");
  });

  test("a name inherited from Object is not a category", () => {
    assert.deepEqual(documentTypesFor("constructor"), [{ type: "기타", retention: "기타" }]);
  });
});

describe("expiry colours", () => {
  const now = new Date("2026-03-10T09:00:00Z");
  const cases: [string, string, string, boolean][] = [
    ["yesterday is red with a warning", "2026-03-09", "expired", true],
    ["today's midnight has passed: red", "2026-03-10", "expired", true],
    ["10 days ahead is orange with a warning", "2026-03-20", "soon", true],
    ["40 days ahead is grey without a warning", "2026-04-19", "normal", false],
    ["an unreadable date is grey without a warning", "언젠가", "normal", false],
  ];
  for (const [name, date, tone, warn] of cases) {
    test(name, () => assert.deepEqual(expiryStatus(date, now), { tone, warn }));
  }
});

describe("upload row", () => {
  const saved = { local_path: "/home/u/라수/재정 서류/출납.pdf", file_size: 12, file_type: "pdf" };
  const hash = "a".repeat(64);
  const choices = { category: "재정 서류", documentType: "금전출납부", documentDate: "2025-03-01", uploaderName: "김목사" };

  test("a type kept for years gets its retention and expiration date", () => {
    assert.deepEqual(uploadRow("출납.pdf", saved, hash, choices), {
      title: "출납",
      category: "재정 서류",
      local_path: saved.local_path,
      file_size: 12,
      file_type: "pdf",
      document_type: "금전출납부",
      document_date: "2025-03-01",
      retention_period: "5년",
      expiration_date: "2030-03-01",
      file_hash: hash,
      uploader_name: "김목사",
    });
  });

  test("a permanent type gets 영구 and no expiration date", () => {
    const row = uploadRow("세례.hwp", saved, hash, { ...choices, category: "교적 명부", documentType: "세례자 명부" });
    assert.equal(row.retention_period, "영구");
    assert.equal("expiration_date" in row, false);
  });

  test("a cleared reference date stores an empty date and no expiration date", () => {
    const row = uploadRow("출납.pdf", saved, hash, { ...choices, documentDate: "" });
    assert.equal(row.document_date, "");
    assert.equal("expiration_date" in row, false);
  });

  const titles: [string, string, string, string][] = [
    ["only the last extension is dropped", "2024 회의록.final.pdf", "2024 회의록.final", "pdf"],
    ["a name without an extension is the title whole", "정관", "정관", ""],
    ["a leading dot is no extension", ".profile", ".profile", ""],
  ];
  for (const [name, fileName, title, fileType] of titles) {
    test(name, () => {
      const row = uploadRow(fileName, { local_path: "", file_size: 0, file_type: "" }, hash, choices);
      assert.equal(row.title, title);
      assert.equal(row.file_type, fileType);
      assert.equal(row.local_path, fileName, "without an answered path the file's own name stands");
    });
  }
});

describe("folder names", () => {
  // The native side is tested against the same table (tests/cpp/shared_rules_test.cpp).
  const table = JSON.parse(
    readFileSync(new URL("../../../tests/fixtures/category-names.json", import.meta.url), "utf8"),
  ) as { cases: { name: string; valid: boolean }[] };
  for (const { name, valid } of table.cases) {
    test(`${JSON.stringify(name)} is ${valid ? "valid" : "refused"}`, () => assert.equal(isValidFolderName(name), valid));
  }

  test("the empty name is refused: the native side reads it as the root, never as a new folder", () => {
    assert.equal(isValidFolderName(""), false);
  });

  test("the refusal notice lists the nine characters and the dot names", () => {
    assert.equal(FOLDER_NAME_RULE_NOTICE, '폴더 이름에는 \\ / : * ? " < > | 문자와 "." ".."를 쓸 수 없습니다.');
  });
});

describe("folder list", () => {
  test("a first start lists 전체 and the six defaults in code-point order", () => {
    assert.deepEqual(buildFolderList(), [ALL_FOLDER, "교적 명부", "소천보고서", "자산 대장", "재정 서류", "통계 보고서", "회의록"]);
  });

  test("scanned, row and added names are merged once each, sorted, with 전체 first", () => {
    const list = buildFolderList(["회의록", "가나다"], ["가나다", "", "하하"], ["가나다", "인사 · 급여"]);
    assert.deepEqual(list, [ALL_FOLDER, "가나다", "교적 명부", "소천보고서", "인사 · 급여", "자산 대장", "재정 서류", "통계 보고서", "하하", "회의록"]);
  });

  test("a folder named 전체 does not make a second 전체 entry", () => {
    assert.equal(buildFolderList([ALL_FOLDER]).filter((n) => n === ALL_FOLDER).length, 1);
  });

  test("names outside the basic plane sort by code point, not by UTF-16 unit", () => {
    const list = buildFolderList(["\u{1F4C1} 사진", "\uFF21"]);
    assert.ok(list.indexOf("\uFF21") < list.indexOf("\u{1F4C1} 사진"));
  });

  test("the editor offers the defaults, then the folders, then the document's own category, each once", () => {
    const folders = buildFolderList(["가나다"]);
    assert.deepEqual(editorCategoryChoices(folders, "옛 분류"), [...DOCUMENT_CATEGORIES, "가나다", "옛 분류"]);
    assert.deepEqual(editorCategoryChoices(folders, "회의록"), [...DOCUMENT_CATEGORIES, "가나다"]);
  });
});

describe("document rows and names", () => {
  test("a row with empty content is a file document; one with content an HTML document", () => {
    assert.equal(isHtmlDocument({ content: "" }), false);
    assert.equal(isHtmlDocument({ content: null }), false);
    assert.equal(isHtmlDocument({}), false);
    assert.equal(isHtmlDocument({ content: "<p>본문</p>" }), true);
  });

  test("a new document started under 전체 is filed under 회의록", () => {
    const draft = newDraftDocument(ALL_FOLDER, new Date(2026, 2, 9));
    assert.equal(draft.category, "회의록");
    assert.equal(draft.document_date, "2026-03-09");
    assert.match(draft.local_path, /^draft\/[0-9a-f-]{36}$/);
    assert.equal(newDraftDocument("재정 서류").category, "재정 서류");
  });

  test("only 64 lower-case hex digits count as an integrity hash", () => {
    assert.equal(isIntegrityHash("0a".repeat(32)), true);
    assert.equal(isIntegrityHash("0A".repeat(32)), false);
    assert.equal(isIntegrityHash("4aa3e4b34416e6c9"), false);
    assert.equal(isIntegrityHash(null), false);
  });

  test("the parent folder of a stored path, with either separator", () => {
    assert.equal(parentFolderName("/home/u/라수/재정 서류/a.pdf"), "재정 서류");
    assert.equal(parentFolderName("C:\\Users\\u\\라수\\회의록\\a.pdf"), "회의록");
    assert.equal(parentFolderName("a.pdf"), "");
  });
});

describe("print rules of a stored document", () => {
  const cases: [string, string, string][] = [
    [
      "a print block that hides everything but print-area is removed",
      "@media print { body * { visibility: hidden; } #print-area, #print-area * { visibility: visible; } }\n.doc-table { width: 100%; }",
      "\n.doc-table { width: 100%; }",
    ],
    ["screen rules stay", "@media screen { p { color: red; } }", "@media screen { p { color: red; } }"],
    ["a block for screen and print stays", "@media screen, print { p { color: red; } }", "@media screen, print { p { color: red; } }"],
    ["upper-case PRINT is print too", "@MEDIA PRINT { p { display: none } }a{b:c}", "a{b:c}"],
    ["a print block nested in @supports is removed", "@supports (display: grid) { @media print { p { display: none } } a { b: c } }", "@supports (display: grid) {  a { b: c } }"],
    ["braces inside strings and comments do not end a rule (the comment before a removed block goes with it)", 'a::before { content: "}" } /* } */ @media print { p {} }', 'a::before { content: "}" } '],
    ["a statement at-rule stays", "@charset \"utf-8\"; @media print { a {} } b {}", "@charset \"utf-8\";  b {}"],
    ["an unterminated block is kept as written", "a { color: red", "a { color: red"],
  ];
  for (const [name, css, expected] of cases) {
    test(name, () => assert.equal(stripPrintMediaRules(css), expected));
  }
});

describe("a stored sheet's full-page height", () => {
  // The sheet rule funeral reports were stored with before their height was kept to the screen.
  const stored = "#funeral-report-print { background: #fff; width: 100%; max-width: 210mm; min-height: 297mm; box-sizing: border-box; }";
  const cases: [string, string, string][] = [
    [
      "an earlier funeral report's page height moves to the screen, the rest of its rule stays",
      `${stored}\n.funeral-sheet { padding: 20mm 18mm; }`,
      "#funeral-report-print { background: #fff; width: 100%; max-width: 210mm; box-sizing: border-box; } @media screen { #funeral-report-print { min-height: 297mm; } }\n.funeral-sheet { padding: 20mm 18mm; }",
    ],
    [
      "the height as the rule's last declaration, in capitals and with !important",
      "#funeral-report-print h1 { margin: 0 } #funeral-report-print{padding:20mm 18mm;MIN-HEIGHT : 297MM !important}",
      "#funeral-report-print h1 { margin: 0 } #funeral-report-print{padding:20mm 18mm} @media screen { #funeral-report-print { min-height: 297mm; } }",
    ],
    [
      "a report made now, its page height already for the screen only, is kept as written",
      "#funeral-report-print { width: 100%; }\n@media screen { #funeral-report-print { min-height: 297mm; } }",
      "#funeral-report-print { width: 100%; }\n@media screen { #funeral-report-print { min-height: 297mm; } }",
    ],
    ["other minimum heights stay", ".blank-area { min-height: 60px; } .page { min-height: 2970mm; height: 297mm; }", ".blank-area { min-height: 60px; } .page { min-height: 2970mm; height: 297mm; }"],
    [
      "a semicolon in a string does not split a declaration",
      'a::before { content: "min-height: 297mm;"; min-height: 297mm }',
      'a::before { content: "min-height: 297mm;"} @media screen { a::before { min-height: 297mm; } }',
    ],
  ];
  for (const [name, css, expected] of cases) {
    test(name, () => assert.equal(screenOnlyPageHeight(css), expected));
  }
});
