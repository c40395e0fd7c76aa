// Blank forms, minutes and the statistics report as documents: which
// template a requirement takes, the bases and titles by denomination, the row
// counts of the ledgers, escaping of church text, and the report's counting
// rules on a small register.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { buildGeneratedDocument } from "../../components/compliance/documents/generated-document";
import type { ChurchProfile } from "../../lib/church-profile";
import { annualStatistics, departmentMatchWord, SCHOOL_DEPARTMENTS, type StatsFinance, type StatsMember } from "../../lib/compliance/annual-stats";
import { REQUIREMENT_LISTS } from "../../lib/compliance/catalogue";
import { minutesParts } from "../../lib/compliance/forms";
import { canGenerate, generatedKind, writableGroups } from "../../lib/compliance/generated";

const HOSTILE = "<img src=x onerror=alert(1)>";
const NOW = new Date(2026, 2, 15, 10, 0, 0);
const profile = (denomination: string, organization_type = "organized", church_name = "새빛교회") => ({
  church_name,
  denomination,
  organization_type,
});
const rowsOf = (html: string) => (html.match(/<tr>/g) ?? []).length;

/** The HTML the generator builds for a requirement that needs no member (a blank form or minutes). */
function formHtml(key: string, p: ChurchProfile, docNumber: string, legal_basis: string, now: Date): string {
  const built = buildGeneratedDocument({ item_key: key, legal_basis }, p, [], null, docNumber, now);
  assert.ok(built && (built.kind === "blank" || built.kind === "minutes"), key);
  return built.html;
}

/** The statistics report the generator builds. */
function annualStatisticsReport(p: ChurchProfile, people: readonly StatsMember[], finance: StatsFinance, now: Date): string {
  const item = { item_key: "stats_annual", legal_basis: "", auto_generate_type: "aggregate_stats" } as const;
  const built = buildGeneratedDocument(item, p, people.map((m) => ({ ...m, name: m.name ?? "" })), finance, "N", now);
  assert.ok(built?.kind === "stats");
  return built.html;
}

describe("template choice", () => {
  test("every generatable requirement of every list has exactly one template; history_archive none", () => {
    for (const [list, items] of Object.entries(REQUIREMENT_LISTS)) {
      for (const item of items) {
        const kind = generatedKind(item);
        if (item.can_auto_generate) assert.ok(kind, `${list} ${item.item_key}`);
        if (item.item_key === "history_archive") assert.equal(canGenerate(item), false);
        if (item.auto_generate_type === "aggregate_stats") assert.equal(kind, "stats");
        if (item.auto_generate_type === "people_filter") assert.equal(kind, "register");
      }
    }
  });

  test("the documents page groups writable requirements in its order, dropping empty groups", () => {
    const groups = writableGroups(REQUIREMENT_LISTS.pck_tonghap_organized);
    assert.deepEqual(groups.map((g) => g.label), ["교적 명부", "회의록 양식", "재정 서류", "자산 대장", "통계 보고서"]);
    assert.equal(groups.flatMap((g) => g.items).some((i) => !i.can_auto_generate), false);
    assert.deepEqual(writableGroups([]), []);
  });
});

describe("blank forms", () => {
  test("legal bases and titles by denomination", () => {
    const cases: [string, string, string, string][] = [
      ["finance_budget", "pck_hapdong", "2026년도 예산 및 결산서", "법적 근거: 교회 행정 / 공동의회"],
      ["finance_budget", "kehc", "2026년도 예산 및 결산서", "법적 근거: 사무총회 결의 관례"],
      ["finance_cashbook", "foursquare", "2026년도 금전출납부", "법적 근거: 복음교회 헌법 제75조 1항 (재정 투명·제반서류 구비)"],
      ["finance_cashbook", "pck_tonghap", "2026년도 금전출납부", "법적 근거: 교회 행정 관례"],
      ["ledger_equipment", "pck_tonghap", "비품 대장", "법적 근거: 헌법 정치 제71조 제8항"],
      ["ledger_realestate", "foursquare", "부동산·재산 대장", "법적 근거: 복음교회 헌법 제66~67조 (유지재단 명의 취득·처분 절차)"],
      ["ledger_property", "pck_hapdong", "부동산·재산 대장", "법적 근거: 예장합동 헌법 제71조"],
    ];
    for (const [key, denomination, title, basis] of cases) {
      const html = formHtml(key, profile(denomination), "N-1", "x", NOW);
      assert.ok(html.includes(title), `${key} ${denomination} title`);
      assert.ok(html.includes(basis), `${key} ${denomination} basis`);
    }
  });

  test("ledger row counts: property 8, equipment and receipts 15, cashbook carried-over row and 20", () => {
    const form = (key: string) => formHtml(key, profile("pck_tonghap"), "N", "", NOW);
    const numbered = (html: string, n: number) => html.includes(`<td style="text-align:center">${n}</td>`);
    assert.ok(numbered(form("ledger_property"), 8) && !numbered(form("ledger_property"), 9));
    assert.ok(numbered(form("ledger_equipment"), 15) && !numbered(form("ledger_equipment"), 16));
    assert.ok(numbered(form("finance_donation_ledger"), 15) && !numbered(form("finance_donation_ledger"), 16));
    const cashbook = form("finance_cashbook");
    assert.ok(cashbook.includes("전월이월"));
    assert.equal(rowsOf(cashbook), 21, "header row + 20 empty rows (the carried-over and total rows are styled)");
  });

  test("an unorganised church's form is signed by the 제직회장 and 서 기; the church name is escaped", () => {
    const html = formHtml("finance_audit", profile("pck_tonghap", "unorganized", HOSTILE), "N", "", NOW);
    assert.ok(html.includes("제직회장 ___") && html.includes("서 기 ___"));
    assert.equal(/<img/i.test(html), false);
    assert.ok(html.includes("&lt;img src=x onerror=alert(1)&gt;"));
    assert.ok(!html.includes("명 기재"), "forms carry no person count");
  });
});

describe("minutes", () => {
  test("titles, bases, attendees and meeting names by denomination", () => {
    const cases: [string, string, string, string, string, string][] = [
      // key, denomination, item basis, title, basis, attendee/meeting
      ["minutes_deacon_board", "kehc", "기성 헌법 제47조·제78조 9항", "직원회의록", "기성 헌법 제47조·제78조 9항", "직원/직원회"],
      ["minutes_congregation", "kehc", "K-basis", "사무총회록", "K-basis", "정회원/사무총회"],
      ["minutes_deacon_board", "pck_tonghap", "T-basis", "제직회 회의록", "헌법 정치 (미조직교회 대체 기준)", "제직/제직회"],
      ["minutes_session", "pck_hapdong", "H-basis", "당회록", "헌법 정치 제70조", "장로/당회"],
      ["minutes_committee", "foursquare", "F-basis", "운영위원회 회의록", "F-basis", "운영위원/운영위원회"],
      ["minutes_congregation", "foursquare", "F-basis", "공동의회 회의록", "F-basis", "활동교인/공동의회"],
      ["minutes_congregation", "pck_tonghap", "T-basis", "공동의회 회의록", "헌법 정치 제91조", "입교인/공동의회"],
    ];
    for (const [key, d, itemBasis, title, basis, who] of cases) {
      const p = minutesParts(key, itemBasis, d);
      assert.deepEqual([p.title, p.basis, `${p.attendee}/${p.meeting}`], [title, basis, who], `${key} ${d}`);
    }
  });

  test("the 당회 minutes have the sacraments and 배석자 and number their last sections 5 and 6", () => {
    const session = formHtml("minutes_session", profile("pck_tonghap"), "N", "", NOW);
    assert.ok(session.includes("4. 성례전 거행 보고") && session.includes("배석자"));
    assert.ok(session.includes("5. 기타 보고 및 토의 사항") && session.includes("6. 폐회 기도 및 폐회"));
    assert.ok(session.includes("당회장과 서기의 자필") && session.includes("당회 서기"));
    const board = formHtml("minutes_committee", profile("foursquare"), "N", "", NOW);
    assert.ok(!board.includes("성례전") && !board.includes("배석자"));
    assert.ok(board.includes("4. 기타 보고 및 토의 사항") && board.includes("5. 폐회 기도 및 폐회"));
    assert.ok(board.includes("담임목사 ___"));
  });
});

describe("annual statistics report", () => {
  test("department match words", () => {
    assert.deepEqual(
      ["영유아유치(통합)", "저학년부(1-3학년)", "장년부(구역, 셀 등)", "노년부(노인학교)", "대학·청년부(통합)"].map(departmentMatchWord),
      ["영유아유치", "저학년부", "장년부", "노년부", "대학·청년부"],
    );
  });

  test("edge cases of the counting rules", () => {
    const people = [
      { name: "a", gender: "F", birth_date: "2020-01-01", baptism_date: "", role: null },
      { name: "b", gender: "M", birth_date: "2007-06-01", role: "성도", department: "대학·청년부" },
      { name: "c", gender: "F", birth_date: "", role: "성도" },
      { name: "d", gender: null, birth_date: "1980-01-01", role: "성도" },
      { name: "e", gender: "M", role: "장로", is_deceased: 1, birth_date: "1940-01-01" },
    ];
    const s = annualStatistics(people, { donations: [], expenses: [] }, 2026);
    assert.deepEqual(s.bands[0][0], [0, 1, 1], "born 1 January 2020 is 6 in 2026");
    assert.deepEqual(s.bands[4][0], [1, 0, 1], "born 2007 is 19: 20대");
    assert.deepEqual(s.living[0], [1, 2, 3], "no birth date still counts in the total; no gender is left out");
    assert.deepEqual(s.officers.elders, [1, 0, 1], "a deceased elder still counts");
    assert.deepEqual(s.officers.deacons, [1, 1, 3], "성도 counts in 집사; the number includes no gender");
    assert.deepEqual(s.officers.total, [2, 1, 3]);
    assert.equal(s.bands[8][0][2], 0, "the deceased member counts in no age band");
    const dept = (label: string) => s.departments[SCHOOL_DEPARTMENTS.indexOf(label)];
    assert.deepEqual([dept("청년부")[2], dept("대학·청년부(통합)")[2], dept("대학부")[2]], [1, 1, 0]);
  });

  test("income and expense groups: first match wins, unknown kinds count nowhere; empty sums read 0", () => {
    const finance = {
      donations: [
        { purpose: "신년감사헌금", amount: 50000 },
        { purpose: "생일감사헌금", amount: 30000 },
        { purpose: "무엇", amount: 999 },
      ],
      expenses: [{ category: "경조부", sub_category: null, amount: 5000 }],
    };
    const s = annualStatistics([], finance, 2026);
    assert.deepEqual(s.income, [0, 0, 50000, 0, 30000, 0, 0]);
    assert.deepEqual(s.expense, [0, 0, 0, 0, 0, 0, 0, 0, 5000, 0]);
    const empty = annualStatisticsReport(profile("pck_tonghap"), [], { donations: [], expenses: [] }, NOW);
    assert.ok(empty.includes(`<td class="l">잡수입</td><td class="r">0</td>`));
  });

  test("title, kehc body names and note; church and member text escaped", () => {
    const html = annualStatisticsReport(
      { ...profile("kehc", "unorganized", "새빛교회"), church_address: HOSTILE, pastor_name: `"목사" & 'co'` },
      [{ name: HOSTILE, gender: "M", department: HOSTILE }],
      { donations: [{ purpose: HOSTILE, amount: 1 }], expenses: [] },
      NOW,
    );
    assert.ok(html.includes("새빛교회 교회 교세 통계보고표") && html.includes("— 2026년 12월 31일 현재 —"));
    assert.ok(html.includes("<th style=\"width:80px\">지방회</th>"));
    assert.ok(html.includes("조직 □ / 미조직 ■"));
    assert.ok(html.includes("2027년 ____월 ____일"));
    assert.ok(html.includes("지방회 제출 전 양식 확인이 필요합니다."));
    assert.equal(/<img/i.test(html), false);
    assert.ok(html.includes("&lt;img src=x onerror=alert(1)&gt;"));
    assert.ok(html.includes("&quot;목사&quot; &amp; &#x27;co&#x27;"));
  });

  test("the generator builds the report from every member and counts them all", () => {
    const built = buildGeneratedDocument(
      { item_key: "stats_annual", legal_basis: "", auto_generate_type: "aggregate_stats" },
      profile("pck_tonghap"),
      [{ name: "가" }, { name: "나", is_deceased: 1 }],
      null,
      "N",
      NOW,
    );
    assert.equal(built?.kind, "stats");
    assert.equal(built?.count, 2);
  });
});
