// Writing a workbook in the writing worker: a worker that ends without a
// word must not leave the export waiting for ever, and a large sheet sent in
// parts gives the workbook of the whole sheet.
import assert from "node:assert/strict";
import { after, describe, it } from "node:test";

import * as XLSX from "@e965/xlsx";

import { writeWorkbook } from "../../lib/spreadsheet/write";
import { ROWS_PER_PART, WRITE_TIMED_OUT, writeMessages, writeWorkbookOffPage } from "../../lib/spreadsheet/write-in-worker";

type Reply = { type: "written"; id: number; bytes: ArrayBuffer | null; error: string | null };

/** Stand-in workers: the first goes silent (as one the web process stops does), later ones answer. */
class SilentThenAnswering {
  static made: SilentThenAnswering[] = [];
  onmessage: ((event: { data: Reply }) => void) | null = null;
  onerror: ((event: { preventDefault(): void }) => void) | null = null;
  terminated = false;
  constructor() {
    SilentThenAnswering.made.push(this);
  }
  postMessage(request: { id: number }): void {
    if (SilentThenAnswering.made.length === 1) return;
    setTimeout(() => this.onmessage?.({ data: { type: "written", id: request.id, bytes: new Uint8Array([1, 2, 3]).buffer, error: null } }), 1);
  }
  terminate(): void {
    this.terminated = true;
  }
}

describe("writing a workbook in the worker", () => {
  const original = (globalThis as { Worker?: unknown }).Worker;
  (globalThis as { Worker?: unknown }).Worker = SilentThenAnswering;
  after(() => {
    (globalThis as { Worker?: unknown }).Worker = original;
  });

  it("times out on a silent worker with a Korean error, and the next write gets a new worker", async () => {
    const sheets = [{ name: "교인명부", rows: [["이름"], ["김하나"]] }];
    const first = await writeWorkbookOffPage(sheets, { timeoutMs: 50 });
    assert.deepEqual(first, { data: null, error: WRITE_TIMED_OUT });
    assert.equal(SilentThenAnswering.made[0].terminated, true);

    const second = await writeWorkbookOffPage(sheets, { timeoutMs: 5_000 });
    assert.equal(second.error, null);
    assert.equal(second.data?.byteLength, 3);
    assert.equal(SilentThenAnswering.made.length, 2);
  });
});

describe("a large sheet sent to the worker in parts", () => {
  const sheets = [
    { name: "교인명부", rows: Array.from({ length: ROWS_PER_PART * 2 + 3 }, (_, i) => [`교인${i}`, i % 7 ? `010-${i}` : "", i]), widths: [12, 14, 6] },
    { name: "요약", rows: [["합계", ROWS_PER_PART * 2 + 3]] },
  ];

  it("the parts carry every row once, in order; the small sheet rides with the write", () => {
    const messages = [...writeMessages(7, sheets)];
    const parts = messages.filter((m) => m.type === "rows");
    assert.equal(parts.length, 3);
    assert.deepEqual(
      parts.flatMap((m) => (m.type === "rows" ? m.rows : [])),
      sheets[0].rows,
    );
    assert.ok(parts.every((m) => m.type === "rows" && m.id === 7 && m.sheet === 0));
    const write = messages[messages.length - 1];
    assert.equal(write.type, "write");
    assert.deepEqual(write.type === "write" ? write.sheets.map((s) => [s.name, s.rows, s.widths]) : null, [
      ["교인명부", [], [12, 14, 6]],
      ["요약", sheets[1].rows, undefined],
    ]);
  });

  it("the worker joins the parts into the workbook written from the whole sheets", async () => {
    const replies: Array<{ id: number; bytes: ArrayBuffer | null; error: string | null }> = [];
    const scope = { onmessage: null as ((event: { data: unknown }) => void) | null, postMessage: (reply: (typeof replies)[number]) => replies.push(reply) };
    (globalThis as { self?: unknown }).self = scope;
    await import("../../lib/spreadsheet/write.worker");
    // Two writes interleaved: the parts of one never join the other.
    const first = [...writeMessages(1, sheets)];
    const second = [...writeMessages(2, [{ name: "둘째", rows: sheets[0].rows.slice(0, ROWS_PER_PART + 1) }])];
    for (let i = 0; i < Math.max(first.length, second.length); i++) {
      if (first[i]) scope.onmessage?.({ data: structuredClone(first[i]) });
      if (second[i]) scope.onmessage?.({ data: structuredClone(second[i]) });
    }
    assert.deepEqual(replies.map((r) => [r.id, r.error]), [[2, null], [1, null]]);
    const read = (bytes: ArrayBuffer | null) => {
      const book = XLSX.read(new Uint8Array(bytes!), { type: "array" });
      return book.SheetNames.map((name) => [name, XLSX.utils.sheet_to_json(book.Sheets[name], { header: 1, raw: true, defval: "" })]);
    };
    const whole = writeWorkbook(XLSX, sheets);
    assert.deepEqual(read(replies[1].bytes), read(whole));
    assert.deepEqual(read(replies[0].bytes)[0][1], read(writeWorkbook(XLSX, [{ name: "둘째", rows: sheets[0].rows.slice(0, ROWS_PER_PART + 1) }]))[0][1]);
    delete (globalThis as { self?: unknown }).self;
  });
});
