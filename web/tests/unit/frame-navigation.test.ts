import assert from "node:assert/strict";
import { describe, it } from "node:test";

import {
  areaForPath,
  currentSub,
  dashboardRoutes,
  extensionAreaKeys,
  navAreas,
  popoverPlacement,
  railGroups,
  subHref,
} from "../../lib/navigation";

describe("navigation model", () => {
  it("lists the 13 areas once each, in rail order, every one reachable from the rail", () => {
    assert.deepEqual(
      navAreas.map((a) => a.key),
      ["home", "bulletin", "people", "finance", "schedule", "records", "compliance", "sermons", "messages", "website", "app", "community", "settings"],
    );
    const onRail = [...railGroups.flat(), ...extensionAreaKeys, "settings"];
    assert.deepEqual([...onRail].sort(), navAreas.map((a) => a.key).sort());
    for (const area of navAreas) {
      assert.ok(area.subs.length > 0, `${area.key} has no sub-page`);
      assert.ok(area.icon, `${area.key} has no icon`);
      if (area.defaultTab) assert.ok(area.subs.some((s) => s.tab === area.defaultTab), `${area.key}: default tab without sub`);
    }
  });

  it("links to exactly the dashboard routes that have pages", () => {
    assert.deepEqual(dashboardRoutes().sort(), [
      "/dashboard",
      "/dashboard/admin/schedule",
      "/dashboard/app",
      "/dashboard/bulletin",
      "/dashboard/bulletin/builder",
      "/dashboard/community",
      "/dashboard/compliance",
      "/dashboard/documents",
      "/dashboard/finance",
      "/dashboard/messages",
      "/dashboard/migration",
      "/dashboard/people",
      "/dashboard/records",
      "/dashboard/sermons",
      "/dashboard/setup",
      "/dashboard/website",
    ]);
  });

  it("builds sub links with the tab query only when the sub has a tab", () => {
    assert.equal(subHref({ label: "x", href: "/dashboard/finance", tab: "budget" }), "/dashboard/finance?tab=budget");
    assert.equal(subHref({ label: "x", href: "/dashboard/people" }), "/dashboard/people");
  });
});

describe("path and tab rules select the right area and sub-page", () => {
  const cases: Array<[path: string, tab: string | null, area: string, sub: string, href: string]> = [
    ["/dashboard", null, "home", "교회 전체 현황", "/dashboard"],
    ["/dashboard/", null, "home", "교회 전체 현황", "/dashboard"],
    ["/dashboard/unknown", null, "home", "교회 전체 현황", "/dashboard"],
    ["/dashboard/finance", null, "finance", "헌금 내역", "/dashboard/finance?tab=transactions"],
    ["/dashboard/finance", "budget", "finance", "예산 관리", "/dashboard/finance?tab=budget"],
    ["/dashboard/finance", "reports", "finance", "재정 보고서", "/dashboard/finance?tab=reports"],
    ["/dashboard/finance", "nonsense", "finance", "헌금 내역", "/dashboard/finance?tab=transactions"],
    ["/dashboard/finance/", "expenses", "finance", "지출 관리", "/dashboard/finance?tab=expenses"],
    ["/dashboard/migration", null, "people", "교인명부 일괄 등록", "/dashboard/migration"],
    ["/dashboard/people", null, "people", "성도 교적 관리", "/dashboard/people"],
    ["/dashboard/people/123", null, "people", "성도 교적 관리", "/dashboard/people"],
    ["/dashboard/bulletin", null, "bulletin", "주보 관리", "/dashboard/bulletin"],
    ["/dashboard/bulletin/builder", null, "bulletin", "주보 빌더", "/dashboard/bulletin/builder"],
    ["/dashboard/bulletin/builder/a/b", null, "bulletin", "주보 빌더", "/dashboard/bulletin/builder"],
    ["/dashboard/setup", null, "settings", "교회 설정", "/dashboard/setup?tab=church"],
    ["/dashboard/setup", "guide", "settings", "시작 가이드", "/dashboard/setup?tab=guide"],
    ["/dashboard/admin/schedule", null, "schedule", "월간 캘린더", "/dashboard/admin/schedule?tab=monthly"],
    ["/dashboard/admin/schedule", "yearly", "schedule", "연간 로드맵", "/dashboard/admin/schedule?tab=yearly"],
    ["/dashboard/documents", null, "compliance", "서류 작성·발급", "/dashboard/documents"],
    ["/dashboard/records", null, "records", "교회 행정 문서함", "/dashboard/records"],
    ["/dashboard/apps", null, "home", "교회 전체 현황", "/dashboard"],
    ["/dashboard/app", null, "app", "우리교회 앱 관리", "/dashboard/app"],
  ];
  for (const [path, tab, areaKey, subLabel, href] of cases) {
    it(`${path}${tab ? `?tab=${tab}` : ""} → ${areaKey} / ${subLabel}`, () => {
      const area = areaForPath(path);
      assert.equal(area.key, areaKey);
      const sub = currentSub(area, path, tab);
      assert.equal(sub.label, subLabel);
      assert.equal(subHref(sub), href);
    });
  }
});

describe("pop-over placement", () => {
  it("opens beside the button with its arrow on the button's centre", () => {
    const p = popoverPlacement({ top: 100, right: 68, height: 58 }, 2, 900);
    assert.deepEqual(p, { top: 96, left: 78, arrowCenter: 129, arrowOffset: 27 });
  });

  it("moves up near the bottom of a short window, never above 8 px", () => {
    // 5 subs: estimated height 44 + 190 = 234.
    assert.equal(popoverPlacement({ top: 500, right: 68, height: 58 }, 5, 600).top, 600 - 234 - 8);
    assert.equal(popoverPlacement({ top: 100, right: 68, height: 58 }, 6, 200).top, 8);
  });
});
