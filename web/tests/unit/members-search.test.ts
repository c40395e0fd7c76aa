// The member list's fast filtering (search index, narrowing, chip answers
// kept apart) must give exactly what the filter rules define: the same
// members in the same order, for every mix of conditions and every way of
// typing.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import type { MemberRow } from "../../lib/data/rows";
import {
  NO_FILTERS,
  buildSearchIndex,
  chipMatches,
  filterMembers,
  narrowingSearch,
  pickMembers,
  matchesQuickFilter,
  quickFilterTest,
  searchKey,
  searchMembers,
  type MemberFilters,
  type QuickFilter,
  type SearchAnswer,
} from "../../lib/members";

function person(i: number, fields: Partial<MemberRow>): MemberRow {
  return {
    id: `m${i}`, tenant_id: "local", name: "", phone: null, role: null, gender: null, birth_date: null,
    birth_date_is_lunar: 0, address: null, department: null, small_group: null, family_id: null, family_role: null,
    registration_date: null, notes: null, is_deceased: 0, church_title: null, group_name: null, status: null,
    baptism_date: null, baptism_type: null, occupation: null, ordination_date: null, home_phone: null,
    vehicle_info: null, faith_head_name: null, faith_head_relation: null, created_at: "", updated_at: "",
    ...fields,
  };
}

const FAMILY = ["김", "이", "박", "Lee ", "최"];
const GIVEN = ["민준", "서 연", "Jin", "민", "하은"];
const ROLES = ["성도", "장로", "권사", "안수집사", null];
const STATUS = [null, "", "별세", "활동", "구역제외", "제적"];

/** 300 members with spaces, Latin letters in both cases, empty fields and inactive statuses. */
const MEMBERS: MemberRow[] = Array.from({ length: 300 }, (_, i) =>
  person(i, {
    name: `${FAMILY[i % 5]}${GIVEN[Math.floor(i / 5) % 5]}${i % 7 === 0 ? "" : i}`,
    phone: i % 6 === 0 ? null : i % 6 === 1 ? "  " : `010-${1000 + i}-${String(i * 7).padStart(4, "0")}`,
    home_phone: i % 12 === 0 ? "02-555-0000" : null,
    role: ROLES[i % 5],
    church_title: i % 10 === 2 ? "은퇴권사" : null,
    department: i % 4 === 0 ? "청년 1부" : null,
    small_group: i % 3 === 0 ? null : `${(i % 4) + 1}구역`,
    birth_date: i % 8 === 0 ? null : `${1950 + (i % 30)}-0${(i % 9) + 1}-1${i % 10}`,
    registration_date: `2025-12-${String((i % 28) + 1).padStart(2, "0")}`,
    status: STATUS[i % 6],
    is_deceased: i % 50 === 49 ? 1 : 0,
  }),
);
const TODAY = new Date(2026, 0, 1);
const KEYS = MEMBERS.map(searchKey);

/** The list page's way: index, chip answer, search answer (narrowed from `last`), combined. */
function fast(f: MemberFilters, last: SearchAnswer | null = null, members = MEMBERS, index = buildSearchIndex(members)) {
  const searched = searchMembers(index, f.search, last);
  const rows = pickMembers(members, chipMatches(members, f, TODAY), searched?.matches ?? null);
  return { ids: rows.map((p) => p.id), searched };
}

function defined(f: MemberFilters, members = MEMBERS, keys = KEYS): string[] {
  return filterMembers(members, keys, f, TODAY).map((p) => p.id);
}

describe("the list's fast filtering gives the defined answer", () => {
  const CHIPS: Array<[string, Partial<MemberFilters>]> = [
    ["no chip", {}],
    ["missing phone", { quick: "missing-phone" }],
    ["recent", { quick: "recent" }],
    ["title 권사 and a group", { titles: ["권사"], groups: ["2구역"] }],
    ["birth years", { yearFrom: "1960", yearTo: "1969" }],
    ["a three-digit bound (ignored)", { yearFrom: "196" }],
    ["everything", { quick: "missing-phone", titles: ["성도", "은퇴권사"], groups: ["1구역", "3구역"], yearTo: "1975" }],
  ];
  const QUERIES = ["", "  ", "김", "김민", "민", "lee", "LEE JIN", "서연", "010-10", "010 10", "은퇴", "청년1부", "2구역", "구역", "zzz", "1", "\u0000"];
  for (const [label, chips] of CHIPS) {
    test(`${label}, every query`, () => {
      for (const search of QUERIES) {
        const f = { ...NO_FILTERS, ...chips, search };
        assert.deepEqual(fast(f).ids, defined(f), `query ${JSON.stringify(search)}`);
      }
    });
  }

  test("typing on, deleting back and starting over, each answer narrowed from the one before", () => {
    const typed = ["김", "김민", "김민준", "김민준1", "김민준", "김", "", "l", "le", "lee", "leej", "eej", "e", "박서", "박서연", "박서연2", "서연2"];
    for (const chips of [{}, { quick: "missing-phone" as const }, { groups: ["2구역"] }]) {
      const searchIn = narrowingSearch();
      const index = buildSearchIndex(MEMBERS);
      for (const search of typed) {
        const f = { ...NO_FILTERS, ...chips, search };
        const rows = pickMembers(MEMBERS, chipMatches(MEMBERS, f, TODAY), searchIn(index, search)?.matches ?? null);
        assert.deepEqual(rows.map((p) => p.id), defined(f), `after ${JSON.stringify(search)}`);
      }
    }
  });

  test("an answer on the list before a reload is not narrowed from", () => {
    const before = fast({ ...NO_FILTERS, search: "김민" }).searched;
    assert.ok(before && before.matches.length > 0);
    // The reload brings a new member that the longer query finds.
    const reloaded = [person(999, { name: "김민준새" }), ...MEMBERS];
    const f = { ...NO_FILTERS, search: "김민준" };
    const got = fast(f, before, reloaded);
    assert.deepEqual(got.ids, defined(f, reloaded, reloaded.map(searchKey)));
    assert.equal(got.ids[0], "m999");
  });

  test("a query never matches across two members' keys", () => {
    // In the joined text the first member's last field runs into the second's name.
    const two = [person(1, { name: "ab", small_group: "g1" }), person(2, { name: "cd" }), person(3, { name: "x", small_group: "g1\u0001cd" })];
    assert.deepEqual(searchMembers(buildSearchIndex(two), "g1\u0001cd", null)?.matches, [2]);
    assert.deepEqual(searchMembers(buildSearchIndex(two.slice(0, 2)), "g1\u0001cd", null)?.matches, []);
    assert.deepEqual(searchMembers(buildSearchIndex(two), "G1", null)?.matches, [0, 2]);
  });

  test("the index holds every member's search key, in order, whatever the fields hold", () => {
    const LISTS: Array<[string, MemberRow[]]> = [
      ["the fixture", MEMBERS],
      ["no member", []],
      ["one member", [person(1, { name: " Lee  Jin ", phone: "010 1234" })]],
      // A closing Greek sigma lower-cases by its neighbours: a key alone and a key among others agree.
      ["Greek, Turkish and spaces", [person(1, { name: "ΟΔΟΣ", role: "Σ" }), person(2, { name: "İSTANBUL ΣΑΣ", department: "\t청년\u00a01부 " })]],
      ["a field holding a member separator", [person(1, { name: "a\u0001b" }), person(2, { name: "c", small_group: "\u0001" }), person(3, { name: "d" })]],
      ["a field holding a field separator", [person(1, { name: "a\u0000b" }), person(2, { name: "c" })]],
    ];
    for (const [label, list] of LISTS) {
      const index = buildSearchIndex(list);
      const keys = list.map(searchKey);
      assert.equal(index.text, keys.join("\u0001"), label);
      const starts = Array.from(index.starts.subarray(0, list.length));
      assert.deepEqual(starts, keys.map((_, i) => keys.slice(0, i).reduce((n, k) => n + k.length + 1, 0)), label);
    }
  });

  test("without any condition the loaded list itself is the answer", () => {
    assert.equal(pickMembers(MEMBERS, null, null), MEMBERS);
    assert.equal(searchMembers(buildSearchIndex(MEMBERS), " \t", null), null);
    assert.equal(chipMatches(MEMBERS, { ...NO_FILTERS, yearTo: "19" }, TODAY), null);
  });
});

describe("quick filters made ready for one day", () => {
  // Days around the edges: a year's end (birthdays of next January), a leap
  // day, a month's end, and an ordinary day.
  const DAYS = [new Date(2026, 11, 25), new Date(2028, 1, 29), new Date(2026, 0, 31), new Date(2026, 5, 10, 15, 30)];
  const REGISTRATIONS = [
    null, "", "2026-12-25", "2026-12-24", "2026-11-26", "2026-11-25", "2026-12-26", "2026-12-10T10:00:00Z", "2026-12-10T25:00",
    "2026-12-10 10:00", "2026-02-30", "2028-02-29", "2028-01-31", "2028-01-30", "2026-01-02", "2025-12-31", "2026-06-10", "2026-05-12", "2026-05-11",
  ];
  const BIRTHS = [
    null, "", "1990-12-25", "1990-01-03", "1990-01-07", "1990-1-3", "1990-12-24", "2000-02-29", "1990-03-13", "1990-03-14",
    "1990-02-12", "1985-06-23", "1985-06-24", "abcd-01-03", "1990-13-01", "1990-01-15", "1975-11-13", "1990-12-31T00:00:00",
  ];
  const STATUSES = [null, "비활동", "제적"];
  const members = REGISTRATIONS.flatMap((registration_date, r) =>
    BIRTHS.map((birth_date, b) =>
      person(r * 100 + b, {
        registration_date,
        birth_date,
        birth_date_is_lunar: (r + b) % 2,
        status: STATUSES[(r + b) % 3],
        is_deceased: (r + b) % 17 === 0 ? 1 : 0,
        phone: b % 4 === 0 ? null : "010-1111-2222",
        home_phone: b % 5 === 0 ? "02-123-4567" : null,
      }),
    ),
  );

  for (const filter of ["recent", "birthday", "missing-phone", "all"] as QuickFilter[]) {
    test(`${filter}: the same answer as the one-member rule, for every member and day`, () => {
      for (const today of DAYS) {
        const ready = quickFilterTest(filter, today);
        const expected = members.filter((p) => matchesQuickFilter(p, filter, today)).map((p) => p.id);
        // Asked twice over, so answers kept from the first pass are used in the second.
        for (const pass of [1, 2]) assert.deepEqual(members.filter(ready).map((p) => p.id), expected, `${filter} on ${today.toDateString()}, pass ${pass}`);
        if (filter !== "all") assert.ok(expected.length > 0 && expected.length < members.length, `${filter} on ${today.toDateString()} tells members apart`);
      }
    });
  }
});
