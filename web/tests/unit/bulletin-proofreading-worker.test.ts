// The proofreading worker's own part, run in Node with its files served from
// a table: the speller loads from ko.aff/ko.dic beside it, "korrv" without
// korrv.json (or with a broken one) answers the data message while the
// other versions go on, a failed load is tried again with the next request,
// and a text over the limit is refused.
import assert from "node:assert/strict";
import * as fs from "node:fs";
import * as path from "node:path";
import { after, before, describe, test } from "node:test";

import { PROOF_WORKER_MESSAGES, type ProofResponse } from "../../lib/bulletin/proofreading-protocol";

const BASE = "rasu://localhost/integrations/proofreading/worker.js";
const dictionary = path.resolve(import.meta.dirname, "../../node_modules/dictionary-ko");
const served = new Map<string, Buffer | string>();

const scope = new EventTarget() as EventTarget & { location: { href: string }; postMessage: (r: ProofResponse) => void };
const answers: ProofResponse[] = [];
let realFetch: typeof fetch;

/** Posts a request and resolves with its last answer (a check may answer twice). */
async function ask(id: number, text: string, version: string): Promise<ProofResponse> {
  scope.dispatchEvent(Object.assign(new Event("message"), { data: { id, text, version, ignored: [] } }));
  for (let i = 0; i < 600; i++) {
    const last = answers.filter((a) => a.id === id).at(-1);
    if (last && !("pending" in last && last.pending)) return last;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`no answer to ${id}`);
}

describe("the proofreading worker", () => {
  before(async () => {
    served.set("ko.aff", fs.readFileSync(path.join(dictionary, "index.aff")));
    served.set("ko.dic", fs.readFileSync(path.join(dictionary, "index.dic")));
    scope.location = { href: BASE };
    scope.postMessage = (r) => answers.push(r);
    (globalThis as unknown as { self: unknown }).self = scope;
    realFetch = globalThis.fetch;
    globalThis.fetch = (async (input: URL | string) => {
      const name = new URL(String(input)).pathname.split("/").pop()!;
      const body = served.get(name);
      return body === undefined ? new Response("missing", { status: 404 }) : new Response(typeof body === "string" ? body : new Uint8Array(body));
    }) as typeof fetch;
    await import("../../../integrations/proofreading/worker");
  });
  after(() => {
    globalThis.fetch = realFetch;
    delete (globalThis as unknown as { self?: unknown }).self;
  });

  test("korrv without its data answers the data message; none checks on; the data is read once it is there", async () => {
    const missing = await ask(1, "몇일 뒤 요 3:16", "korrv");
    assert.deepEqual(missing, { id: 1, error: PROOF_WORKER_MESSAGES.dataUnreadable });
    assert.equal(PROOF_WORKER_MESSAGES.dataUnreadable, "검사 자료를 읽지 못했습니다.");

    const none = await ask(2, "몇일 뒤 요 3:16", "none");
    assert.ok(!("error" in none), JSON.stringify(none));
    assert.deepEqual(
      "issues" in none ? [none.issues.map((i) => i.before), none.references] : null,
      [["몇일"], 1],
    );

    served.set("korrv.json", "{not json");
    assert.deepEqual(await ask(3, "요 3:16", "korrv"), { id: 3, error: PROOF_WORKER_MESSAGES.dataUnreadable });

    served.set("korrv.json", JSON.stringify({ "43:3:16": "하나님이 세상을 이처럼 사랑하사" }));
    const found = await ask(4, "요 3:16 그리고 요 3:17", "korrv");
    assert.deepEqual("issues" in found ? found.issues.map((i) => [i.kind, i.before]) : found, [["reference", "요 3:17"]]);
  });

  test("a text over 200,000 characters is refused", async () => {
    assert.deepEqual(await ask(5, "가".repeat(200_001), "none"), { id: 5, error: PROOF_WORKER_MESSAGES.tooLong });
    assert.equal(PROOF_WORKER_MESSAGES.tooLong, "검사 가능한 분량은 20만 자까지입니다.");
  });
});
