// The print designs rendered to markup: sheets per design, the sample
// bulletin when no props are given, "given vs absent" (an empty church name
// stays empty), the order lines, the news limit of the numbered designs, the
// cover date of modern-minimal, the table rules of the table designs, and the
// print rules every renderer carries.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { createElement } from "react";
import { renderToStaticMarkup } from "react-dom/server";

import { designRenderers, editorRenderer, pickerRenderer, LegacyBulletinLayout } from "../../components/bulletin/designs/renderers";
import { DESIGN_IDS, type BulletinDesignProps, type DesignId } from "../../lib/bulletin";

function render(id: DesignId | "legacy", props: BulletinDesignProps = {}): string {
  const renderer = id === "legacy" ? LegacyBulletinLayout : designRenderers[id];
  return renderToStaticMarkup(createElement(renderer, props));
}

/** The markup's text with tags removed (entities kept as rendered). */
function text(html: string): string {
  return html.replace(/<style>[\s\S]*?<\/style>/g, "").replace(/<[^>]+>/g, "\u0001");
}

const MAGAZINE: DesignId[] = ["classic-navy", "warm-cream", "sage-nature", "mono-line", "one-color-green"];
const OFFERING = { bank: "농협", account: "301-0000", name: "예금주" };

describe("every design", () => {
  for (const id of [...DESIGN_IDS, "legacy"] as const) {
    test(`${id}: its sheets, fold lines and print rules`, () => {
      const html = render(id);
      const sheets = id === "compact" ? 1 : 2;
      assert.equal(html.match(/class="a4-sheet"/g)?.length, sheets);
      assert.equal(html.match(/class="a4-fold"/g)?.length, sheets);
      assert.equal(html.match(/class="a4-print-container"/g)?.length, 1);
      assert.match(html, /@page \{ size: A4 landscape; margin: 0; \}/);
      assert.match(html, /\.a4-fold \{ display: none !important; \}/);
      const dropsBorder = id === "classic-navy" || id === "minimal" || id === "legacy";
      assert.match(html, new RegExp(`data-print-border="${dropsBorder ? "none" : "keep"}"`));
    });
  }

  test("without props the six magazine and editorial designs show the sample bulletin", () => {
    for (const id of [...MAGAZINE, "modern-minimal", "compact"] as const) {
      const html = render(id);
      for (const sample of ["다시 세우시는 은혜", "말씀 위에 굳게 서다", "우리교회", "123456-78-901234"]) {
        assert.ok(html.includes(sample), `${id}: ${sample}`);
      }
    }
    const minimal = render("minimal");
    assert.ok(minimal.includes("2026년 5월 24일") && minimal.includes("서로 교제하고 떡을 떼며"));
  });

  test("the editor falls back to the legacy layout, the picker to classic-navy", () => {
    assert.equal(editorRenderer("legacy"), LegacyBulletinLayout);
    assert.equal(editorRenderer("no-such-design"), LegacyBulletinLayout);
    assert.equal(editorRenderer("toString"), LegacyBulletinLayout);
    assert.equal(pickerRenderer("legacy"), designRenderers["classic-navy"]);
    assert.equal(editorRenderer("compact"), designRenderers.compact);
  });
});

describe("magazine and editorial designs", () => {
  test("an empty church name prints empty; the mark falls back to 교회 except in the numbered designs", () => {
    for (const id of [...MAGAZINE, "modern-minimal", "compact"] as const) {
      const html = render(id, { churchName: "", offering: OFFERING });
      assert.ok(!html.includes("우리교회"), `${id} prints no default name`);
      const marks = text(html).split("\u0001").filter((t) => t === "교회").length;
      assert.equal(marks > 0, MAGAZINE.includes(id), id);
    }
  });

  test("order lines: a sermon row prints its persons, others title · persons", () => {
    const rows = [
      { id: "1", type: "말씀선포", title: "은혜", isShared: true, persons: ["담임목사"] },
      { id: "2", type: "찬송", title: "1장", isShared: true, persons: ["일어서서"] },
      { id: "3", type: "기도", title: "", isShared: false, persons: ["장로A", "", "장로C", "장로D"] },
    ];
    for (const id of [...MAGAZINE, "modern-minimal", "compact"] as const) {
      const parts = text(render(id, { mainWorshipRows: rows, sermonTitle: "설교 제목" })).split("\u0001");
      assert.ok(parts.includes("1장 · 일어서서"), id);
      assert.ok(parts.includes("장로A, 장로C, 장로D"), id);
      assert.ok(!parts.includes("은혜"), `${id}: the sermon row's own title is not printed`);
    }
  });

  test("the service label reads 주일예배 without columns; the line skins mark sermon rows", () => {
    const rows = [{ id: "1", type: "말씀선포", title: "", isShared: true, persons: ["목사"] }];
    assert.ok(text(render("classic-navy", { mainWorshipCols: [] })).split("\u0001").includes("주일예배"));
    assert.ok(render("one-color-green", { mainWorshipRows: rows }).includes("✝ 말씀선포"));
    assert.ok(render("mono-line", { mainWorshipRows: rows }).includes("▶ 말씀선포"));
  });

  test("the numbered designs print the first six non-empty news lines", () => {
    const news = ["하나", "", "둘", "셋", "넷", "다섯", "여섯", "일곱", "여덟"].join("\n");
    for (const id of ["modern-minimal", "compact"] as const) {
      const parts = text(render(id, { newsText: news })).split("\u0001");
      assert.ok(parts.includes("여섯") && !parts.includes("일곱"), id);
      assert.ok(!parts.includes("등록된 교회 소식이 없습니다."), id);
      assert.ok(text(render(id, { newsText: " \n " })).includes("등록된 교회 소식이 없습니다."), id);
    }
  });

  test("modern-minimal: a Korean date gives the big day, the editor's form only the text", () => {
    const korean = text(render("modern-minimal", { date: "2026년 6월 28일" })).split("\u0001");
    assert.ok(korean.includes("2026 · 06") && korean.includes("28"));
    const iso = text(render("modern-minimal", { date: "2026-05-24" })).split("\u0001");
    assert.ok(iso.includes("2026-05-24"));
    assert.ok(!iso.includes("24"));
  });

  test("an empty passage is left out of the cover; address and telephone only when given", () => {
    for (const id of MAGAZINE) {
      assert.ok(!render(id, { bibleVerse: "" }).includes("느헤미야"), id);
      assert.ok(!render(id).includes("서울"), id);
      assert.ok(render(id, { churchAddress: "서울시 어딘가", churchPhone: "02-000-0000" }).includes("02-000-0000"), id);
    }
  });
});

describe("table designs", () => {
  const cols = ["1부", "2부", "3부"].map((name) => ({ name, leader: "목사" }));
  const rows = [
    { id: "1", type: "기도", title: "", isShared: false, persons: ["갑", "을", "", "정"] },
    { id: "2", type: "찬송", title: "1장", isShared: true, persons: ["첫째", "둘째"] },
    { id: "3", type: "축도", title: "", persons: ["목사님"] },
    { id: "4", type: "옛순서", title: "", person: "옛사람" },
  ];

  for (const id of ["legacy", "minimal"] as const) {
    test(`${id}: column-wise persons, shared rows, older rows, the fixed blocks`, () => {
      const parts = text(render(id, { mainWorshipCols: cols, mainWorshipRows: rows })).split("\u0001");
      assert.ok(parts.includes("갑") && parts.includes("을"));
      assert.ok(!parts.includes("정"), "an entry beyond the columns is not printed");
      assert.ok(parts.includes("첫째") && !parts.includes("둘째"), "a shared row prints its first person");
      assert.ok(parts.includes("목사님"), "a row without isShared prints as shared");
      assert.equal(parts.includes("옛사람"), id === "legacy", "only the legacy layout reads an older single person");
      const html = render(id);
      assert.ok(html.includes("303") && html.includes("선교사A(필리핀) 선교사B(브라질)"));
      assert.ok(html.includes(id === "legacy" ? "♣ 2026년 새가족 ♣" : "후원 교회와 선교지"));
    });
  }

  test("an other service without a leader prints no 인도:", () => {
    const html = render("minimal", { otherServices: [{ id: "o", name: "수요예배", leader: "", rows: [] }] });
    assert.ok(html.includes("수요예배") && !html.includes("인도:"));
  });
});
