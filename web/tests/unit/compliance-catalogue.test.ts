// The requirement catalogue: list sizes and spot rows, the settings that must
// agree across lists, and the helpers other pages use.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import {
  bodyNamesFor,
  DEFAULT_INSPECTION_MONTH,
  DENOMINATION_LABELS,
  inspectionDueLabel,
  inspectionMonthOf,
  monthsUntilInspection,
  organizationLabelsFor,
  REQUIREMENT_LISTS,
  requirementsFor,
  summarizeCompliance,
  type ComplianceItem,
} from "../../lib/compliance/catalogue";

const profile = (denomination: string, organization_type: string) => ({ denomination, organization_type });

describe("requirement lists", () => {
  test("8 lists, 81 rows, 23 keys; each list's size per denomination and type", () => {
    const sizes: Record<string, number> = {
      pck_tonghap_organized: 17,
      pck_tonghap_unorganized: 9,
      pck_hapdong_organized: 11,
      pck_hapdong_unorganized: 6,
      kehc_organized: 11,
      kehc_unorganized: 10,
      foursquare_organized: 11,
      foursquare_unorganized: 6,
    };
    assert.deepEqual(
      Object.fromEntries(Object.entries(REQUIREMENT_LISTS).map(([k, v]) => [k, v.length])),
      sizes,
    );
    const all = Object.values(REQUIREMENT_LISTS).flat();
    assert.equal(all.length, 81);
    assert.equal(new Set(all.map((i) => i.item_key)).size, 23);
    for (const [key, items] of Object.entries(REQUIREMENT_LISTS)) {
      assert.equal(new Set(items.map((i) => i.item_key)).size, items.length, `${key} repeats a key`);
      for (const must of ["register_baptized", "finance_donation_ledger", "stats_annual"]) {
        assert.ok(items.some((i) => i.item_key === must), `${key} lacks ${must}`);
      }
    }
  });

  test("a key has the same category and generation settings in every list", () => {
    const seen = new Map<string, string>();
    for (const item of Object.values(REQUIREMENT_LISTS).flat()) {
      const shape = JSON.stringify([item.category, item.can_auto_generate, item.auto_generate_type, item.auto_generate_filter]);
      assert.equal(seen.get(item.item_key) ?? shape, shape, item.item_key);
      seen.set(item.item_key, shape);
      assert.ok(item.description.length > 0);
      assert.equal(item.auto_generate_filter !== undefined, item.auto_generate_type === "people_filter", item.item_key);
    }
  });

  test("a row's fields come in the row's order, the optional ones only where they apply", () => {
    const ORDER = ["item_key", "item_name", "category", "risk_level", "legal_basis", "can_auto_generate", "auto_generate_type", "auto_generate_filter", "description"];
    for (const item of Object.values(REQUIREMENT_LISTS).flat()) {
      const keys = Object.keys(item);
      assert.deepEqual(keys, ORDER.filter((k) => keys.includes(k)), item.item_key);
    }
  });

  test("spot rows: order, names, legal bases and risks as published", () => {
    const row = (list: string, key: string) => REQUIREMENT_LISTS[list].find((i) => i.item_key === key) as ComplianceItem;
    assert.deepEqual(
      REQUIREMENT_LISTS.pck_tonghap_unorganized.map((i) => `${i.item_key}:${i.risk_level[0]}`),
      [
        "register_baptized:c", "register_infant_baptism:w", "register_deceased:w", "register_suspended:c",
        "register_transfer:w", "minutes_deacon_board:c", "finance_cashbook:w", "finance_donation_ledger:c",
        "stats_annual:w",
      ],
    );
    assert.deepEqual(row("pck_tonghap_organized", "register_suspended"), {
      item_key: "register_suspended",
      item_name: "교인자격정지 명부",
      category: "legal_register",
      risk_level: "critical",
      legal_basis: "헌법 정치 제71조 제10항 (2024.12.12 신설)",
      can_auto_generate: true,
      auto_generate_type: "people_filter",
      auto_generate_filter: { status: "suspended" },
      description: "교인 자격이 정지된 교인의 명부",
    });
    assert.equal(row("pck_tonghap_unorganized", "register_suspended").legal_basis, "헌법시행규정 제14조 (2024.12.12 개정)");
    assert.equal(row("kehc_organized", "register_baptized").item_name, "세례교인명부 (서식 제23호)");
    assert.equal(row("foursquare_unorganized", "register_baptized").legal_basis, "복음교회 헌법 제47조 (교인 자격 — 침례 받은 13세 이상)");
    assert.equal(row("kehc_unorganized", "minutes_deacon_board").legal_basis, "기성 헌법 제47조·제78조 9항");
    assert.equal(row("pck_hapdong_unorganized", "finance_donation_ledger").legal_basis, "소득세법 제160조의3");
    assert.equal(row("foursquare_organized", "finance_donation_ledger").legal_basis, "소득세법 제160조의3 (5년 보존 의무)");
    assert.equal(row("foursquare_organized", "minutes_committee").item_name, "운영위원회 회의록");
    assert.equal(row("pck_tonghap_organized", "ledger_realestate").category, "asset_ledger");
    assert.equal(row("kehc_organized", "stats_annual").auto_generate_type, "aggregate_stats");
    const info = Object.values(REQUIREMENT_LISTS).flat().filter((i) => i.risk_level === "info");
    assert.deepEqual(info.map((i) => [i.item_key, i.can_auto_generate, i.auto_generate_type]), [["history_archive", false, undefined]]);
  });

  test("requirementsFor reads only denomination and type", () => {
    assert.equal(requirementsFor({ ...profile("pck_tonghap", "unorganized"), has_elders: true, member_count: 900 }).length, 9);
    for (const p of [profile("methodist", "organized"), { denomination: "kehc" }, null, profile("__proto__", "")]) {
      const items = requirementsFor(p);
      assert.deepEqual(items, []);
      assert.deepEqual(summarizeCompliance(items, {}), { critical: 0, warning: 0, info: 0, complete: 0, total: 0 });
    }
  });
});

describe("vocabulary", () => {
  test("denominations in order, body names, labels and months", () => {
    assert.deepEqual(Object.keys(DENOMINATION_LABELS), ["pck_tonghap", "pck_hapdong", "kehc", "foursquare"]);
    assert.equal(DENOMINATION_LABELS.kehc, "기독교대한성결교회");
    assert.deepEqual(DEFAULT_INSPECTION_MONTH, { pck_tonghap: 4, pck_hapdong: 4, kehc: 2, foursquare: 5 });
    assert.deepEqual(bodyNamesFor("kehc"), { presbytery: "지방회", congregationMeeting: "사무총회", deaconBoard: "직원회" });
    assert.deepEqual(bodyNamesFor("foursquare").presbytery, "지방회");
    for (const unknown of ["", undefined, "toString", "other"]) {
      assert.deepEqual(bodyNamesFor(unknown), { presbytery: "노회", congregationMeeting: "공동의회", deaconBoard: "제직회" });
    }
    assert.deepEqual(organizationLabelsFor("foursquare"), {
      organized: "조직교회 (운영위원회·제직회·공동의회 有)",
      unorganized: "미조직교회",
    });
    assert.deepEqual(organizationLabelsFor("kehc"), { organized: "조직교회 (장로 有)", unorganized: "미조직교회 (장로 無)" });
  });
});

describe("summary and inspection label", () => {
  test("only complete is done; partial and expired count by risk like missing", () => {
    const items = REQUIREMENT_LISTS.pck_hapdong_organized;
    const summary = summarizeCompliance(items, {
      register_roster: "complete",
      register_catechumen: "partial",
      ledger_property: "expired",
      history_archive: "missing",
      not_in_list: "complete",
    });
    assert.deepEqual(summary, { critical: 8, warning: 1, info: 1, complete: 1, total: 11 });
  });

  test("months and label by current month", () => {
    const march = new Date(2026, 2, 15);
    const cases: [number | undefined, string | undefined, Date, number, string][] = [
      [3, "pck_tonghap", march, 0, "노회 검사 임박"],
      [4, "pck_tonghap", march, 1, "노회 검사 임박"],
      [5, "pck_tonghap", march, 2, "노회 검사 2개월 전"],
      [6, "pck_tonghap", march, 3, "노회 검사 3개월 전"],
      [7, "pck_tonghap", march, 4, "노회 검사 4개월 후"],
      [2, "pck_tonghap", march, 11, "노회 검사 11개월 후"],
      [2, "kehc", march, 11, "지방회 검사 11개월 후"],
      [1, "pck_tonghap", new Date(2026, 11, 1), 1, "노회 검사 임박"],
      // no month of its own: the denomination's default month
      [undefined, "kehc", march, 11, "지방회 검사 11개월 후"],
      [undefined, "foursquare", march, 2, "지방회 검사 2개월 전"],
      [13, "unknown", march, 1, "노회 검사 임박"],
    ];
    for (const [month, denomination, now, months, label] of cases) {
      const n = monthsUntilInspection(month, denomination, now);
      assert.equal(n, months, `${month}/${denomination}`);
      assert.equal(inspectionDueLabel(n, bodyNamesFor(denomination).presbytery).label, label);
    }
    assert.equal(inspectionDueLabel(5).label, "노회 검사 5개월 후");
    assert.equal(inspectionMonthOf({ denomination: "foursquare" }), 5);
    assert.equal(inspectionMonthOf({ denomination: "kehc", presbytery_inspection_month: 9 }), 9);
  });
});
