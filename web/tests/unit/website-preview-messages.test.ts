// The preview's side of the builder's messages: only its own origin counts,
// a draft replaces the sections, a selection is numbered so that selecting
// the same section again is seen, anything else is ignored.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { currentBuilderMessages, receiveBuilderMessage } from "../../components/website/preview/builder-messages";

const OWN = "rasu://localhost";
const draft = [{ id: "a", website_id: "w", type: "hero", sort_order: 0, content: { title: "t" }, settings: {} }];

describe("builder messages in the preview", () => {
  test("messages from another origin and foreign messages change nothing", () => {
    const before = currentBuilderMessages();
    const refused: Array<[string, unknown]> = [
      ["https://evil.example", { type: "UPDATE_PREVIEW", sections: draft }],
      ["null", { type: "SELECT_SECTION", id: "a" }],
      ["rasu://localhost.evil", { type: "UPDATE_PREVIEW", sections: draft }],
      [OWN, { type: "OTHER" }],
      [OWN, "UPDATE_PREVIEW"],
      [OWN, null],
      [OWN, { type: "UPDATE_PREVIEW", sections: "x" }],
    ];
    for (const [origin, data] of refused) assert.equal(receiveBuilderMessage(origin, OWN, data), false, JSON.stringify([origin, data]));
    assert.equal(currentBuilderMessages(), before);
    assert.equal(before.sections, null);
  });

  test("a draft of the own origin replaces the sections; entries without id or type are left out", () => {
    const sent = [...draft, null, { id: 1, type: "x" }, { id: "b", type: "features" }];
    assert.equal(receiveBuilderMessage(OWN, OWN, { type: "UPDATE_PREVIEW", sections: sent }), true);
    assert.deepEqual(currentBuilderMessages().sections?.map((s) => [s.id, s.type, s.content]), [
      ["a", "hero", { title: "t" }],
      ["b", "features", {}],
    ]);
    receiveBuilderMessage(OWN, OWN, { type: "UPDATE_PREVIEW", sections: [] });
    assert.deepEqual(currentBuilderMessages().sections, []);
  });

  test("each selection is numbered anew, the same id included; an empty id clears", () => {
    const seen: Array<[string | null, number]> = [];
    for (const id of ["a", "a", "", null]) {
      receiveBuilderMessage(OWN, OWN, { type: "SELECT_SECTION", id });
      const select = currentBuilderMessages().select!;
      seen.push([select.id, select.seq]);
    }
    assert.deepEqual(seen, [["a", 1], ["a", 2], [null, 3], [null, 4]]);
  });
});
