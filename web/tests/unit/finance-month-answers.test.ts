import assert from "node:assert/strict";
import { describe, it } from "node:test";

import { MonthAnswers, neighbourMonths } from "../../lib/finance/month-answers";

type Answer = { data: string[] | null; error: string | null };
const ok = (month: string, n: number): Answer => ({ data: [`${month}#${n}`], error: null });
const kept = (a: Answer) => a.error === null;

/** A read that resolves only when told, counting how often the month was read. */
function reader() {
  const count = new Map<string, number>();
  const open: Array<() => void> = [];
  const read = (month: string, answer?: Answer) => () => {
    const n = (count.get(month) ?? 0) + 1;
    count.set(month, n);
    return new Promise<Answer>((resolve) => open.push(() => resolve(answer ?? ok(month, n))));
  };
  const settle = async () => {
    while (open.length) open.shift()!();
    await new Promise((r) => setImmediate(r));
  };
  return { count, read, settle };
}

describe("month answers", () => {
  it("serves a kept or running read without reading again", async () => {
    const answers = new MonthAnswers<Answer>();
    const r = reader();
    const first = answers.get("2026-04", r.read("2026-04"), kept);
    const again = answers.get("2026-04", r.read("2026-04"), kept);
    await r.settle();
    assert.equal(first, again);
    assert.deepEqual((await answers.get("2026-04", r.read("2026-04"), kept)).data, ["2026-04#1"]);
    assert.equal(r.count.get("2026-04"), 1);
  });

  it("never serves a month read before a write once dropped, even one still running", async () => {
    const answers = new MonthAnswers<Answer>();
    const r = reader();
    void answers.get("2026-03", r.read("2026-03"), kept);
    void answers.get("2026-04", r.read("2026-04"), kept);
    await r.settle();
    const running = answers.get("2026-05", r.read("2026-05"), kept);
    answers.drop();
    await r.settle();
    await running;
    for (const month of ["2026-03", "2026-04", "2026-05"]) {
      assert.equal(answers.has(month), false, month);
      const after = answers.get(month, r.read(month), kept);
      await r.settle();
      assert.deepEqual((await after).data, [`${month}#2`], month);
    }
  });

  it("keeps no failure, and a failed read forgets only itself", async () => {
    const answers = new MonthAnswers<Answer>();
    const r = reader();
    void answers.get("2026-04", r.read("2026-04", { data: null, error: "busy" }), kept);
    const rejected = answers.get("2026-05", () => Promise.reject(new Error("gone")), kept);
    await assert.rejects(rejected);
    await r.settle();
    assert.equal(answers.has("2026-04"), false);
    assert.equal(answers.has("2026-05"), false);
  });

  it("retains only the months asked for", async () => {
    const answers = new MonthAnswers<Answer>();
    const r = reader();
    for (const m of ["2026-02", "2026-03", "2026-04", "2026-05"]) void answers.get(m, r.read(m), kept);
    await r.settle();
    answers.retain(["2026-03", "2026-04"]);
    assert.deepEqual(
      ["2026-02", "2026-03", "2026-04", "2026-05"].map((m) => answers.has(m)),
      [false, true, true, false],
    );
  });

  it("names the neighbouring months across year ends", () => {
    const cases: Array<[string, [string, string]]> = [
      ["2026-05", ["2026-04", "2026-06"]],
      ["2026-01", ["2025-12", "2026-02"]],
      ["2026-12", ["2026-11", "2027-01"]],
    ];
    for (const [month, want] of cases) assert.deepEqual(neighbourMonths(month), want, month);
  });
});
