// The bulletin's working-copy rules: derived sermon and reading titles, row
// operations, the one-line order text, the text-field list and its literal
// single replacement, reading stored records back, the donor list, the zoom
// and the "given vs absent" prop rule of the designs.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import type { BulletinRow } from "../../lib/bulletin/data";
import {
  MAGAZINE_DEFAULTS,
  PROOFREADING_MESSAGES,
  addMainRow,
  blankWorkingCopy,
  bulletinTextFields,
  copyForDate,
  createProofreadingAccess,
  dateParts,
  defaultWorkingCopy,
  donorListText,
  donorRange,
  fieldOptionLabel,
  fieldsMatchingText,
  fitZoom,
  layArchivedRecord,
  moveMainRow,
  openingDate,
  orderLineText,
  pickerStart,
  proofreadingText,
  recordToSave,
  removeMainRow,
  replaceLiteral,
  replaceOnce,
  resolveDesignProps,
  setPassage,
  setRowTitle,
  setSermonTitle,
  toggleShared,
  updateMainRow,
  zoomIn,
  zoomOut,
  type BulletinWorkingCopy,
  type CopyUpdate,
  type WorshipRow,
} from "../../lib/bulletin";

function withRows(types: string[]): BulletinWorkingCopy {
  const copy = defaultWorkingCopy();
  copy.mainWorshipRows = types.map((type, i) => ({ id: String(i), type, title: `원래 ${i}`, isShared: true, persons: ["p"] }));
  return copy;
}

const titles = (c: BulletinWorkingCopy) => c.mainWorshipRows.map((r) => r.title);

describe("derived titles", () => {
  const types = ["말씀선포", "설교", "말씀과 기도", "찬송", "성경봉독", "성경봉독 및 설교"];

  test("the sermon title reaches every row naming 말씀 or 설교, and no other", () => {
    const c = setSermonTitle("새 제목")(withRows(types));
    assert.equal(c.sermonTitle, "새 제목");
    assert.deepEqual(titles(c), ["새 제목", "새 제목", "새 제목", "원래 3", "원래 4", "새 제목"]);
  });

  test("the passage reaches every reading row", () => {
    const c = setPassage("요한복음 3:16")(withRows(types));
    assert.equal(c.passage, "요한복음 3:16");
    assert.deepEqual(titles(c), ["원래 0", "원래 1", "원래 2", "원래 3", "요한복음 3:16", "요한복음 3:16"]);
  });

  const cases: Array<[string, number, (c: BulletinWorkingCopy) => unknown[]]> = [
    ["a sermon row sets the sermon title and all sermon rows", 0, (c) => [c.sermonTitle, titles(c)[1], titles(c)[5], c.passage]],
    ["a reading row sets the passage", 4, (c) => [c.passage, titles(c)[5], c.sermonTitle]],
    ["a row with both words follows the sermon title", 5, (c) => [c.sermonTitle, titles(c)[0], titles(c)[4], c.passage]],
    ["any other row changes itself alone", 3, (c) => [titles(c)[3], c.sermonTitle, c.passage]],
  ];
  const expected: Record<number, unknown[]> = {
    0: ["X", "X", "X", "시편 9:10-11"],
    4: ["X", "X", "은혜 가운데 살게 되면!"],
    5: ["X", "X", "원래 4", "시편 9:10-11"],
    3: ["X", "은혜 가운데 살게 되면!", "시편 9:10-11"],
  };
  for (const [label, index, pick] of cases) {
    test(`setRowTitle: ${label}`, () => {
      assert.deepEqual(pick(setRowTitle(index, "X")(withRows(types))), expected[index]);
    });
  }

  test("changing a row's type copies nothing; other services are never rewritten", () => {
    let c = defaultWorkingCopy();
    c = updateMainRow(1, { type: "말씀" })(c);
    assert.equal(c.mainWorshipRows[1].title, "1장");
    c = setSermonTitle("새 설교")(c);
    assert.equal(c.mainWorshipRows[1].title, "새 설교");
    assert.equal(c.otherServices[0].rows[0].title, "오후 2:20부터 시작");
  });
});

describe("row operations", () => {
  test("add, toggle shared, move at the ends, remove", () => {
    let c = addMainRow(1_700_000_000_123)(defaultWorkingCopy());
    const added = c.mainWorshipRows[7];
    assert.deepEqual(added, { id: "1700000000123", type: "새 순서", title: "", isShared: true, persons: [""] });
    c = toggleShared(7)(c);
    assert.deepEqual([c.mainWorshipRows[7].isShared, c.mainWorshipRows[7].persons], [false, ["", "", ""]]);
    c = toggleShared(7)(c);
    assert.deepEqual([c.mainWorshipRows[7].isShared, c.mainWorshipRows[7].persons], [true, ["", "", ""]]);
    assert.equal(moveMainRow(0, -1)(c), c, "nothing happens above the first row");
    assert.equal(moveMainRow(7, 1)(c), c, "nothing happens below the last row");
    const moved = moveMainRow(0, 1)(c);
    assert.deepEqual(moved.mainWorshipRows.slice(0, 2).map((r) => r.id), ["2", "1"]);
    assert.deepEqual(removeMainRow("1700000000123")(c).mainWorshipRows.map((r) => r.id), ["1", "2", "3", "4", "5", "6", "7"]);
  });
});

describe("orderLineText", () => {
  const rows: Array<[string, Pick<WorshipRow, "type" | "title" | "persons">, string]> = [
    ["a sermon row prints its persons, not its title", { type: "말씀선포", title: "은혜", persons: ["담임목사"] }, "담임목사"],
    ["a 설교 row likewise", { type: "설교", title: "은혜", persons: ["", "부목사"] }, "부목사"],
    ["title and person", { type: "찬송", title: "1장", persons: ["일어서서"] }, "1장 · 일어서서"],
    ["an empty title leaves only the persons", { type: "기도", title: "", persons: ["장로A", "", "장로C", "장로D"] }, "장로A, 장로C, 장로D"],
    ["no persons leaves only the title", { type: "신앙고백", title: "사도신경", persons: [] }, "사도신경"],
    ["a row without a persons list", { type: "축도", title: "", persons: undefined }, ""],
    ["blank persons count as empty", { type: "찬양", title: "", persons: ["  ", ""] }, ""],
  ];
  for (const [label, row, text] of rows) {
    test(label, () => assert.equal(orderLineText(row), text));
  }
});

describe("text fields", () => {
  const DEFAULT_FIELDS: Array<[string | undefined, string]> = [
    ["설교 제목", "은혜 가운데 살게 되면!"],
    ["설교자", "담임목사"],
    ["성경 본문", "시편 9:10-11"],
    ["교회 표어", "서로 교제하고 떡을 떼며 오로지 기도하기를 힘쓰니라."],
    ["교회 소식", defaultWorkingCopy().news],
    ["주보 호수", "제 2026-20호"],
    ["헌금자", ""],
    ["예배 날짜", "2026-05-24"],
    ["헌금 계좌 · 은행", "국민은행"],
    ["헌금 계좌 · 계좌번호", "123456-00-123456"],
    ["헌금 계좌 · 예금주", "우리교회"],
    [undefined, "1부 | 오전 7:00"], [undefined, "담임목사"],
    [undefined, "2부 | 오전 9:30"], [undefined, "담임목사"],
    [undefined, "3부 | 오전 11:30"], [undefined, "담임목사"],
    ["예배 순서 1 · 구분", "예배의부름"], ["예배 순서 1 · 내용", ""], [undefined, "인도자"],
    ["예배 순서 2 · 구분", "찬송"], ["예배 순서 2 · 내용", "1장"], [undefined, "일어서서"],
    ["예배 순서 3 · 구분", "신앙고백"], ["예배 순서 3 · 내용", "사도신경"], [undefined, "다같이"],
    ["예배 순서 4 · 구분", "기도"], ["예배 순서 4 · 내용", ""], [undefined, "장로A"], [undefined, "장로B"], [undefined, "장로C"],
    ["예배 순서 5 · 구분", "성경봉독"], [undefined, "인도자"],
    ["예배 순서 6 · 구분", "찬양"], ["예배 순서 6 · 내용", ""], [undefined, "루디아 찬양대"], [undefined, "호산나 찬양대"], [undefined, "할렐루야 찬양대"],
    ["예배 순서 7 · 구분", "말씀선포"], [undefined, "담임목사"],
    [undefined, "1부"], [undefined, "2부"], [undefined, "3부"], [undefined, "찬양예배"], [undefined, "수요예배"],
    [undefined, "봉헌"], [undefined, "봉사자1"], [undefined, "봉사자2"], [undefined, "봉사자3"], [undefined, "봉사자4"], [undefined, "봉사자5"],
    [undefined, "안내"], [undefined, "안내1"], [undefined, "안내2"], [undefined, "안내3"], [undefined, "안내4"], [undefined, ""],
    [undefined, "찬양예배 | 주일 오후 2:30"],
    [undefined, "경배와찬양"], [undefined, "오후 2:20부터 시작"], [undefined, "주바라기찬양단"],
    [undefined, "기도"], [undefined, ""], [undefined, "집사A"],
  ];

  test("the default bulletin's list, in order (derived titles left out, other-service leader absent)", () => {
    const fields = bulletinTextFields(defaultWorkingCopy());
    assert.deepEqual(fields.map((f) => [f.label, f.text]), DEFAULT_FIELDS);
  });

  test("a sermon row whose title differs from the sermon title becomes a field of its own", () => {
    const c = defaultWorkingCopy();
    c.mainWorshipRows[6] = { ...c.mainWorshipRows[6], title: "다른 제목" };
    const labels = bulletinTextFields(c).map((f) => f.label);
    assert.ok(labels.includes("예배 순서 7 · 내용"));
  });

  test("option labels: the label, else the numbered start of the text, else 빈 항목", () => {
    assert.equal(fieldOptionLabel({ label: "설교자", text: "x", apply: () => (c) => c }, 2), "설교자");
    assert.equal(fieldOptionLabel({ text: "가".repeat(30), apply: () => (c) => c }, 12), `12. ${"가".repeat(24)}`);
    assert.equal(fieldOptionLabel({ text: "", apply: () => (c) => c }, 5), "5. 빈 항목");
  });

  test("a printed text matches fields by squashed white space; the same text twice is ambiguous", () => {
    const fields = bulletinTextFields(defaultWorkingCopy());
    assert.deepEqual(fieldsMatchingText(fields, "  은혜 가운데\n 살게 되면! "), [0]);
    assert.equal(fieldsMatchingText(fields, "담임목사").length, 5, "the preacher, three service leaders and the sermon row's person");
    assert.deepEqual(fieldsMatchingText(fields, "   "), []);
  });

  test("applying the sermon-title field also changes the sermon rows", () => {
    const copy = defaultWorkingCopy();
    const next = bulletinTextFields(copy)[0].apply("새 말씀")(copy);
    assert.equal(next.mainWorshipRows[6].title, "새 말씀");
  });
});

describe("literal single replacement", () => {
  test("replaceLiteral keeps pattern characters as they are", () => {
    for (const replacement of ["$&", "$1", "$$", "$`", "$'"]) {
      assert.equal(replaceLiteral("가나다", "나", replacement), `가${replacement}다`);
    }
  });

  test("a phrase found exactly once is replaced through its field's setter", () => {
    const copy = defaultWorkingCopy();
    const res = replaceOnce(bulletinTextFields(copy), "가운데", "$& 안에");
    assert.equal(res.error, null);
    const next = (res.update as CopyUpdate)(copy);
    assert.equal(next.sermonTitle, "은혜 $& 안에 살게 되면!");
    assert.equal(next.mainWorshipRows[6].title, "은혜 $& 안에 살게 되면!");
  });

  const refused: Array<[string, (c: BulletinWorkingCopy) => void, string]> = [
    ["in the news and the motto", (c) => { c.news = "오로지 기도"; }, "오로지"],
    ["twice in one field", (c) => { c.news = "기도 기도"; c.churchMotto = ""; }, "기도 기도".slice(0, 2)],
    ["only across the boundary of two fields", () => {}, "되면!\n담임"],
    ["nowhere", () => {}, "없는 문구"],
  ];
  for (const [label, prepare, phrase] of refused) {
    test(`a phrase ${label} is refused`, () => {
      const copy = defaultWorkingCopy();
      prepare(copy);
      assert.deepEqual(replaceOnce(bulletinTextFields(copy), phrase, "x"), { update: null, error: PROOFREADING_MESSAGES.notUnique });
    });
  }

  test("the access refuses a replace after an edit, from an old read, or of an empty phrase", async () => {
    let copy = defaultWorkingCopy();
    let touched = 0;
    const access = createProofreadingAccess(
      () => bulletinTextFields(copy),
      (u) => {
        copy = u(copy);
      },
      () => {
        touched += 1;
      },
    );
    assert.equal(access.find, undefined, "the fields have no place to show");
    const first = (await access.read()).data!;
    assert.equal(first.revision, 1);
    assert.equal(first.text, proofreadingText(bulletinTextFields(copy)));
    const second = (await access.read()).data!;
    assert.deepEqual(await access.replace("가운데", "속에", first.revision), { error: PROOFREADING_MESSAGES.stale });
    assert.deepEqual(await access.replace("", "속에", second.revision), { error: PROOFREADING_MESSAGES.stale });
    copy = { ...copy, news: "바뀜" };
    assert.deepEqual(await access.replace("가운데", "속에", second.revision), { error: PROOFREADING_MESSAGES.stale });
    const third = (await access.read()).data!;
    assert.deepEqual(await access.replace("가운데", "속에", third.revision), { error: null });
    assert.equal(copy.sermonTitle, "은혜 속에 살게 되면!");
    assert.equal(touched, 1);
    assert.deepEqual(await access.replace("속에", "안에", third.revision), { error: PROOFREADING_MESSAGES.stale }, "the text changed since that read");
  });
});

function record(order: Record<string, unknown>, fields: Partial<BulletinRow> = {}): BulletinRow {
  return {
    id: "b1",
    tenant_id: "local",
    date: "2026-06-07",
    sermon_title: "",
    preacher: "부목사",
    bible_verse: "",
    youtube_id: null,
    news: "",
    offering: { bank: "농협", account: "1", name: "교회" },
    worship_order: order,
    updated_at: null,
    ...fields,
  };
}

describe("reading records back", () => {
  test("a record whose worship_order is {} keeps the default rows, columns and volunteer table", () => {
    const c = copyForDate("2026-06-07", record({}), defaultWorkingCopy());
    const d = defaultWorkingCopy();
    assert.deepEqual([c.mainWorshipRows, c.mainWorshipCols, c.volunteerRows, c.churchMotto], [d.mainWorshipRows, d.mainWorshipCols, d.volunteerRows, d.churchMotto]);
    assert.deepEqual([c.sermonTitle, c.preacher, c.date, c.youtubeId], ["", "부목사", "2026-06-07", ""]);
  });

  test("present keys replace, also when empty; a list key holding no list counts as absent", () => {
    const c = copyForDate("2026-06-07", record({ mainWorshipRows: [], otherServices: "x", donorList: "", churchMotto: "표어" }), defaultWorkingCopy());
    assert.deepEqual(c.mainWorshipRows, []);
    assert.deepEqual(c.otherServices, defaultWorkingCopy().otherServices);
    assert.deepEqual([c.donorList, c.churchMotto], ["", "표어"]);
  });

  test("a stored sermon row keeps its own title", () => {
    const rows = [{ id: "1", type: "말씀선포", title: "옛 제목", isShared: true, persons: ["목사"] }];
    const c = copyForDate("2026-06-07", record({ mainWorshipRows: rows }, { sermon_title: "새 제목" }), defaultWorkingCopy());
    assert.deepEqual([c.sermonTitle, c.mainWorshipRows[0].title], ["새 제목", "옛 제목"]);
  });

  test("no record gives the blank bulletin of the date with the default columns", () => {
    const c = copyForDate("2026-06-07", null, defaultWorkingCopy());
    assert.deepEqual(c, blankWorkingCopy("2026-06-07"));
    assert.equal(c.mainWorshipCols.length, 3);
    assert.equal(c.volunteerCols.length, 5);
  });

  test("an archived record counts only its non-empty values", () => {
    const current = { ...defaultWorkingCopy(), sermonTitle: "지금 제목" };
    const c = layArchivedRecord(record({ volumeNumber: "", donorList: "[감사] 가" }, { sermon_title: "", news: "소식" }), current);
    assert.deepEqual([c.sermonTitle, c.news, c.preacher, c.volumeNumber, c.donorList, c.offering.bank], ["지금 제목", "소식", "부목사", "제 2026-20호", "[감사] 가", "농협"]);
  });

  test("the saved record's worship_order starts with isV2 and holds churchName", () => {
    const saved = recordToSave(defaultWorkingCopy(), "우리교회");
    assert.deepEqual(Object.keys(saved.worship_order as object), [
      "isV2", "mainWorshipCols", "mainWorshipRows", "otherServices", "volunteerCols", "volunteerRows", "churchName", "churchMotto", "volumeNumber", "donorList",
    ]);
    assert.equal((saved.worship_order as Record<string, unknown>).isV2, true);
  });

  test("the editor opens on a valid ?date=, else on the coming Sunday", () => {
    const wednesday = new Date(2026, 5, 3, 10, 0);
    const sunday = new Date(2026, 5, 7, 22, 0);
    assert.equal(openingDate("2026-02-14", wednesday), "2026-02-14");
    for (const bad of [null, "", "2026-02-30", "2026-2-3", "2026-02-14T00:00:00Z"]) {
      assert.equal(openingDate(bad, wednesday), "2026-06-07", String(bad));
    }
    assert.equal(openingDate(null, sunday), "2026-06-07");
  });
});

describe("donor list", () => {
  test("the week ends on the worship date and starts six days before", () => {
    assert.deepEqual(donorRange("2026-03-01"), { from: "2026-02-23", to: "2026-03-01" });
    assert.equal(donorRange("2026-02-30"), null);
  });

  test("names grouped by purpose in order met, each once per purpose, anonymous skipped", () => {
    const d = (person_name: string | null, purpose: string | null) => ({ person_name, purpose, transaction_date: "2026-03-01" });
    const text = donorListText([d("김가", "감사헌금"), d(null, "십일조"), d("이나", " 십일조 "), d("김가", "감사헌금"), d("김가", "십일조"), d("  ", "감사헌금"), d("박다", ""), d("최라", null)]);
    assert.equal(text, "[감사헌금] 김가\n[십일조] 이나, 김가\n[기타] 박다, 최라");
    assert.equal(donorListText([d(null, "감사"), d("", "감사")]), null);
  });
});

describe("zoom and design props", () => {
  const fits: Array<[number, number, number]> = [
    [1056, 1000, 1],
    [1256, 1100, 1.2],
    [1256, 700, 1],
    [656, 2000, 0.6],
    [656, 300, 0.6],
    [200, 1000, 0.3],
  ];
  for (const [w, h, zoom] of fits) {
    test(`a ${w} × ${h} column zooms to ${zoom * 100} %`, () => assert.ok(Math.abs(fitZoom(w, h) - zoom) < 1e-9, String(fitZoom(w, h))));
  }

  test("zoom steps: three presses from 75 % give 105 %; the ends hold", () => {
    assert.equal(zoomIn(zoomIn(zoomIn(0.75))), 1.05);
    assert.equal(zoomOut(0.3), 0.3);
    assert.equal(zoomIn(1.5), 1.5);
  });

  test("a given prop is used also when empty; the default only when absent", () => {
    const p = resolveDesignProps({ churchName: "", newsText: undefined, mainWorshipCols: [] }, MAGAZINE_DEFAULTS);
    assert.equal(p.churchName, "");
    assert.equal(p.newsText, "");
    assert.deepEqual(p.mainWorshipCols, []);
    assert.equal(p.sermonTitle, "다시 세우시는 은혜");
    assert.equal(p.churchAddress, undefined);
  });

  test("the picker starts on a stored design only when it is one of the eight", () => {
    assert.deepEqual(pickerStart(null), { chosen: "classic-navy", applied: null });
    assert.deepEqual(pickerStart("legacy"), { chosen: "classic-navy", applied: null });
    assert.deepEqual(pickerStart("compact"), { chosen: "compact", applied: "compact" });
  });

  test("modern-minimal date parts", () => {
    assert.deepEqual(dateParts("2026년 6월 28일"), { yearMonth: "2026 · 06", day: "28" });
    assert.deepEqual(dateParts("2026-05-24"), { yearMonth: "2026-05-24", day: null });
  });
});
