// The member register's pure rules: titles, quick filters, search, the list
// filters, the bulk stop rule, the date field, the history labels and the
// household plan.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import type { MemberRow } from "../../lib/data/rows";
import {
  CHURCH_TITLES,
  NO_FILTERS,
  ageOn,
  bulkStopMessage,
  displayTitle,
  eventEntryProblem,
  filterMembers,
  historyTime,
  historyValue,
  matchesQuickFilter,
  normalizeSearch,
  planFamilyLink,
  readDigitInput,
  roleForTitle,
  runBulk,
  searchKey,
  showDigits,
  smsPreselectText,
  sortHousehold,
  treeGroups,
  NEW_EVENT,
  treeLines,
  type QuickFilter,
} from "../../lib/members";

function person(fields: Partial<MemberRow>): MemberRow {
  return {
    id: fields.name ?? "x", tenant_id: "local", name: "", phone: null, role: null, gender: null, birth_date: null,
    birth_date_is_lunar: 0, address: null, department: null, small_group: null, family_id: null, family_role: null,
    registration_date: null, notes: null, is_deceased: 0, church_title: null, group_name: null, status: null,
    baptism_date: null, baptism_type: null, occupation: null, ordination_date: null, home_phone: null,
    vehicle_info: null, faith_head_name: null, faith_head_relation: null, created_at: "", updated_at: "",
    ...fields,
  };
}

describe("church titles", () => {
  test("CHURCH_TITLES holds 36 titles without repeats, grouped titles first", () => {
    assert.equal(CHURCH_TITLES.length, 36);
    assert.equal(new Set(CHURCH_TITLES).size, 36);
    assert.equal(CHURCH_TITLES[0], "원로목사");
    assert.deepEqual(CHURCH_TITLES.slice(-8), ["성도", "어린이", "목사", "전도사", "강도사", "장로", "권사", "기타"]);
  });

  const ROLES: Array<[string, string, string]> = [
    ["은퇴권사", "권사", "은퇴권사"],
    ["간사", "기타", "간사"],
    ["강도사", "강도사", "강도사"],
    ["집사", "기타", "집사"],
    ["명예집사", "안수집사", "명예집사"],
    ["성도", "성도", "성도"],
    ["담임목사", "목사", "담임목사"],
    ["", "기타", ""],
  ];
  for (const [title, role, churchTitle] of ROLES) {
    test(`roleForTitle(${JSON.stringify(title)}) gives role ${role}`, () => {
      assert.deepEqual(roleForTitle(title), { role, church_title: churchTitle });
    });
  }

  test("displayTitle prefers the detailed title, then the role, else empty", () => {
    assert.equal(displayTitle({ role: "권사", church_title: "은퇴권사" }), "은퇴권사");
    assert.equal(displayTitle({ role: "성도", church_title: "" }), "성도");
    assert.equal(displayTitle({ role: null, church_title: null }), "");
  });
});

describe("quick filters", () => {
  const today = new Date(2026, 2, 10); // 10 March 2026, local
  const CASES: Array<[string, Partial<MemberRow>, QuickFilter, boolean]> = [
    ["registered today", { registration_date: "2026-03-10" }, "recent", true],
    ["registered 29 days ago", { registration_date: "2026-02-09" }, "recent", true],
    ["registered 30 days ago", { registration_date: "2026-02-08" }, "recent", false],
    ["registered in the future", { registration_date: "2026-03-11" }, "recent", false],
    ["registered on 30 February", { registration_date: "2026-02-30" }, "recent", false],
    ["without a registration date", {}, "recent", false],
    ["only a home phone", { home_phone: "02-123-4567" }, "missing-phone", false],
    ["a phone of blanks", { phone: "   " }, "missing-phone", true],
    ["status 비활동, all", { status: "비활동" }, "all", true],
    ["status 비활동, missing phone", { status: "비활동" }, "missing-phone", false],
    ["status 제적, missing phone", { status: "제적" }, "missing-phone", true],
    ["deceased, missing phone", { is_deceased: 1 }, "missing-phone", false],
    ["birthday 13 days ahead", { birth_date: "1980-03-23" }, "birthday", true],
    ["birthday 14 days ahead", { birth_date: "1980-03-24" }, "birthday", false],
    ["birthday today", { birth_date: "1980-03-10" }, "birthday", true],
    ["birthday yesterday", { birth_date: "1980-03-09" }, "birthday", false],
    ["without a birth date", {}, "birthday", false],
  ];
  for (const [name, fields, filter, expected] of CASES) {
    test(`${name}: ${filter} → ${expected}`, () => {
      assert.equal(matchesQuickFilter(person(fields), filter, today), expected);
    });
  }

  test("on 25 December a birthday of 3 January matches through next year", () => {
    assert.equal(matchesQuickFilter(person({ birth_date: "1990-01-03" }), "birthday", new Date(2026, 11, 25)), true);
  });

  test("a lunar birthday is followed to its solar date: 13 days ahead matches, 14 does not", () => {
    // Lunar 1990-01-15 falls on 2026-03-03 in the solar calendar.
    const lunar = person({ birth_date: "1990-01-15", birth_date_is_lunar: 1 });
    assert.equal(matchesQuickFilter(lunar, "birthday", new Date(2026, 1, 18)), true);
    assert.equal(matchesQuickFilter(lunar, "birthday", new Date(2026, 1, 17)), false);
    assert.equal(matchesQuickFilter(person({ birth_date: "1990-03-03" }), "birthday", new Date(2026, 1, 17)), false);
  });
});

describe("search and list filters", () => {
  const members = [
    person({ id: "1", name: "김 철수", phone: "010-1234-5678", role: "권사", church_title: "은퇴권사", small_group: "1구역", birth_date: "1962-05-01" }),
    person({ id: "2", name: "Lee Jin", role: "장로", small_group: "2구역", birth_date: "1975-01-01" }),
    person({ id: "3", name: "박영희", role: "권사", small_group: "2구역" }),
    person({ id: "4", name: "최민", role: "성도", small_group: "1구역", birth_date: "1969-12-31" }),
  ];
  const keys = members.map(searchKey);
  const today = new Date(2026, 0, 1);
  const ids = (over: Partial<typeof NO_FILTERS>) => filterMembers(members, keys, { ...NO_FILTERS, ...over }, today).map((p) => p.id);

  test("normalizeSearch strips every white space and lower-cases", () => {
    assert.equal(normalizeSearch(" Lee \t Jin\n"), "leejin");
    assert.equal(normalizeSearch("010 1234"), "0101234");
  });

  const SEARCHES: Array<[string, string[]]> = [
    ["010 1234", []],
    ["010-1234", ["1"]],
    ["김철수", ["1"]],
    ["leejin", ["2"]],
    ["LEE", ["2"]],
    ["은퇴", ["1"]],
    ["2구역", ["2", "3"]],
    ["", ["1", "2", "3", "4"]],
  ];
  for (const [query, expected] of SEARCHES) {
    test(`search ${JSON.stringify(query)} finds ${JSON.stringify(expected)}`, () => {
      assert.deepEqual(ids({ search: query }), expected);
    });
  }

  test("a chosen title keeps members by display title or by role", () => {
    assert.deepEqual(ids({ titles: ["권사"] }), ["1", "3"]);
    assert.deepEqual(ids({ titles: ["은퇴권사"] }), ["1"]);
  });

  test("title and small group together keep only members that satisfy both", () => {
    assert.deepEqual(ids({ titles: ["권사"], groups: ["2구역"] }), ["3"]);
  });

  test("birth-year bounds count only with four digits and drop undated members", () => {
    assert.deepEqual(ids({ yearFrom: "1960", yearTo: "1969" }), ["1", "4"]);
    assert.deepEqual(ids({ yearFrom: "196" }), ["1", "2", "3", "4"]);
    assert.deepEqual(ids({ yearTo: "1970" }), ["1", "4"]);
  });
});

describe("bulk actions", () => {
  test("a run of five whose third fails stops there and reports 2 of 5", async () => {
    const called: string[] = [];
    const outcome = await runBulk(["a", "b", "c", "d", "e"], async (id) => {
      called.push(id);
      return { error: id === "c" ? "잠겨 있습니다" : null };
    });
    assert.deepEqual(called, ["a", "b", "c"]);
    assert.deepEqual(outcome, { total: 5, done: 2, error: "잠겨 있습니다" });
    assert.equal(bulkStopMessage(outcome, "삭제"), "5명 중 2명만 삭제했습니다. 나머지는 그대로입니다.\n잠겨 있습니다");
  });

  test("a thrown failure stops the run with its message; a clean run has no error", async () => {
    const thrown = await runBulk(["a", "b"], async (id) => {
      if (id === "b") throw new Error("연결 끊김");
      return { error: null };
    });
    assert.deepEqual(thrown, { total: 2, done: 1, error: "연결 끊김" });
    assert.deepEqual(await runBulk(["a"], async () => ({ error: null })), { total: 1, done: 1, error: null });
  });

  test("the hand-over text drops empty ids", () => {
    assert.equal(smsPreselectText(["a", "", null, "b"]), '["a","b"]');
  });
});

describe("date field", () => {
  const CASES: Array<[string, ReturnType<typeof readDigitInput>]> = [
    ["19870613", { kind: "date", value: "1987-06-13" }],
    ["1987-06-13", { kind: "date", value: "1987-06-13" }],
    ["19870231", { kind: "invalid" }],
    ["09990101", { kind: "invalid" }],
    ["20240229", { kind: "date", value: "2024-02-29" }],
    ["20230229", { kind: "invalid" }],
    ["198706", { kind: "partial" }],
    ["", { kind: "empty" }],
    ["abc", { kind: "empty" }],
  ];
  for (const [typed, expected] of CASES) {
    test(`typing ${JSON.stringify(typed)} → ${expected.kind}`, () => assert.deepEqual(readDigitInput(typed), expected));
  }

  test("digits are shown as YYYY, YYYY-M…, YYYY-MM-D…", () => {
    assert.deepEqual(["1987", "19870", "198706", "1987061", "19870613"].map(showDigits), ["1987", "1987-0", "1987-06", "1987-06-1", "1987-06-13"]);
  });
});

describe("history labels", () => {
  test("a stored UTC time is shown in local time", () => {
    const expected = (iso: string) => {
      const d = new Date(iso);
      const p = (n: number) => String(n).padStart(2, "0");
      return `${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())} ${p(d.getHours())}:${p(d.getMinutes())}`;
    };
    assert.equal(historyTime("2026-03-01 23:30:00"), expected("2026-03-01T23:30:00Z"));
    assert.equal(historyTime("2026-03-01T23:30:00.123Z"), expected("2026-03-01T23:30:00Z"));
    assert.equal(historyTime("어제"), "어제");
  });

  test("values: empty reads (없음), 25 characters show 20 and …", () => {
    assert.equal(historyValue(""), "(없음)");
    assert.equal(historyValue(null), "(없음)");
    assert.equal(historyValue("가".repeat(25)), `${"가".repeat(20)}…`);
    assert.equal(historyValue("가".repeat(20)), "가".repeat(20));
  });
});

describe("households", () => {
  const ids = (() => {
    let n = 0;
    return () => `new-${++n}`;
  })();
  const CASES: Array<[string, string | null, string | null, { familyId: string; currentFamilyId: string | null } | "new"]> = [
    ["neither has a household: one new id for both", null, null, "new"],
    ["the relative's household is joined by the current member", null, "A", { familyId: "A", currentFamilyId: "A" }],
    ["the relative moves from A into the current member's B", "B", "A", { familyId: "B", currentFamilyId: null }],
    ["both already in B: nothing new for the current member", "B", "B", { familyId: "B", currentFamilyId: null }],
  ];
  for (const [name, own, theirs, expected] of CASES) {
    test(name, () => {
      const plan = planFamilyLink({ id: "me", family_id: own }, { id: "r", family_id: theirs }, "배우자", ids);
      if (expected === "new") {
        assert.match(plan.familyId, /^new-/);
        assert.equal(plan.currentFamilyId, plan.familyId);
      } else {
        assert.equal(plan.familyId, expected.familyId);
        assert.equal(plan.currentFamilyId, expected.currentFamilyId);
      }
      assert.deepEqual(plan.relative, { family_id: plan.familyId, family_role: "배우자" });
    });
  }

  test("the household sorts self first, then relation, then birth date with undated last", () => {
    const rows = [
      person({ id: "c", family_role: "자녀", birth_date: "2010-01-01" }),
      person({ id: "s2", family_role: "형제/자매" }),
      person({ id: "s1", family_role: "형제/자매", birth_date: "1990-01-01" }),
      person({ id: "s0", family_role: "형제/자매", birth_date: "1985-01-01" }),
      person({ id: "x", family_role: null }),
      person({ id: "me", family_role: "자녀" }),
      person({ id: "w", family_role: "배우자" }),
    ];
    assert.deepEqual(sortHousehold("me", rows).map((p) => p.id), ["me", "w", "s0", "s1", "s2", "c", "x"]);
    const groups = treeGroups(rows.filter((p) => p.id !== "me"));
    assert.deepEqual(groups.siblings.map((p) => p.id), ["s0", "s1", "s2"]);
    assert.equal(groups.spouse?.id, "w");
    assert.deepEqual(groups.others.map((p) => p.id), ["x"]);
  });

  test("age counts a birthday not yet reached this year", () => {
    assert.equal(ageOn("1990-12-31", new Date(2026, 11, 30)), 2026 - 1990 - 1);
    assert.equal(ageOn("1990-12-31", new Date(2026, 11, 31)), 2026 - 1990);
    assert.equal(ageOn("", new Date()), null);
  });

  test("life events: a title of spaces passes, a missing date is refused", () => {
    assert.equal(eventEntryProblem("p", { ...NEW_EVENT, title: "  ", event_date: "2026-01-01" }), null);
    assert.equal(eventEntryProblem("p", { ...NEW_EVENT, title: "결혼" }), "제목과 날짜를 입력해 주세요.");
    assert.equal(eventEntryProblem(null, NEW_EVENT), "교인 정보가 먼저 저장되어야 합니다.");
  });
});

describe("family tree lines", () => {
  const card = (left: number, top: number) => ({ left, top, width: 116, height: 60 });
  test("two parents, a spouse, two siblings and three children: two couple lines and two brackets", () => {
    const lines = treeLines({
      parents: [card(100, 0), card(260, 0)],
      siblings: [card(0, 100), card(140, 100)],
      self: card(280, 100),
      spouse: card(420, 100),
      children: [card(100, 200), card(240, 200), card(380, 200)],
    });
    assert.equal(lines.filter((l) => l.couple).length, 2);
    // Each bracket: one drop, one rail, one line per target.
    assert.equal(lines.filter((l) => !l.couple).length, 2 + 3 + 2 + 3);
    const couple = lines[0];
    assert.deepEqual([couple.x1, couple.x2, couple.y1], [216, 260, 30]);
  });

  test("with one parent the bracket still drops from that parent; without relatives nothing is drawn", () => {
    const lines = treeLines({ parents: [card(100, 0)], siblings: [], self: card(100, 100), spouse: null, children: [] });
    assert.equal(lines.filter((l) => l.couple).length, 0);
    assert.deepEqual(lines[0], { x1: 158, y1: 60, x2: 158, y2: 80, couple: false });
    assert.deepEqual(treeLines({ parents: [], siblings: [], self: card(0, 0), spouse: null, children: [] }), []);
  });
});
