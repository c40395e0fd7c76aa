// Small rules of the builder and the preview: video ids from typed
// addresses, background image sizes, avatar hues, the link allow-list,
// tints, the number field, menu targets, and the data widgets' choices.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import {
  allowedHref,
  avatarHue,
  backgroundImageSize,
  formatPhoneInput,
  heroButtonHref,
  menuTargetIndex,
  MOBILE_NUMBER,
  tint,
  videoIdFromInput,
} from "../../lib/website/rules";
import {
  birthdayChip,
  birthdaysOn,
  churchEventsOn,
  familyEventsOn,
  monthWeeks,
  isoDay,
  sermonItems,
  sermonView,
  CALENDAR_START,
} from "../../lib/website/widgets";
import { sectionRegistry } from "../../lib/website/registry";

describe("video id entry", () => {
  const cases: Array<[string, string]> = [
    ["https://youtu.be/jNQXAC9IVRw", "jNQXAC9IVRw"],
    ["https://youtu.be/jNQXAC9IVRw?t=42", "jNQXAC9IVRw"],
    ["https://www.youtube.com/watch?v=dQw4w9WgXcQ", "dQw4w9WgXcQ"],
    ["https://www.youtube.com/watch?v=dQw4w9WgXcQ&list=PL1", "dQw4w9WgXcQ"],
    ["https://www.youtube.com/watch?feature=share&v=L_jWHffIx5E", "L_jWHffIx5E"],
    ["https://www.youtube.com/embed/jfKfPfyJRdk", "jfKfPfyJRdk"],
    ["https://youtube.com/v/jfKfPfyJRdk?version=3", "jfKfPfyJRdk"],
    ["dQw4w9WgXcQ", "dQw4w9WgXcQ"],
    ["아무 글", "아무 글"],
    ["https://youtu.be/short", "https://youtu.be/short"],
    ["https://example.com/watch?v=dQw4w9WgXcQ", "https://example.com/watch?v=dQw4w9WgXcQ"],
  ];
  for (const [typed, stored] of cases) test(typed, () => assert.equal(videoIdFromInput(typed), stored));
});

describe("background image size", () => {
  const cases: Array<[number, number, number, number]> = [
    [4000, 3000, 1600, 1200],
    [1000, 3000, 533, 1600],
    [1600, 1600, 1600, 1600],
    [1700, 1700, 1600, 1600],
    [800, 600, 800, 600],
    [3000, 1001, 1600, 533],
  ];
  for (const [w, h, ew, eh] of cases) {
    test(`${w}×${h} → ${ew}×${eh}`, () => assert.deepEqual(backgroundImageSize(w, h), { width: ew, height: eh }));
  }
});

describe("avatar hue", () => {
  test("follows the name's code units with 32-bit shifts", () => {
    assert.equal(avatarHue("가나다라마바사"), 296);
    assert.equal(avatarHue(""), 0);
    assert.equal(avatarHue("A"), 65);
    assert.ok(avatarHue("김철수") >= 0 && avatarHue("김철수") < 360);
  });
});

describe("links", () => {
  const cases: Array<[unknown, string | null]> = [
    ["#features", "#features"],
    ["#", "#"],
    ["/about", "/about"],
    ["https://example.org/a", "https://example.org/a"],
    ["HTTP://example.org", "HTTP://example.org"],
    ["javascript:alert(1)", null],
    ["  javascript:alert(1)", null],
    ["data:text/html,<b>x</b>", null],
    ["mailto:a@b.c", null],
    ["vbscript:x", null],
    ["example.org", null],
    ["", null],
    [undefined, null],
    [42, null],
  ];
  for (const [link, href] of cases) test(`link ${JSON.stringify(link)}`, () => assert.equal(allowedHref(link), href));

  test("the hero button: BULLETIN leads nowhere here, an empty link to #, others through the allow-list", () => {
    assert.equal(heroButtonHref("BULLETIN"), null);
    assert.equal(heroButtonHref(""), "#");
    assert.equal(heroButtonHref(undefined), "#");
    assert.equal(heroButtonHref("#service-times"), "#service-times");
    assert.equal(heroButtonHref("javascript:void(0)"), null);
  });

  test("menu targets: type key in any case, an id, home and a bare # go to the first section", () => {
    const body = [
      { id: "s-1", type: "hero" },
      { id: "s-2", type: "serviceTimes" },
      { id: "s-3", type: "location" },
    ];
    assert.equal(menuTargetIndex(body, "#SERVICETIMES"), 1);
    assert.equal(menuTargetIndex(body, "#s-3"), 2);
    assert.equal(menuTargetIndex(body, "#"), 0);
    assert.equal(menuTargetIndex(body, "#home"), 0);
    assert.equal(menuTargetIndex(body, "#nothing"), -1);
    assert.equal(menuTargetIndex([], "#"), -1);
  });
});

describe("colours and numbers", () => {
  test("a tint needs six-digit hex", () => {
    assert.equal(tint("#2563eb", "15"), "#2563eb15");
    for (const bad of ["#fff", "blue", "#2563eb80", "2563eb", "", null, undefined]) assert.equal(tint(bad, "15"), undefined);
  });

  test("the number field keeps 11 digits with hyphens; the mobile pattern", () => {
    assert.equal(formatPhoneInput("01012345678"), "010-1234-5678");
    assert.equal(formatPhoneInput("010123456789"), "010-1234-5678");
    assert.equal(formatPhoneInput("010-12"), "010-12");
    assert.equal(formatPhoneInput("0101234567"), "010-1234-567");
    assert.equal(formatPhoneInput("01"), "01");
    assert.ok(MOBILE_NUMBER.test("010-1234-5678"));
    assert.ok(MOBILE_NUMBER.test("011-123-4567"));
    assert.ok(!MOBILE_NUMBER.test("010-1234-567"));
    assert.ok(!MOBILE_NUMBER.test("012-1234-5678"));
  });
});

describe("sermons widget", () => {
  const samples = sermonItems([], sectionRegistry.sermons.defaultContent.videos);
  const base = { layout: "featured", category: "전체", search: "", expanded: false };

  test("the four sample videos show featured without a filter bar", () => {
    const view = sermonView(samples, base);
    assert.equal(view.featured, true);
    assert.equal(view.showFilterBar, false);
    assert.equal(view.visible.length, 4);
  });

  test("a fifth video brings the search; searching 사랑 leaves one in the equal grid", () => {
    const five = [...samples, { id: "5", youtubeId: "x", title: "은혜", preacher: "부목사", date: "" }];
    assert.equal(sermonView(five, base).showFilterBar, true);
    const found = sermonView(five, { ...base, search: "사랑" });
    assert.deepEqual(found.visible.map((v) => v.title), ["사랑의 수고"]);
    assert.equal(found.featured, false);
    assert.equal(sermonView(five, { ...base, search: "없는말" }).empty, "검색 결과가 없습니다.");
  });

  test("13 sermons show 12 and one more; service rows replace the section's videos", () => {
    const rows = Array.from({ length: 13 }, (_, i) => ({ id: String(i), youtube_id: "abc", title: `설교 ${i}`, sermon_date: "2026-01-01" }));
    const items = sermonItems(rows, sectionRegistry.sermons.defaultContent.videos);
    assert.equal(items.length, 13);
    const view = sermonView(items, base);
    assert.equal(view.visible.length, 12);
    assert.equal(view.more, 1);
    assert.equal(sermonView(items, { ...base, expanded: true }).more, 0);
    assert.equal(sermonView([], base).empty, "등록된 설교 영상이 없습니다.");
  });
});

describe("calendar widget", () => {
  test("May 2026 shows six weeks, Sunday 26 April to Saturday 6 June", () => {
    const weeks = monthWeeks(CALENDAR_START);
    assert.equal(weeks.length, 6);
    assert.equal(isoDay(weeks[0][0]), "2026-04-26");
    assert.equal(isoDay(weeks[5][6]), "2026-06-06");
  });

  test("events cover their days across a month's end", () => {
    const events = [{ id: "e", title: "수련회", start_date: "2026-05-30", end_date: "2026-06-02" }];
    for (const day of ["2026-05-30", "2026-05-31", "2026-06-01", "2026-06-02"]) assert.equal(churchEventsOn(events, day).length, 1, day);
    assert.equal(churchEventsOn(events, "2026-06-03").length, 0);
  });

  test("birthdays: 29 February falls on 28 February in a common year; three share one chip", () => {
    const people = [
      { id: "1", name: "김하나", birth_date: "1990-02-29", birth_date_is_lunar: false },
      { id: "2", name: "이둘", birth_date: "1980-05-10", birth_date_is_lunar: 0 },
      { id: "3", name: "박셋", birth_date: "1985-05-10", birth_date_is_lunar: 0 },
      { id: "4", name: "최넷", birth_date: "1970-05-10", birth_date_is_lunar: 0 },
    ];
    assert.deepEqual(birthdaysOn(people, "2027-02-28").map((p) => p.name), ["김하나"]);
    const may10 = birthdaysOn(people, "2026-05-10");
    assert.equal(birthdayChip(may10), "이둘 외 2명 생일");
    assert.equal(birthdayChip(may10.slice(0, 1)), "이둘 생일");
    // A lunar birthday shows on its solar date of that year (lunar 1-1 of 2026 is 17 February).
    assert.equal(birthdaysOn([{ name: "음력", birth_date: "1960-01-01", birth_date_is_lunar: 1 }], "2026-02-17").length, 1);
  });

  test("a recurring family event shows every year, a single one only on its date", () => {
    const events = [
      { id: "a", event_type: "marriage", event_date: "2010-05-20", is_recurring: 1 },
      { id: "b", event_type: "birth", event_date: "2026-05-20", is_recurring: 0 },
    ];
    assert.deepEqual(familyEventsOn(events, "2026-05-20").map((e) => e.id), ["a", "b"]);
    assert.deepEqual(familyEventsOn(events, "2027-05-20").map((e) => e.id), ["a"]);
  });
});
