// Korean text wraps between words, never inside one, in the app's narrowest
// place: table cells of a 900×600 window. A token longer than its line (an
// address, a file name) still breaks instead of running out of its box.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { openPage } from "./support/app";
import { useSharedApp } from "./support/one-app";

// Plain browser script (run through WebDriver): fills the page with a table
// of narrow cells and a narrow box, then reports every line break that
// falls between two Hangul syllables of one line box's text (the end of a
// block, such as a row's title above its second line, is a line's end of
// its own), and whether the box overflows.
const MEASURE = `
  const host = document.createElement("div");
  host.id = "wrap-probe";
  host.innerHTML =
    '<table class="border-collapse" style="width:160px"><tr>' +
    '<td class="px-3 py-2.5 text-[12px]">보관 주기</td>' +
    '<td class="px-3 py-2.5 text-[12px]">관리자(시스템)</td>' +
    '<td class="px-3 py-2.5 text-[12px]">교적 명부 정리 및 영구 보관</td>' +
    '<td class="px-3 py-2.5 text-[12px]">재정 서류</td></tr></table>' +
    '<div id="wrap-long" style="width:120px">https://example.com/교회행정/문서보관/아주긴파일이름-공백없음.pdf</div>';
  document.body.prepend(host);

  const hangul = (c) => /[\\uAC00-\\uD7A3]/.test(c);
  // The nearest ancestor (up to the cell) that is not laid out inline.
  const blockOf = (node, cell) => {
    let el = node.parentElement;
    while (el && el !== cell && ["inline", "contents"].includes(getComputedStyle(el).display)) el = el.parentElement;
    return el;
  };
  const splits = [];
  let wrapped = 0;
  const cells = [...host.querySelectorAll("td"), ...document.querySelectorAll("[data-documents-table] th, [data-documents-table] td")];
  for (const cell of cells) {
    const walker = document.createTreeWalker(cell, NodeFilter.SHOW_TEXT);
    let prev = null;
    let prevBlock = null;
    let spaceBetween = false;
    let lines = 1;
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const block = blockOf(node, cell);
      if (prevBlock !== null && block !== prevBlock) spaceBetween = true;
      prevBlock = block;
      for (let i = 0; i < node.data.length; i++) {
        const c = node.data[i];
        if (/\\s/.test(c)) {
          spaceBetween = true;
          continue;
        }
        const range = document.createRange();
        range.setStart(node, i);
        range.setEnd(node, i + 1);
        const rect = range.getClientRects()[0];
        if (!rect) continue;
        if (prev && rect.top > prev.top + rect.height / 2) {
          lines++;
          if (!spaceBetween && hangul(prev.c) && hangul(c)) splits.push(cell.textContent.trim() + ": " + prev.c + "|" + c);
        }
        prev = { c, top: rect.top };
        spaceBetween = false;
      }
    }
    if (lines > 1 && host.contains(cell)) wrapped++;
  }
  const long = document.getElementById("wrap-long");
  const result = {
    splits,
    probeCells: host.querySelectorAll("td").length,
    wrapped,
    longOverflows: long.scrollWidth > long.clientWidth,
    wordBreak: getComputedStyle(long).wordBreak,
  };
  host.remove();
  return result;
`;

describe("Korean wrapping", () => {
  const app = useSharedApp();
  let size: { width: number; height: number } | undefined;

  before(async () => {
    size = await app().browser.getWindowSize();
    await app().browser.setWindowSize(900, 600);
    await openPage(app().browser, "/dashboard/records");
    await app().browser.$("[data-records-page]").waitForExist({ timeout: 30_000 });
  });
  // The window is the shared app's: the next file gets it at its usual size.
  after(async () => {
    if (size) await app().browser.setWindowSize(size.width, size.height);
  });

  test("narrow table cells break Korean only between words; a long token stays in its box", async () => {
    const size = await app().browser.execute(() => [window.innerWidth, window.innerHeight]);
    assert.ok(size[0] <= 900 && size[1] <= 600, `window is ${size.join("×")}`);
    const out = (await app().browser.execute(MEASURE)) as {
      splits: string[];
      probeCells: number;
      wrapped: number;
      longOverflows: boolean;
      wordBreak: string;
    };
    assert.equal(out.probeCells, 4);
    // The cells are narrow enough that some of them wrap at all.
    assert.ok(out.wrapped >= 1, "no cell wrapped: the probe is not narrow");
    assert.equal(out.wordBreak, "keep-all");
    assert.deepEqual(out.splits, []);
    assert.equal(out.longOverflows, false);
  });
});
