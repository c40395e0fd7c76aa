// What the preview's section renderers draw for stated edge cases: the
// palette hero's fallbacks, links that may not be followed, tints of a
// colour that is not six-digit hex, the placeholder, and avatars.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { createElement, type ComponentType } from "react";
import { renderToStaticMarkup } from "react-dom/server";

import type { SectionProps } from "../../components/website/preview/section-kit";
import { SectionView } from "../../components/website/preview/section-view";
import { FeaturesSection } from "../../components/website/preview/sections/features";
import { HeroSection } from "../../components/website/preview/sections/hero";
import { StaffIntroSection } from "../../components/website/preview/sections/staff-intro";
import { paletteSection, templateSections } from "../../lib/website/draft";

function render(component: ComponentType<SectionProps>, content: Record<string, unknown>, settings: Record<string, unknown> = {}): string {
  return renderToStaticMarkup(createElement(component, { content, settings, siteKey: "site" }));
}

describe("hero", () => {
  test("a palette hero draws the minimal variant: white text on the fallback ground and accent", () => {
    const hero = paletteSection("hero", "w", []);
    const html = render(HeroSection, hero.content, hero.settings);
    assert.match(html, /background:#f8fafc;color:#ffffff/);
    assert.match(html, /background:#2563eb/, "the accent bar falls back");
    assert.match(html, /우리교회에 오신 것을 환영합니다/);
  });

  test("a template hero has dark text, and its button without a link goes to #", () => {
    const hero = templateSections({ churchName: "", churchAddress: "", churchContact: "", churchServiceTime: "" }, "small_fullpage", "w")![1];
    const html = render(HeroSection, hero.content, hero.settings);
    assert.match(html, /color:#09090b/);
    assert.match(html, /<a href="#"[^>]*>예배 안내<\/a>/);
  });

  test("links that may not be followed are drawn as text", () => {
    const cases: Array<[string, RegExp]> = [
      ["BULLETIN", /<span[^>]*aria-disabled="true"[^>]*>이번 주 주보<\/span>/],
      ["javascript:alert(1)", /<span[^>]*aria-disabled="true"[^>]*>이번 주 주보<\/span>/],
      ["#sermons", /<a href="#sermons"/],
      ["https://example.org/", /<a href="https:\/\/example.org\/"/],
    ];
    for (const [link, expected] of cases) {
      const html = render(HeroSection, { buttonText: "이번 주 주보", buttonLink: link });
      assert.match(html, expected, link);
      assert.doesNotMatch(html, /javascript:/);
    }
  });

  test("the variants keep their own title fallbacks", () => {
    assert.match(render(HeroSection, {}, { variant: "cinematic" }), /환영합니다/);
    assert.match(render(HeroSection, {}, { variant: "split" }), /오직 말씀으로/);
    assert.match(render(HeroSection, {}, { variant: "other" }), /평안을 전합니다/);
  });
});

describe("features", () => {
  test("the icon tile is tinted from a six-digit accent only", () => {
    assert.match(render(FeaturesSection, { items: [{ title: "a" }] }, { buttonBg: "#2563eb" }), /background:#2563eb15/);
    const bad = render(FeaturesSection, { items: [{ title: "a" }] }, { buttonBg: "#fff" });
    assert.doesNotMatch(bad, /#fff15/);
  });

  test("no items shows the notice; the title falls back", () => {
    const html = render(FeaturesSection, {});
    assert.match(html, /교회의 비전과 가치/);
    assert.match(html, /등록된 비전\(Features\) 데이터가 없습니다\./);
  });
});

describe("other sections", () => {
  test("footer and unknown types draw the placeholder with their label or key", () => {
    const footer = renderToStaticMarkup(createElement(SectionView, { section: { ...paletteSection("footer", "w", []) }, siteKey: "s" }));
    assert.match(footer, /하단 푸터/);
    assert.match(footer, /이 섹션의 레이아웃은 준비 중입니다\./);
    const unknown = renderToStaticMarkup(createElement(SectionView, { section: { ...paletteSection("mystery", "w", []) }, siteKey: "s" }));
    assert.match(unknown, />mystery</);
  });

  test("staff without photos get initial avatars in the name's hue", () => {
    const html = render(StaffIntroSection, { members: [{ name: "가나다라마바사", role: "목사" }] });
    assert.match(html, /background:hsl\(296, 50%, 92%\);color:hsl\(296, 45%, 40%\)/);
    assert.match(html, />가</);
    assert.match(render(StaffIntroSection, { members: [] }), /등록된 교역자 정보가 없습니다\./);
  });
});
