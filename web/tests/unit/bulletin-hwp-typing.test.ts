// Typing in the HWP studio on the real document engine (@rhwp/core): keys
// go in as the engine's local edits, which paginate only when the edited
// paragraph changes height and otherwise leave the pagination pending. The
// pages must look exactly as if every key had gone through the engine's
// full edit, also when a line wraps in the body or a table row grows, and
// the editor must say when more than the caret's paragraph may have moved.
import assert from "node:assert/strict";
import * as fs from "node:fs";
import * as path from "node:path";
import { describe, test } from "node:test";

import { HwpDocument, initSync } from "@rhwp/core";

import { EventBus } from "../../../integrations/rhwp/src/bus";
import { Editor } from "../../../integrations/rhwp/src/editor";
import { paragraphText } from "../../../integrations/rhwp/src/kit";

const CORE = path.resolve(import.meta.dirname, "../../node_modules/@rhwp/core/rhwp_bg.wasm");
(globalThis as { measureTextWidth?: (font: string, text: string) => number }).measureTextWidth = (_font, text) => [...text].length * 13;
initSync({ module: fs.readFileSync(CORE) });

const CELL = [{ controlIndex: 0, cellIndex: 1, cellParaIndex: 0 }];

/** Two body lines, a 2×2 table (cell 1 holds "김"), a body line below it; opened from HWPX. */
function makeDocument(): HwpDocument {
  const doc = HwpDocument.createEmpty();
  doc.createBlankDocument();
  doc.insertText(0, 0, 0, "주일 예배 안내");
  doc.splitParagraph(0, 0, 8);
  doc.createTable(0, 1, 0, 2, 2);
  doc.insertTextInCellByPath(0, 1, JSON.stringify(CELL), 0, "김");
  const last = doc.getParagraphCount(0) - 1;
  doc.insertText(0, last, 0, "표 아래 문단입니다.");
  const bytes = doc.exportHwpx();
  doc.free();
  return new HwpDocument(bytes);
}

function pages(doc: HwpDocument): string[] {
  return Array.from({ length: doc.pageCount() }, (_, i) => doc.renderPageSvg(i));
}

describe("typing in the studio", () => {
  for (const place of [
    { name: "body paragraph", caret: { sec: 0, para: 0, path: null, offset: 8 } },
    { name: "table cell", caret: { sec: 0, para: 1, path: CELL, offset: 1 } },
  ]) {
    test(`in a ${place.name}: every key leaves the pages as a full edit would, up to a wrapped line`, () => {
      const typed = makeDocument();
      const reference = makeDocument();
      const editor = new Editor(() => typed, new EventBus());
      editor.reset();
      editor.setCaret({ ...place.caret, path: place.caret.path ? place.caret.path.map((s) => ({ ...s })) : null });
      let offset = place.caret.offset;
      const reflows: boolean[] = [];
      for (let i = 0; i < 70; i++) {
        editor.insertText("가");
        reflows.push(editor.reflowed);
        if (place.caret.path) reference.insertTextInCellByPath(0, 1, JSON.stringify(CELL), offset, "가");
        else reference.insertText(0, 0, offset, "가");
        offset += 1;
        assert.deepEqual(pages(typed), pages(reference), `after key ${i + 1}`);
      }
      // Most keys stay inside their line; a wrap (or a taller row) reflows.
      assert.ok(reflows.filter((r) => !r).length > 50, JSON.stringify(reflows));
      assert.ok(reflows.some((r) => r), "no key reflowed the paragraph");

      editor.backspace();
      if (place.caret.path) reference.deleteTextInCellByPath(0, 1, JSON.stringify(CELL), offset - 1, 1);
      else reference.deleteText(0, 0, offset - 1, 1);
      editor.settle();
      assert.deepEqual(pages(typed), pages(reference), "after a deletion");
    });
  }

  test("one undo takes back the typed word, and the document stays HWPX", () => {
    const doc = makeDocument();
    const editor = new Editor(() => doc, new EventBus());
    editor.reset();
    editor.setCaret({ sec: 0, para: 0, path: null, offset: 8 });
    for (const ch of "환영합니다") editor.insertText(ch);
    assert.equal(paragraphText(doc, { sec: 0, para: 0, path: null }), "주일 예배 안내환영합니다");
    assert.ok(editor.undo());
    assert.equal(paragraphText(doc, { sec: 0, para: 0, path: null }), "주일 예배 안내");
    assert.equal(doc.getSourceFormat(), "hwpx");
  });
});
