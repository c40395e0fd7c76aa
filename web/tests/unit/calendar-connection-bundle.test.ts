// The connector's bundle as the app embeds it
// (integrations/calendar-connector/dist/rasu-calendar.mcpb, built by
// tools/build-connector.mjs during set-up): a zip archive with the
// connector's modules at its root and the packages its lock file pins,
// none of them needing more than Node 18, and the same bytes in the app's
// asset catalogue.
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { existsSync, readFileSync } from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";
import { inflateRawSync } from "node:zlib";

import { BUNDLE_PATH, CONNECTOR_DIR, MEMBERS, bundleProblem } from "../../../tools/build-connector.mjs";

const REPO = path.resolve(CONNECTOR_DIR, "..", "..");

/** The members of a zip archive (read from its central directory), each with a reader of its bytes. */
function zipMembers(zip: Buffer): Map<string, () => Buffer> {
  let end = zip.length - 22;
  while (end >= 0 && zip.readUInt32LE(end) !== 0x06054b50) end -= 1;
  assert.ok(end >= 0, "the archive has an end of central directory record");
  const count = zip.readUInt16LE(end + 10);
  let at = zip.readUInt32LE(end + 16);
  const members = new Map<string, () => Buffer>();
  for (let i = 0; i < count; i += 1) {
    assert.equal(zip.readUInt32LE(at), 0x02014b50, "central directory entry");
    const method = zip.readUInt16LE(at + 10);
    const size = zip.readUInt32LE(at + 20);
    const nameLength = zip.readUInt16LE(at + 28);
    const extraLength = zip.readUInt16LE(at + 30);
    const commentLength = zip.readUInt16LE(at + 32);
    const local = zip.readUInt32LE(at + 42);
    const name = zip.toString("utf8", at + 46, at + 46 + nameLength);
    members.set(name, () => {
      const dataAt = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
      const data = zip.subarray(dataAt, dataAt + size);
      return method === 8 ? inflateRawSync(data) : Buffer.from(data);
    });
    at += 46 + nameLength + extraLength + commentLength;
  }
  return members;
}

/** The lowest Node.js major version an `engines.node` range admits, when it says one. */
function lowestNodeMajor(range: string): number | null {
  const m = /^\s*(?:>=|\^|~)?\s*v?(\d+)/.exec(range);
  return m ? Number(m[1]) : null;
}

describe("the bundle check", () => {
  test("accepts a zip archive and refuses anything else before it is embedded", () => {
    const cases: [number[], boolean][] = [
      [[0x50, 0x4b, 0x03, 0x04], true],
      [[0x50, 0x4b, 0x05, 0x06, 0, 0], true],
      [[0x50, 0x4b, 0x03], false],
      [[0x3c, 0x21, 0x44, 0x4f], false], // an HTML page in its place
      [[], false],
    ];
    for (const [bytes, ok] of cases) assert.equal(bundleProblem(Buffer.from(bytes)) === null, ok, JSON.stringify(bytes));
  });

  test("reads Node's ranges as the lowest major version they admit", () => {
    const cases: [string, number | null][] = [
      [">=18", 18],
      [">= 18.0.0", 18],
      ["^20.9", 20],
      [">=18.14.1", 18],
      ["*", null],
    ];
    for (const [range, major] of cases) assert.equal(lowestNodeMajor(range), major, range);
  });
});

describe("the built bundle", () => {
  const built = existsSync(BUNDLE_PATH);
  const zip = built ? readFileSync(BUNDLE_PATH) : Buffer.alloc(0);

  test("exists (set-up builds it: node tools/build-connector.mjs)", () => {
    assert.ok(built, `${BUNDLE_PATH} is missing`);
  });

  test("is a zip archive with the connector's files at its root", { skip: !built }, () => {
    assert.equal(bundleProblem(zip), null);
    assert.equal(zip.subarray(0, 2).toString("latin1"), "PK");
    const members = zipMembers(zip);
    const root = [...members.keys()].filter((n) => !n.includes("/")).sort();
    assert.deepEqual(root, [...MEMBERS].sort());
    const folders = new Set([...members.keys()].filter((n) => n.includes("/")).map((n) => n.split("/")[0]));
    assert.deepEqual([...folders], ["node_modules"]);
    for (const name of MEMBERS) {
      assert.ok(members.get(name)!().equals(readFileSync(path.join(CONNECTOR_DIR, name))), `${name} is the source file`);
    }
  });

  test("carries the SDK and zod as pinned, and nothing that needs more than Node 18", { skip: !built }, () => {
    const members = zipMembers(zip);
    const pkg = (name: string) => JSON.parse(members.get(name)!().toString("utf8"));
    assert.equal(pkg("node_modules/@modelcontextprotocol/sdk/package.json").version, "1.30.1");
    assert.equal(pkg("node_modules/zod/package.json").version, "4.6.5");
    const tooNew: string[] = [];
    for (const name of members.keys()) {
      if (!/^node_modules\/(?:@[^/]+\/)?[^/]+(?:\/node_modules\/(?:@[^/]+\/)?[^/]+)*\/package\.json$/.test(name)) continue;
      const range = pkg(name).engines?.node;
      const major = typeof range === "string" ? lowestNodeMajor(range) : null;
      if (major !== null && major > 18) tooNew.push(`${name}: ${range}`);
    }
    assert.deepEqual(tooNew, []);
  });

  test("is embedded byte for byte as /integrations/rasu-calendar.mcpb", { skip: !built }, (t) => {
    const catalog = path.join(REPO, "build", "generated", "assets", "catalog.json");
    if (!existsSync(catalog)) {
      t.skip("the app's asset catalogue is not built");
      return;
    }
    const entries: { key: string; sha256: string }[] = JSON.parse(readFileSync(catalog, "utf8")).entries;
    const entry = entries.find((e) => e.key === "/integrations/rasu-calendar.mcpb");
    assert.ok(entry, "the catalogue has the bundle");
    assert.equal(entry.sha256, createHash("sha256").update(zip).digest("hex"));
  });
});
