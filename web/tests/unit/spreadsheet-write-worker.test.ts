// Writing a workbook in the writing worker: a worker that ends without a
// word must not leave the export waiting for ever.
import assert from "node:assert/strict";
import { after, describe, it } from "node:test";

import { WRITE_TIMED_OUT, writeWorkbookOffPage } from "../../lib/spreadsheet/write-in-worker";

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
