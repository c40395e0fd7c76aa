// The benchmarks' marks in a page that lives for the whole session: a mark
// set again replaces the earlier one of its name, so visits do not pile up
// entries in the timeline, and marks of other names stay.
import assert from "node:assert/strict";
import { afterEach, test } from "node:test";

import { markLatest } from "@/lib/timing-marks";

afterEach(() => performance.clearMarks());

test("a mark set on every visit keeps only its newest entry, beside the other names' marks", () => {
  performance.mark("other:kept");
  let lastVisit = 0;
  for (let visit = 0; visit < 500; visit++) {
    lastVisit = performance.now();
    markLatest("people:load-start");
    markLatest("people:load-end");
  }
  const starts = performance.getEntriesByName("people:load-start");
  assert.equal(starts.length, 1);
  assert.ok(starts[0].startTime >= lastVisit, "the newest mark stays, not the first");
  assert.equal(performance.getEntriesByName("people:load-end").length, 1);
  assert.equal(performance.getEntriesByName("other:kept").length, 1);
  assert.equal(performance.getEntriesByType("mark").length, 3);
});
