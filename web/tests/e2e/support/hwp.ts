// A small HWPX made by the document engine the studio runs (@rhwp/core), for
// the end-to-end files that open a bulletin: one body paragraph and a table
// of one row whose second cell holds a name.
import * as fs from "node:fs";
import * as path from "node:path";

import { HwpDocument, initSync } from "@rhwp/core";

let ready = false;

function engine(): void {
  if (ready) return;
  // Node has no canvas: every character is measured 13 units wide.
  (globalThis as { measureTextWidth?: (font: string, text: string) => number }).measureTextWidth = (_f, t) => [...t].length * 13;
  initSync({ module: fs.readFileSync(path.resolve(import.meta.dirname, "../../../node_modules/@rhwp/core/rhwp_bg.wasm")) });
  ready = true;
}

/** The bytes of a one-page HWPX: "주일 예배 안내", then a table with "김장로" in its second cell. */
export function testHwpx(): Uint8Array {
  engine();
  const doc = HwpDocument.createEmpty();
  doc.createBlankDocument();
  doc.insertText(0, 0, 0, "주일 예배 안내");
  doc.splitParagraph(0, 0, 8);
  doc.createTable(0, 1, 0, 1, 2);
  doc.insertTextInCellByPath(0, 1, JSON.stringify([{ controlIndex: 0, cellIndex: 1, cellParaIndex: 0 }]), 0, "김장로");
  const bytes = doc.exportHwpx();
  doc.free();
  return bytes;
}
