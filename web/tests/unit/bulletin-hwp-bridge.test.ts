// The HWP studio's proof bridge on the real document engine (@rhwp/core)
// with a document made here: body text and two 2×2 tables, opened from its
// HWPX export. Covers the revision rules, one group per edit, line breaks,
// a word found twice, characters outside the BMP counted as one, and the
// rollback of a failed edit (the document stays HWPX and unchanged).
import assert from "node:assert/strict";
import * as fs from "node:fs";
import * as path from "node:path";
import { beforeEach, describe, test } from "node:test";

import { HwpDocument, initSync } from "@rhwp/core";

import { ProofBridge } from "../../../integrations/rhwp/src/bridge";
import { EventBus } from "../../../integrations/rhwp/src/bus";
import { Editor } from "../../../integrations/rhwp/src/editor";
import type { KitDocument } from "../../../integrations/rhwp/src/kit";
import { BRIDGE_MESSAGES as M, type LinkedText, type LinksReadResult, type ProofReadResult } from "../../lib/bulletin/hwp-kit-protocol";

const CORE = path.resolve(import.meta.dirname, "../../node_modules/@rhwp/core/rhwp_bg.wasm");
(globalThis as { measureTextWidth?: (font: string, text: string) => number }).measureTextWidth = (_font, text) => [...text].length * 13;
initSync({ module: fs.readFileSync(CORE) });

const cellPath = (cell: number) => JSON.stringify([{ controlIndex: 0, cellIndex: cell, cellParaIndex: 0 }]);

/**
 * Body: "주일 예배 안내", a 2×2 table (설교 | 말씀 𠀀 안내 / 기도 | 김장로),
 * "다음 예배는 오후 2시", a second 2×2 table (봉사 | 헌금위원 / 안내 | 이집사).
 * Opened again from its HWPX bytes.
 */
function makeDocument(): HwpDocument {
  const doc = HwpDocument.createEmpty();
  doc.createBlankDocument();
  doc.insertText(0, 0, 0, "주일 예배 안내");
  doc.splitParagraph(0, 0, 8);
  const first = JSON.parse(doc.createTable(0, 1, 0, 2, 2)) as { paraIdx: number };
  ["설교", "말씀 𠀀 안내", "기도", "김장로"].forEach((t, i) => doc.insertTextInCellByPath(0, first.paraIdx, cellPath(i), 0, t));
  const after = doc.getParagraphCount(0) - 1;
  doc.insertText(0, after, 0, "다음 예배는 오후 2시");
  doc.splitParagraph(0, after, 12);
  const second = JSON.parse(doc.createTable(0, after + 1, 0, 2, 2)) as { paraIdx: number };
  ["봉사", "헌금위원", "안내", "이집사"].forEach((t, i) => doc.insertTextInCellByPath(0, second.paraIdx, cellPath(i), 0, t));
  const hwpx = doc.exportHwpx();
  doc.free();
  return new HwpDocument(hwpx);
}

interface Harness {
  doc: HwpDocument;
  bridge: ProofBridge;
  editor: Editor;
  notices: number;
  ask(action: string, fields?: Record<string, unknown>): unknown;
  fail(action: string, fields?: Record<string, unknown>): string;
  links(): LinksReadResult;
  item(text: string): LinkedText;
  texts(): string[];
}

function harness(wrap: (doc: HwpDocument) => KitDocument = (d) => d): Harness {
  const doc = makeDocument();
  const kit = wrap(doc);
  const bus = new EventBus();
  const editor = new Editor(() => kit, bus);
  editor.reset();
  const h: Harness = {
    doc,
    editor,
    notices: 0,
    bridge: new ProofBridge({ document: () => kit, editor: () => editor, bus, notifyChanged: () => h.notices++ }),
    ask: (action, fields = {}) => h.bridge.handle(action, fields),
    fail(action, fields = {}) {
      try {
        h.bridge.handle(action, fields);
      } catch (e) {
        return (e as Error).message;
      }
      assert.fail(`${action} succeeded`);
    },
    links: () => h.ask("links-read") as LinksReadResult,
    item(text) {
      const found = h.links().items.find((i) => i.text === text);
      assert.ok(found, `no linked text ${text}`);
      return found;
    },
    texts: () => h.links().items.map((i) => i.text),
  };
  return h;
}

describe("linked texts", () => {
  test("body paragraphs and table cells, grouped by table and by page, with their place", () => {
    const h = harness();
    const { items, revision } = h.links();
    assert.equal(revision, h.bridge.revision);
    assert.deepEqual(
      items.map((i) => i.text),
      ["주일 예배 안내", "설교", "말씀 𠀀 안내", "기도", "김장로", "다음 예배는 오후 2시", "봉사", "헌금위원", "안내", "이집사"],
    );
    const byText = new Map(items.map((i) => [i.text, i]));
    assert.deepEqual(Object.keys(byText.get("김장로")!), ["id", "text", "groupId", "kind", "row", "col", "location"]);
    assert.deepEqual([byText.get("김장로")!.row, byText.get("김장로")!.col, byText.get("김장로")!.kind], [1, 1, "table"]);
    assert.equal(byText.get("김장로")!.location, "1쪽 · 표 안 문구");
    assert.equal(byText.get("주일 예배 안내")!.location, "1쪽 · 본문 문구");
    assert.equal(byText.get("설교")!.groupId, byText.get("김장로")!.groupId);
    assert.notEqual(byText.get("설교")!.groupId, byText.get("봉사")!.groupId);
    assert.equal(byText.get("주일 예배 안내")!.groupId, byText.get("다음 예배는 오후 2시")!.groupId);
  });

  test("a paragraph of 2,001 characters is not offered; one of 2,000 with a tab is", () => {
    const h = harness();
    h.doc.insertText(0, 0, 0, "가".repeat(1993));
    assert.ok(!h.texts().some((t) => t.startsWith("가가")));
    h.doc.deleteText(0, 0, 0, 1994);
    h.doc.insertText(0, 0, 0, "가\t" + "나".repeat(1990));
    assert.ok(h.texts().some((t) => t.startsWith("가\t나")));
  });
});

describe("editing linked texts", () => {
  let h: Harness;
  beforeEach(() => {
    h = harness();
  });

  test("a replace changes the cell, raises the revision and tells the page", () => {
    const item = h.item("김장로");
    const { revision } = h.links();
    const notices = h.notices;
    assert.deepEqual(h.ask("links-replace", { key: item.id, replacement: "박권사", revision }), { ok: true });
    assert.ok(h.bridge.revision > revision);
    assert.ok(h.notices > notices);
    assert.ok(h.texts().includes("박권사") && !h.texts().includes("김장로"));
  });

  test("a stale revision changes nothing", () => {
    const item = h.item("김장로");
    const { revision } = h.links();
    h.editor.setCaret({ sec: 0, para: 0, path: null, offset: 0 });
    h.editor.insertText("!");
    assert.equal(h.fail("links-replace", { key: item.id, replacement: "박권사", revision }), M.linkStale);
    const again = h.links();
    assert.equal(h.fail("links-replace", { key: item.id, replacement: "박권사", revision: again.revision - 1 }), M.linkStale);
    assert.ok(h.texts().includes("김장로"));
  });

  test("a line break or a tab in a replacement is refused", () => {
    const item = h.item("김장로");
    for (const replacement of ["박\n권사", "박\r권사", "박\t권사", "   ", ""]) {
      assert.equal(h.fail("links-replace", { key: item.id, replacement, revision: h.links().revision }), M.linkLine, JSON.stringify(replacement));
    }
    const a = h.item("설교");
    const b = h.item("기도");
    const { revision } = h.links();
    assert.equal(
      h.fail("links-replace-group", { revision, edits: [{ key: a.id, replacement: "말씀" }, { key: b.id, replacement: "대표\n기도" }] }),
      M.groupLine,
    );
    assert.ok(h.texts().includes("설교"));
  });

  test("one group per edit: cells of two tables are refused", () => {
    const { revision, items } = h.links();
    const a = items.find((i) => i.text === "설교")!;
    const b = items.find((i) => i.text === "봉사")!;
    assert.equal(h.fail("links-replace-group", { revision, edits: [{ key: a.id, replacement: "말씀" }, { key: b.id, replacement: "섬김" }] }), M.groupMixed);
    assert.equal(h.fail("links-replace-group", { revision, edits: [{ key: a.id, replacement: "말씀" }, { key: a.id, replacement: "말씀" }] }), M.groupStale);
    assert.equal(h.fail("links-replace-group", { revision, edits: [] }), M.groupStale);
  });

  test("a group edit of one table replaces every cell in one step, and one undo puts them back", () => {
    const { revision, items } = h.links();
    const a = items.find((i) => i.text === "설교")!;
    const b = items.find((i) => i.text === "말씀 𠀀 안내")!;
    h.ask("links-replace-group", { revision, edits: [{ key: a.id, replacement: "말씀 선포" }, { key: b.id, replacement: "𠀀𠀀 새 제목" }] });
    assert.ok(h.texts().includes("말씀 선포") && h.texts().includes("𠀀𠀀 새 제목"));
    assert.ok(h.editor.undo());
    assert.ok(h.texts().includes("설교") && h.texts().includes("말씀 𠀀 안내"));
  });

  test("characters outside the BMP count as one: the whole old text goes, nothing more", () => {
    const item = h.item("말씀 𠀀 안내");
    h.ask("links-replace", { key: item.id, replacement: "𠀀 은혜의 말씀 𠀀", revision: h.links().revision });
    assert.ok(h.texts().includes("𠀀 은혜의 말씀 𠀀"));
    assert.ok(h.texts().includes("김장로") && h.texts().includes("설교"));
    const body = h.item("다음 예배는 오후 2시");
    h.ask("links-replace", { key: body.id, replacement: "다음 모임 𠀀", revision: h.links().revision });
    assert.ok(h.texts().includes("다음 모임 𠀀"));
  });

  test("links-find puts the caret at the start of the text", () => {
    const item = h.item("헌금위원");
    assert.deepEqual(h.ask("links-find", { key: item.id, revision: h.links().revision }), { ok: true });
    assert.equal(h.editor.caret?.offset, 0);
    assert.equal(h.editor.caret?.path?.[0].cellIndex, 1);
  });

  test("without an editor the edit waits for it", () => {
    const doc = makeDocument();
    const bus = new EventBus();
    const bridge = new ProofBridge({ document: () => doc, editor: () => null, bus, notifyChanged: () => {} });
    const { revision, items } = bridge.handle("links-read", {}) as LinksReadResult;
    assert.throws(() => bridge.handle("links-replace", { key: items[0].id, replacement: "x", revision }), { message: M.preparing });
  });
});

describe("rollback", () => {
  test("a group edit that fails half-way leaves every text as it was and the document HWPX", () => {
    let deletes = 0;
    const h = harness(
      (doc) =>
        new Proxy(doc, {
          get(target, key) {
            const value = Reflect.get(target, key, target);
            if (key === "deleteTextInCellByPath") {
              return (...args: Parameters<HwpDocument["deleteTextInCellByPath"]>) => {
                if (++deletes === 2) throw new Error("engine refused");
                return target.deleteTextInCellByPath(...args);
              };
            }
            return typeof value === "function" ? value.bind(target) : value;
          },
        }) as KitDocument,
    );
    const before = h.texts();
    const { revision, items } = h.links();
    const a = items.find((i) => i.text === "설교")!;
    const b = items.find((i) => i.text === "기도")!;
    const notices = h.notices;
    assert.equal(
      h.fail("links-replace-group", { revision, edits: [{ key: a.id, replacement: "말씀" }, { key: b.id, replacement: "대표기도" }] }),
      M.groupReplaceFailed,
    );
    assert.deepEqual(h.texts(), before);
    assert.equal(h.doc.getSourceFormat(), "hwpx");
    assert.ok(h.bridge.revision > revision, "the page is told to read again");
    assert.ok(h.notices > notices);
  });
});

describe("find and replace for proofreading", () => {
  test("read, then replace a word found once; a word found twice is refused, find goes to the first", () => {
    const h = harness();
    const read = h.ask("read") as ProofReadResult;
    assert.ok(read.text.includes("김장로") && read.text.includes("주일 예배 안내"));
    assert.equal(h.fail("replace", { query: "예배", replacement: "모임", revision: read.revision }), M.ambiguous);
    assert.deepEqual(h.ask("find", { query: "예배", revision: read.revision }), { ok: true });
    assert.deepEqual([h.editor.caret?.para, h.editor.caret?.offset, h.editor.selectionLength], [0, 3, 2]);

    assert.deepEqual(h.ask("replace", { query: "김장로", replacement: "김권사", revision: read.revision }), { ok: true });
    assert.ok(h.texts().includes("김권사"));
    assert.ok(h.bridge.revision > read.revision);
    assert.equal(h.fail("replace", { query: "헌금위원", replacement: "헌금 위원", revision: read.revision }), M.textStale);
  });

  test("the request's own faults, in the order they are checked", () => {
    const h = harness();
    const { revision } = h.ask("read") as ProofReadResult;
    const cases: [string, Record<string, unknown>, string][] = [
      ["replace", { query: "", replacement: "x", revision }, M.query],
      ["replace", { query: "가".repeat(5001), replacement: "x", revision }, M.query],
      ["find", { query: 5, revision }, M.query],
      ["replace", { query: "설교", replacement: "x", revision: revision + 1 }, M.textStale],
      ["replace", { query: "없는 문구", replacement: "x", revision }, M.notFound],
      ["replace", { query: "설교", replacement: "x".repeat(5001), revision }, M.unsupported],
      ["replace", { query: "설교", revision }, M.unsupported],
      ["rename", { query: "설교", revision }, M.unsupported],
    ];
    for (const [action, fields, message] of cases) assert.equal(h.fail(action, fields), message, `${action} ${JSON.stringify(fields).slice(0, 60)}`);
    assert.deepEqual(h.ask("replace", { query: "설교", replacement: "", revision }), { ok: true }, "an empty replacement deletes");
    assert.ok(!h.texts().includes("설교"));
  });

  test("without a document every read fails with its message", () => {
    const bridge = new ProofBridge({ document: () => null, editor: () => null, bus: new EventBus(), notifyChanged: () => {} });
    assert.throws(() => bridge.handle("read", {}), { message: M.noDocument });
    assert.throws(() => bridge.handle("links-read", {}), { message: M.noDocument });
  });
});
