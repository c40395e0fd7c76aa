import assert from "node:assert/strict";
import { describe, it } from "node:test";

import { Virtualizer } from "@tanstack/react-virtual";

import { windowExtractor, windowOf } from "../../components/common/virtual-rows";
import {
  GRID_OVERSCAN,
  GRID_WINDOW_FROM,
  gridWindow,
  type GridRow,
  acceptByPrefix,
  acceptCell,
  blankRow,
  buildMemberIndex,
  checkGridRow,
  dateChangeDecision,
  deleteQuestion,
  editCell,
  gridFooter,
  gridRowStatus,
  isGridPaste,
  moveFocus,
  moveHighlight,
  nameSuggestions,
  parseClipboard,
  pasteIntoGrid,
  pastedAmountDigits,
  planGridSave,
  rowsFromDonations,
  settleGridSave,
  thisWeekSunday,
  weekdayLabel,
  withTrailingBlank,
} from "../../lib/finance/weekly-grid";
import { DONATION_KINDS, PAYMENT_METHODS } from "../../lib/finance/vocabulary";

let counter = 0;
const makeKey = () => `k-${++counter}`;

function line(over: Partial<GridRow> = {}): GridRow {
  return { ...blankRow(makeKey()), ...over };
}

const members = [
  { id: "m1", name: "김하나", phone: "010-1111-2222", church_title: "권사", small_group: "1구역" },
  { id: "m2", name: "이둘", phone: "010-3333-4444" },
  { id: "m3", name: "이둘", phone: null },
  { id: "m4", name: "박셋" },
];
const index = buildMemberIndex(members);

describe("prefix acceptance", () => {
  const cases: Array<[string, readonly string[], string | null]> = [
    ["십", DONATION_KINDS, "십일조"],
    ["감", DONATION_KINDS, "감사헌금"],
    ["주", DONATION_KINDS, "주일헌금"],
    [" 선교헌금 ", DONATION_KINDS, "선교헌금"],
    ["", DONATION_KINDS, ""],
    ["   ", DONATION_KINDS, ""],
    ["십일조헌금", DONATION_KINDS, null],
    ["계", PAYMENT_METHODS, "계좌이체"],
    ["x", PAYMENT_METHODS, null],
  ];
  for (const [text, list, expected] of cases) {
    it(`${JSON.stringify(text)} → ${JSON.stringify(expected)}`, () => assert.equal(acceptByPrefix(text, list), expected));
  }

  it("replaces a cell only by a different accepted entry", () => {
    const row = line({ purpose: "십", method: "x" });
    assert.equal(acceptCell(row, "purpose").purpose, "십일조");
    const same = acceptCell(row, "method");
    assert.equal(same, row);
  });
});

describe("line check", () => {
  const ok = { personId: "m1", name: "김하나", purpose: "십일조", method: "", amount: "30000" };
  const cases: Array<[string, Partial<GridRow>, string | null]> = [
    ["blank line", { ...blankRow("b") }, null],
    ["linked member", ok, null],
    ["anonymous", { ...ok, personId: null, name: "무기명" }, null],
    ["unlinked name", { ...ok, personId: null }, "name"],
    ["kind not in the list", { ...ok, purpose: "십일조헌금" }, "purpose"],
    ["unknown method", { ...ok, method: "x" }, "method"],
    ["known method", { ...ok, method: "카드" }, null],
    ["amount 0", { ...ok, amount: "0" }, "amount"],
    ["no amount", { ...ok, amount: "" }, "amount"],
    ["amount too large to hold exactly", { ...ok, amount: "99999999999999999999" }, "amount"],
    ["the name fails before the purpose", { ...ok, personId: null, purpose: "x" }, "name"],
  ];
  for (const [name, over, expected] of cases) {
    it(name, () => assert.equal(checkGridRow(line(over)), expected));
  }

  it("keeps digits when typing an amount and unlinks on typing a name", () => {
    const row = line({ personId: "m1", name: "김하나" });
    assert.equal(editCell(row, "amount", "30,000원").amount, "30000");
    const renamed = editCell(row, "name", "김하");
    assert.equal(renamed.personId, null);
    assert.equal(renamed.dirty, true);
  });
});

describe("status cell", () => {
  const cases: Array<[string, Partial<GridRow>, boolean, string]> = [
    ["saving", { name: "x", saving: true, error: "e" }, false, "저장 중…"],
    ["error", { name: "x", error: "저장하지 못했습니다: 잠김" }, false, "저장 실패"],
    ["blank", {}, false, ""],
    ["namesake not picked", { name: "이둘", purpose: "십일조", amount: "1", dirty: true }, false, "동명이인 — 고르기"],
    ["unknown name", { name: "최넷", purpose: "십일조", amount: "1", dirty: true }, false, "교인 고르기"],
    ["bad kind", { name: "무기명", purpose: "x", amount: "1", dirty: true }, false, "분류 확인"],
    ["bad method", { name: "무기명", purpose: "십일조", method: "x", amount: "1", dirty: true }, false, "수단 확인"],
    ["bad amount", { name: "무기명", purpose: "십일조", amount: "", dirty: true }, false, "금액 확인"],
    ["failing but focused", { name: "최넷", dirty: true }, true, "입력 중"],
    ["saved", { id: "d1", name: "무기명", purpose: "십일조", amount: "1" }, false, "저장됨"],
  ];
  for (const [name, over, focused, text] of cases) {
    it(name, () => assert.equal(gridRowStatus(line(over), focused, index).text, text));
  }
});

describe("pasting", () => {
  it("takes over only pastes with a tab or a line feed", () => {
    assert.equal(isGridPaste("김하나"), false);
    assert.equal(isGridPaste("김하나\t십"), true);
    assert.equal(isGridPaste("a\nb"), true);
  });

  it("splits lines and cells, dropping CRs and blank lines", () => {
    assert.deepEqual(parseClipboard("a\tb\r\n\r\n  \nc\td\r\n"), [["a", "b"], ["c", "d"]]);
  });

  const amounts: Array<[string, string]> = [
    ["30,000", "30000"],
    ["₩30,000", "30000"],
    ["30,000.00", "30000"],
    ["12.5", "12"],
    ["-30,000", ""],
    ["(30,000)", ""],
    [" 5 000 ", "5000"],
  ];
  for (const [text, digits] of amounts) {
    it(`pasted amount ${JSON.stringify(text)} → ${JSON.stringify(digits)}`, () => assert.equal(pastedAmountDigits(text), digits));
  }

  it("pastes one line of four cells into a name cell", () => {
    const rows = withTrailingBlank([], makeKey);
    const out = pasteIntoGrid(rows, { row: 0, column: "name" }, "이둘\t십\t\t30,000", index, makeKey);
    assert.equal(out.length, 2);
    assert.deepEqual(
      { name: out[0].name, personId: out[0].personId, purpose: out[0].purpose, method: out[0].method, amount: out[0].amount, dirty: out[0].dirty },
      { name: "이둘", personId: null, purpose: "십일조", method: "", amount: "30000", dirty: true },
    );
    const linked = pasteIntoGrid(rows, { row: 0, column: "name" }, "김하나\t감\t계\t1000\textra", index, makeKey);
    assert.equal(linked[0].personId, "m1");
    assert.equal(linked[0].method, "계좌이체");
  });

  it("fills from the focused column and drops cells past the amount", () => {
    const rows = withTrailingBlank([line({ id: "d1", name: "박셋", personId: "m4", purpose: "십일조", amount: "5", error: "x" })], makeKey);
    const out = pasteIntoGrid(rows, { row: 0, column: "method" }, "현\t700\t무시", index, makeKey);
    assert.deepEqual([out[0].name, out[0].method, out[0].amount, out[0].error], ["박셋", "현금", "700", null]);
  });

  it("pastes three lines into the second-to-last line and keeps one blank line", () => {
    const rows = withTrailingBlank([line({ id: "d1", name: "무기명", purpose: "십일조", amount: "1" })], makeKey);
    assert.equal(rows.length, 2);
    const out = pasteIntoGrid(rows, { row: 0, column: "name" }, "무기명\t주\t\t1\n박셋\t감\t\t2\n무기명\t선\t\t3\n", index, makeKey);
    assert.equal(out.length, 4);
    assert.deepEqual(out.slice(0, 3).map((r) => [r.name, r.purpose, r.amount, r.personId]), [
      ["무기명", "주일헌금", "1", null],
      ["박셋", "감사헌금", "2", "m4"],
      ["무기명", "선교헌금", "3", null],
    ]);
    assert.equal(out.filter((r) => r.name === "" && r.amount === "").length, 1);
    assert.equal(out[3].name, "");
  });
});

describe("saving a line", () => {
  const date = "2026-05-03";

  it("creates a new line with cash as the default method", () => {
    const row = line({ name: "김하나", personId: "m1", purpose: "십", method: "", amount: "30000", dirty: true });
    const plan = planGridSave(row, date, new Set());
    assert.ok(plan);
    assert.deepEqual(plan.request, {
      kind: "create",
      record: {
        person_id: "m1",
        amount: 30000,
        purpose: "십일조",
        payment_method: "현금",
        transaction_date: date,
        currency: "KRW",
        status: "completed",
      },
    });
    assert.equal(plan.savingRow.purpose, "십일조");
    assert.equal(plan.savingRow.saving, true);
    const saved = settleGridSave(plan.savingRow, plan.snapshot, { data: { id: "d9" }, error: null });
    assert.deepEqual([saved.id, saved.method, saved.dirty, saved.saving], ["d9", "현금", false, false]);
  });

  it("updates a saved line and sends anonymous lines without a person", () => {
    const row = line({ id: "d1", name: "무기명", personId: "stale", purpose: "십일조", amount: "5", dirty: true });
    const plan = planGridSave(row, date, new Set());
    assert.equal(plan?.request.kind, "update");
    assert.equal(plan?.request.kind === "update" && plan.request.patch.person_id, null);
  });

  const skipped: Array<[string, Partial<GridRow>, Set<string>]> = [
    ["blank", {}, new Set()],
    ["clean", { name: "무기명", purpose: "십일조", amount: "5" }, new Set()],
    ["already saving", { name: "무기명", purpose: "십일조", amount: "5", dirty: true, saving: true }, new Set()],
    ["in flight", { key: "busy", name: "무기명", purpose: "십일조", amount: "5", dirty: true }, new Set(["busy"])],
    ["failing its check", { name: "이둘", purpose: "십일조", amount: "5", dirty: true }, new Set()],
  ];
  for (const [name, over, inFlight] of skipped) {
    it(`does not save a line that is ${name}`, () => assert.equal(planGridSave(line(over), date, inFlight), null));
  }

  it("stays dirty when edited while its save ran", () => {
    const row = line({ name: "무기명", purpose: "십일조", amount: "5", dirty: true });
    const plan = planGridSave(row, date, new Set());
    assert.ok(plan);
    const edited = { ...plan.savingRow, amount: "50", dirty: true };
    const after = settleGridSave(edited, plan.snapshot, { data: { id: "d2" }, error: null });
    assert.deepEqual([after.id, after.amount, after.dirty, after.method], ["d2", "50", true, ""]);
  });

  it("keeps the values and shows the error when the save fails", () => {
    const row = line({ name: "무기명", purpose: "십일조", amount: "5", dirty: true });
    const plan = planGridSave(row, date, new Set());
    assert.ok(plan);
    const failed = settleGridSave(plan.savingRow, plan.snapshot, { data: null, error: "디스크 가득 참" });
    assert.deepEqual([failed.error, failed.saving, failed.dirty, failed.amount], ["저장하지 못했습니다: 디스크 가득 참", false, true, "5"]);
    const silent = settleGridSave(plan.savingRow, plan.snapshot, { data: null, error: null });
    assert.equal(silent.error, "저장하지 못했습니다: 저장 결과 없음");
  });
});

describe("grid date, footer, delete and keyboard", () => {
  const dates: Array<[Date, string]> = [
    [new Date(2026, 4, 3, 9), "2026-05-03"], // a Sunday: itself
    [new Date(2026, 4, 9, 23, 59), "2026-05-03"], // Saturday
    [new Date(2026, 4, 4, 0, 1), "2026-05-03"], // Monday
    [new Date(2026, 0, 1, 12), "2025-12-28"], // across the year
  ];
  for (const [now, sunday] of dates) {
    it(`this week's Sunday of ${now.toDateString()} is ${sunday}`, () => assert.equal(thisWeekSunday(now), sunday));
  }

  it("names the weekday and colours Sundays", () => {
    assert.deepEqual(weekdayLabel("2026-05-03"), { text: "일요일", token: "--cal-sunday" });
    assert.deepEqual(weekdayLabel("2026-05-06"), { text: "수요일", token: "--text-secondary" });
  });

  it("asks before a date change drops unsaved lines", () => {
    const clean = withTrailingBlank([line({ id: "d1", name: "무기명", purpose: "십일조", amount: "5" })], makeKey);
    const typed = withTrailingBlank([line({ name: "무기명", purpose: "십일조", amount: "5", dirty: true })], makeKey);
    const saving = withTrailingBlank([line({ name: "무기명", purpose: "십일조", amount: "5", dirty: true, saving: true })], makeKey);
    assert.deepEqual(dateChangeDecision("2026-05-03", "2026-05-03", typed), { kind: "ignore" });
    assert.deepEqual(dateChangeDecision("2026-05-03", "", typed), { kind: "ignore" });
    assert.deepEqual(dateChangeDecision("2026-05-03", "2026-05-10", clean), { kind: "load" });
    assert.deepEqual(dateChangeDecision("2026-05-03", "2026-05-10", saving), { kind: "load" });
    const asked = dateChangeDecision("2026-05-03", "2026-05-10", typed);
    assert.equal(asked.kind, "confirm");
    assert.match(asked.kind === "confirm" ? asked.message : "", /저장하지 않은 1줄/);
  });

  it("totals the non-blank lines and counts lines to check, not the focused one", () => {
    const rows = [
      line({ id: "1", name: "무기명", purpose: "십일조", amount: "30000" }),
      line({ name: "최넷", purpose: "감사헌금", amount: "20000", dirty: true }),
      line({ name: "무기명", purpose: "x", amount: "5", dirty: true }),
      line({ name: "무기명", purpose: "십일조", amount: "" , dirty: true}),
      blankRow("z"),
    ];
    assert.deepEqual(gridFooter(rows, 1), {
      count: 4,
      sum: 50005,
      needsCheck: 2,
      byKind: [{ kind: "십일조", sum: 30000 }, { kind: "감사헌금", sum: 20000 }],
    });
  });

  it("asks before deleting a saved line only", () => {
    assert.deepEqual(deleteQuestion(line({ id: "d1", name: "김하나", amount: "30000" })), {
      message: "김하나 30,000원 헌금 기록을 삭제할까요?",
      title: "헌금 기록 삭제",
    });
    assert.equal(deleteQuestion(line({ id: "d1", amount: "5" }))?.message, "이 줄 5원 헌금 기록을 삭제할까요?");
    assert.equal(deleteQuestion(line({ name: "x" })), null);
  });

  it("moves the focus with Enter and the arrows", () => {
    const rows = withTrailingBlank(
      [1, 2, 3].map((n) => line({ id: `d${n}`, name: "무기명", purpose: "십일조", amount: String(n) })),
      makeKey,
    );
    assert.deepEqual(moveFocus("Enter", false, { row: 2, column: "amount" }, rows), { row: 3, column: "name" });
    assert.deepEqual(moveFocus("ArrowDown", false, { row: 2, column: "amount" }, rows), { row: 3, column: "amount" });
    assert.deepEqual(moveFocus("Enter", false, { row: 3, column: "name" }, rows), { row: 3, column: "name" });
    assert.deepEqual(moveFocus("Enter", true, { row: 0, column: "purpose" }, rows), { row: 0, column: "purpose" });
    assert.deepEqual(moveFocus("ArrowUp", false, { row: 2, column: "method" }, rows), { row: 1, column: "method" });
  });

  it("suggests members then 무기명, and wraps the highlight", () => {
    const s = nameSuggestions(members, line({ name: "이" }));
    assert.deepEqual(s.map((x) => [x.personId, x.detail]), [["m2", "010-3333-4444"], ["m3", ""], [null, "이름 없이 입력"]]);
    assert.equal(nameSuggestions(members, line({ name: "김", personId: "m1" })).length, 0);
    assert.equal(nameSuggestions(members, line({ name: "무기명" })).length, 0);
    assert.equal(nameSuggestions(members, line({ name: "김" }))[0].detail, "권사 · 1구역 · 010-1111-2222");
    assert.equal(moveHighlight(0, -1, 3), 2);
    assert.equal(moveHighlight(2, 1, 3), 0);
  });

  it("loads a date's rows of every status with a blank line after them", () => {
    const rows = rowsFromDonations(
      [
        { id: "d1", person_id: null, amount: 1000, purpose: "십일조", payment_method: null, status: "pending", transaction_date: "2026-05-03" },
        { id: "d2", person_id: "m1", person_name: "김하나", amount: 2000, purpose: "감사헌금", payment_method: "카드", transaction_date: "2026-05-03" },
      ],
      makeKey,
    );
    assert.deepEqual(rows.map((r) => [r.key, r.name, r.method, r.amount]), [
      ["d1", "무기명", "", "1000"],
      ["d2", "김하나", "카드", "2000"],
      [rows[2].key, "", "", ""],
    ]);
  });
});

describe("drawing a long grid", () => {
  /** The lines the grid draws: the windowed list's own range arithmetic on a box of this size and scroll, then the grid's rule. */
  function drawn(count: number, scrollTop: number, viewport: number, rowHeight: number, focusedRow: number | null) {
    const list = new Virtualizer<Element, Element>({
      count,
      overscan: GRID_OVERSCAN,
      estimateSize: () => rowHeight,
      getScrollElement: () => ({}) as Element,
      scrollToFn: () => {},
      observeElementRect: (_list, report) => report({ width: 800, height: viewport }),
      observeElementOffset: (_list, report) => report(scrollTop, false),
      rangeExtractor: windowExtractor((range) => gridWindow(range, focusedRow)),
    });
    list._willUpdate();
    return windowOf(list.getVirtualIndexes());
  }

  it("draws every line of a short grid and the lines in view of a long one, the focused line always", () => {
    const cases: Array<[string, Parameters<typeof drawn>, { first: number; last: number }]> = [
      ["short grid, scrolled", [GRID_WINDOW_FROM, 900, 560, 38, null], { first: 0, last: GRID_WINDOW_FROM }],
      ["long grid at the top", [501, 0, 560, 40, null], { first: 0, last: 24 }],
      ["long grid scrolled", [501, 4000, 560, 40, null], { first: 90, last: 124 }],
      // The box cannot scroll further than its last line: the last 14 lines are in view.
      ["scrolled past the end", [501, 40000, 560, 40, null], { first: 477, last: 501 }],
      ["focus above the view stays drawn", [501, 4000, 560, 40, 3], { first: 3, last: 124 }],
      ["focus below the view stays drawn", [501, 0, 560, 40, 300], { first: 0, last: 301 }],
      ["focus inside the view", [501, 4000, 560, 40, 100], { first: 90, last: 124 }],
    ];
    for (const [name, args, want] of cases) assert.deepEqual(drawn(...args), want, name);
  });
});
