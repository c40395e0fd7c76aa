// The website's shared vocabulary and draft rules: defaults leave the
// registry only as copies, a template makes the stored first draft, stored
// JSON decodes to objects, drag and drop and menu sync build new lists.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import {
  decodeSectionJson,
  moveSection,
  paletteSection,
  syncedMenuItems,
  templateSections,
  withItemPatch,
  withContentKey,
  type SiteBasics,
} from "../../lib/website/draft";
import {
  defaultContentOf,
  defaultSettingsOf,
  SECTION_TYPES,
  sectionRegistry,
  siteTemplates,
  templateChipLabel,
  type WebsiteSection,
} from "../../lib/website/registry";

const BASICS: SiteBasics = { churchName: "  새빛교회 ", churchAddress: "", churchContact: "", churchServiceTime: "" };

function counter(): () => string {
  let n = 0;
  return () => `id-${++n}`;
}

function section(id: string, type: string, sort_order = 0): WebsiteSection {
  return { id, website_id: "w", type, sort_order, content: {}, settings: {} };
}

describe("section registry", () => {
  test("holds the 15 types in order and the six templates with their section counts", () => {
    assert.deepEqual(SECTION_TYPES, [
      "header", "hero", "features", "location", "sermons", "serviceTimes", "bulletin", "gallery",
      "prayerBoard", "smallGroupBoard", "offering", "contactForm", "staffIntro", "calendar", "footer",
    ]);
    assert.deepEqual(
      siteTemplates.map((t) => [t.id, t.sectionCount, t.sections.length, t.scrollStyle]),
      [
        ["small_fullpage", 5, 5, "fullpage"],
        ["small_standard", 5, 5, "standard"],
        ["medium_fullpage", 8, 8, "fullpage"],
        ["medium_standard", 8, 8, "standard"],
        ["large_fullpage", 12, 12, "fullpage"],
        ["large_standard", 12, 12, "standard"],
      ],
    );
    assert.equal(templateChipLabel("features"), "비전 소개");
    assert.equal(templateChipLabel("somethingElse"), "somethingElse");
  });

  test("defaults are deep copies: editing one never reaches the registry or the next section", () => {
    const first = defaultContentOf("features");
    (first.items as Array<{ title: string }>)[0].title = "바뀐 제목";
    (first.items as unknown[]).push({ title: "넷째" });
    const second = defaultContentOf("features");
    assert.equal((second.items as unknown[]).length, 3);
    assert.equal((second.items as Array<{ title: string }>)[0].title, "말씀 중심");
    const settings = defaultSettingsOf("hero");
    settings.textColor = "#000000";
    assert.equal(sectionRegistry.hero.defaultSettings.textColor, "#ffffff");
    // The registry itself refuses changes.
    assert.throws(() => {
      (sectionRegistry.features.defaultContent.items as Array<{ title: string }>)[0].title = "x";
    }, TypeError);
  });

  test("a palette section copies the defaults, and an unknown type falls back", () => {
    const list = [section("a", "hero"), section("b", "footer")];
    const added = paletteSection("features", "w", list, counter());
    assert.equal(added.sort_order, 3);
    assert.notEqual(added.content, sectionRegistry.features.defaultContent);
    assert.deepEqual(added.content, sectionRegistry.features.defaultContent);
    const unknown = paletteSection("mystery", "w", list, counter());
    assert.deepEqual(unknown.content, {});
    assert.deepEqual(unknown.settings, { backgroundColor: "#ffffff", textColor: "#0f172a" });
    // A palette hero keeps the registry's keys the renderer does not read.
    assert.deepEqual(paletteSection("hero", "w", list).settings, {
      layout: "minimal", overlayStyle: "gradient", textColor: "#ffffff", btnBgColor: "#ffffff",
    });
  });

  test("new ids are UUIDs, never time stamps", () => {
    const ids = Array.from({ length: 50 }, () => paletteSection("hero", "w", []).id);
    for (const id of ids) assert.match(id, /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    assert.equal(new Set(ids).size, ids.length);
  });
});

describe("applying a site template", () => {
  test("builds the sections in template order with fallbacks and the name as typed", () => {
    const list = templateSections(BASICS, "small_standard", "w1", counter());
    assert.ok(list);
    assert.deepEqual(list.map((s) => [s.id, s.type, s.sort_order, s.website_id]), [
      ["id-1", "header", 0, "w1"],
      ["id-2", "hero", 1, "w1"],
      ["id-3", "serviceTimes", 2, "w1"],
      ["id-4", "location", 3, "w1"],
      ["id-5", "footer", 4, "w1"],
    ]);
    const [header, hero, times, location, footer] = list;
    assert.deepEqual(header.content, {
      items: [
        { label: "홈", link: "#" },
        { label: "교회 소개", link: "#" },
        { label: "예배 안내", link: "#" },
        { label: "설교 영상", link: "#" },
      ],
      churchName: "  새빛교회 ",
    });
    assert.deepEqual(header.settings, { backgroundColor: "#ffffff", textColor: "#09090b", scrollStyle: "standard", buttonBg: "#09090b" });
    assert.deepEqual(hero.content, { title: "평안을 전합니다", subtitle: "우리 교회에 오신 것을 진심으로 환영합니다.", buttonText: "예배 안내" });
    assert.equal(hero.settings.variant, "minimal");
    assert.equal(hero.settings.buttonText, "#ffffff");
    assert.equal(hero.settings.textColor, "#09090b", "a template hero has dark text");
    assert.deepEqual(location.content, {
      title: "오시는 길",
      address: "주소를 입력해주세요.",
      serviceTimes: "주일 오전 11:00",
      contact: "02-000-0000",
    });
    assert.equal(location.settings.textColor, "#0f172a");
    assert.deepEqual(times.content, sectionRegistry.serviceTimes.defaultContent);
    assert.notEqual(times.content.categories, sectionRegistry.serviceTimes.defaultContent.categories);
    for (const s of [times, footer]) {
      assert.equal(s.settings.backgroundColor, "#ffffff");
      assert.equal(s.settings.textColor, "#09090b");
      assert.equal(s.settings.buttonBg, "#09090b");
    }
  });

  test("an empty name takes the fallback; typed answers are kept", () => {
    const list = templateSections(
      { churchName: "", churchAddress: "서울시 중구 1", churchContact: "02-1", churchServiceTime: "주일 10시" },
      "large_fullpage",
      "w",
    );
    assert.equal(list?.[0].content.churchName, "우리교회");
    assert.equal(list?.[0].settings.scrollStyle, "fullpage");
    assert.deepEqual(list?.find((s) => s.type === "location")?.content, {
      title: "오시는 길", address: "서울시 중구 1", serviceTimes: "주일 10시", contact: "02-1",
    });
  });

  test("does nothing without a site, without a template id or for an unknown template", () => {
    assert.equal(templateSections(BASICS, "small_fullpage", null), null);
    assert.equal(templateSections(BASICS, null, "w"), null);
    assert.equal(templateSections(BASICS, "tiny_fullpage", "w"), null);
  });
});

describe("decodeSectionJson", () => {
  const cases: Array<[string, unknown, Record<string, unknown>]> = [
    ["an object as it is", { a: 1 }, { a: 1 }],
    ["JSON object text", '{"title":"환영"}', { title: "환영" }],
    ["JSON array text", "[1,2]", {}],
    ["JSON number text", "42", {}],
    ["JSON null text", "null", {}],
    ["broken text", '{"title":', {}],
    ["an array", [1], {}],
    ["null", null, {}],
    ["a number", 7, {}],
  ];
  for (const [name, value, expected] of cases) {
    test(name, () => assert.deepEqual(decodeSectionJson(value), expected));
  }
});

describe("editing the draft", () => {
  const list = [section("a", "header", 0), section("b", "hero", 1), section("c", "features", 2), section("d", "footer", 3)];

  test("dropping the third row on the first puts it first and renumbers from 1", () => {
    const moved = moveSection(list, "c", "a");
    assert.deepEqual(moved.map((s) => [s.id, s.sort_order]), [["c", 1], ["a", 2], ["b", 3], ["d", 4]]);
    assert.deepEqual(list.map((s) => s.id), ["a", "b", "c", "d"], "the old list is untouched");
  });

  test("a drop on itself, on nothing or on an unknown row changes nothing", () => {
    assert.equal(moveSection(list, "b", "b"), list);
    assert.equal(moveSection(list, "b", null), list);
    assert.equal(moveSection(list, "b", "zz"), list);
  });

  test("an edit replaces one key in a new object and one item in a new list", () => {
    const s = { ...section("x", "features"), content: { title: "t", items: [{ title: "1" }, { title: "2" }] } };
    const items = s.content.items;
    const next = withContentKey(s, "items", withItemPatch(items, 1, { title: "둘" }));
    assert.deepEqual(next.content.items, [{ title: "1" }, { title: "둘" }]);
    assert.equal((next.content.items as unknown[])[0], items[0]);
    assert.deepEqual(s.content.items, [{ title: "1" }, { title: "2" }]);
  });
});

describe("menu sync", () => {
  test("lists home and every section but header, hero and footer, in list order", () => {
    const list = ["header", "hero", "features", "location", "footer"].map((t, i) => section(t, t, i));
    assert.deepEqual(syncedMenuItems(list), [
      { label: "홈", link: "#" },
      { label: "비전 및 특징", link: "#features" },
      { label: "오시는 길", link: "#location" },
    ]);
  });

  test("an unknown type takes its title, else its key; two of one type give two entries", () => {
    const titled = { ...section("u", "custom"), content: { title: "우리 이야기" } };
    assert.deepEqual(syncedMenuItems([titled, section("v", "bare"), section("g1", "gallery"), section("g2", "gallery")]), [
      { label: "홈", link: "#" },
      { label: "우리 이야기", link: "#custom" },
      { label: "bare", link: "#bare" },
      { label: "포토 갤러리", link: "#gallery" },
      { label: "포토 갤러리", link: "#gallery" },
    ]);
  });
});
