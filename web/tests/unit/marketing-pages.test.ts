// The product pages render from nothing: no database, no shell, no window
// (this is Node), inside their shared layout; the mock screens likewise, and
// the register's sample names are masked.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { createElement, type ComponentType } from "react";
import { renderToString } from "react-dom/server";

import { AboutPage } from "../../components/marketing/about-page";
import { ComplianceProgressCard } from "../../components/marketing/compliance-progress-card";
import { DashboardMock } from "../../components/marketing/dashboard-mock";
import { DownloadPage } from "../../components/marketing/download-page";
import { FeatureCarousel } from "../../components/marketing/feature-carousel";
import { FeaturesPage } from "../../components/marketing/features-page";
import { HomePage } from "../../components/marketing/home-page";
import { MarketingLayout } from "../../components/marketing/marketing-layout";
import { BulletinMock, FinanceMock, MessagesMock, MobileAppMock, PeopleMock, WebsiteMock } from "../../components/marketing/mocks";
import { SecurityPage } from "../../components/marketing/security-page";

const text = (html: string) => html.replace(/<!--.*?-->/g, "").replace(/<br\/?>/g, " ").replace(/<[^>]+>/g, "").replace(/&amp;/g, "&");
const headings = (html: string) => Array.from(html.matchAll(/<h1[^>]*>(.*?)<\/h1>/g), (m) => text(m[1]).replace(/\s+/g, " ").trim());

describe("product pages", () => {
  const PAGES: Array<[string, ComponentType, string]> = [
    ["/", HomePage, "사역에만 집중하세요. 행정은 라수가 함께합니다."],
    ["/features", FeaturesPage, "교회 행정의 처음부터 끝까지"],
    ["/security", SecurityPage, "교인 정보를 지키는 것이 라수의 첫 번째 설계 원칙입니다"],
    ["/download", DownloadPage, "라수 데스크톱 앱"],
    ["/about", AboutPage, "라수가 만들어진 이유"],
  ];
  for (const [path, Page, heading] of PAGES) {
    it(`${path} renders in the layout with one heading of its own`, () => {
      const html = renderToString(createElement(MarketingLayout, null, createElement(Page)));
      assert.deepEqual(headings(html), [heading]);
      assert.match(html, /alt="라수 로고"/);
      assert.match(html, /교인 정보는 교회 컴퓨터에만 보관됩니다\./, "the footer");
      assert.doesNotMatch(text(html), /undefined|NaN|\[object/);
    });
  }

  it("the features page has the seven anchors, each clear of the fixed bar", () => {
    const html = renderToString(createElement(FeaturesPage));
    const anchors = Array.from(html.matchAll(/<section id="([a-z]+)" class="([^"]*)"/g), (m) => [m[1], m[2].includes("scroll-mt-24")]);
    assert.deepEqual(anchors, ["bulletin", "people", "finance", "compliance", "website", "app", "messages"].map((id) => [id, true]));
  });
});

describe("mock screens", () => {
  const MOCKS: Array<[string, ComponentType, string]> = [
    ["BulletinMock", BulletinMock, "8월 첫째 주 주보 편집"],
    ["PeopleMock", PeopleMock, "이번 달 새가족"],
    ["FinanceMock", FinanceMock, "주간 헌금 기록 추이"],
    ["WebsiteMock", WebsiteMock, "홈페이지 섹션 구성"],
    ["MessagesMock", MessagesMock, "68자 · 단문(SMS)"],
    ["MobileAppMock", MobileAppMock, "이번 주 주보가 도착했어요"],
    ["DashboardMock", DashboardMock, "새가족 양육 현황"],
    ["ComplianceProgressCard", ComplianceProgressCard, "노회 서류 준비 진척도"],
    ["FeatureCarousel", FeatureCarousel, "라수 — 스마트 주보"],
  ];
  for (const [name, Mock, sample] of MOCKS) {
    it(`${name} renders from its own content`, () => {
      // Inside the layout, as on the pages: the carousel's motion needs the page's motion root.
      const shown = text(renderToString(createElement(MarketingLayout, null, createElement(Mock))));
      assert.ok(shown.includes(sample), `${name} lacks "${sample}"`);
    });
  }

  it("masks every member name in the register table", () => {
    const cells = Array.from(renderToString(createElement(PeopleMock)).matchAll(/<tr[^>]*><td[^>]*>([^<]*)<\/td>/g), (m) => m[1]);
    assert.equal(cells.length, 4);
    for (const cell of cells) assert.match(cell, /^[가-힣]○○$/);
  });
});
