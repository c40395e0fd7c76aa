// The asset generator: which script texts a page's hashes cover, and what
// it writes for the build (keys, shared contents, blob, generated sources).
import assert from "node:assert/strict";
import { webcrypto } from "node:crypto";
import * as fs from "node:fs";
import * as os from "node:os";
import * as path from "node:path";
import { describe, test } from "node:test";
import { fileURLToPath } from "node:url";
import * as zlib from "node:zlib";

import { extractInlineScripts, generate, scriptHash } from "../../../tools/gen-assets.mjs";

const REPO = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");
const FIXTURE = path.join(REPO, "tests/fixtures/web-out");

async function independentHash(text: string): Promise<string> {
  const digest = await webcrypto.subtle.digest("SHA-256", new TextEncoder().encode(text));
  return `'sha256-${Buffer.from(digest).toString("base64")}'`;
}

function tmpDir(): string {
  return fs.mkdtempSync(path.join(os.tmpdir(), "gen-assets-"));
}

describe("inline script extraction", () => {
  test("the fixture home page yields exactly its inline scripts, in document order", () => {
    const html = fs.readFileSync(path.join(FIXTURE, "index.html"), "utf8");
    assert.deepEqual(extractInlineScripts(html), [
      'window.__first = "a > b";',
      '{"k":"</scrip","v":1}',
      "window.__upper = 1;",
      '\n  var s = "<!--<script>";\n  var t = "</script>";\n  var u = "-->";\n  window.__escaped = 3;\n',
      "",
    ]);
  });

  const cases: Array<[string, string, string[]]> = [
    ["src attribute excludes the element", '<script src="/a.js">ignored</script><script>x</script>', ["x"]],
    ["an attribute merely containing src does not", '<script data-src="a.js">y</script>', ["y"]],
    ["any type counts, JSON included", '<script type="application/ld+json">{"a":1}</script>', ['{"a":1}']],
    ["quoted > inside attributes", "<script data-a='1>2' data-b=\"<script>\">z</script>", ["z"]],
    ["unquoted attribute values", "<script async data-x=1>w</script>", ["w"]],
    ["tag names in any case", "<ScRiPt>q</sCrIpT>", ["q"]],
    ["end tag needs a delimiter", "<script>a</scripts>b</script\t>", ["a</scripts>b"]],
    ["self-closing syntax still opens the element", "<script/>v</script>", ["v"]],
    ["comments hide scripts", "<!-- <script>no</script> --><script>yes</script>", ["yes"]],
    ["abrupt comment <!--> closes at once", "<!--><script>yes</script>", ["yes"]],
    ["style, title, textarea, noscript are text", "<style><script>a</script></style><title><script>b</script></title><textarea><script>c</script></textarea><noscript><script>d</script></noscript>", []],
    ["doctype and processing instructions", "<!DOCTYPE html><?xml x?><script>p</script>", ["p"]],
    ["CRLF and CR become LF as the browser sees them", "<script>a\r\nb\rc</script>", ["a\nb\nc"]],
    ["NUL becomes U+FFFD", "<script>a\u0000b</script>", ["a\uFFFDb"]],
    ["unterminated script runs to the end", "<script>open", ["open"]],
    ["an end tag cut off by the end of the file is text", "<script>a</script", ["a</script"]],
    ["a start tag cut off by the end of the file is no element", "<p>x<script", []],
    ["escaped script: comment-wrapped nested script tag", "<script><!--<script></script>--></script><script>2</script>", ["<!--<script></script>-->", "2"]],
    ["end tag inside attribute of an end tag", '<script>a</script x=">">b<script>c</script>', ["a", "c"]],
  ];
  for (const [name, html, expected] of cases) {
    test(name, () => assert.deepEqual(extractInlineScripts(html), expected));
  }

  test("hash entries equal an independent SHA-256 of the UTF-8 text", async () => {
    for (const text of ['window.__rasu_fixture = "대시보드";', "", "self.__next_f.push([0])"]) {
      assert.equal(scriptHash(text), await independentHash(text));
      assert.equal(scriptHash(Buffer.from(text, "utf8")), await independentHash(text));
      assert.equal(scriptHash(text).length, 53);
    }
  });
});

interface CatalogJson {
  stats: { files: number; distinct: number };
  globalHashes: string[];
  entries: Array<{ key: string; offset: number; size: number; originalSize: number; pageHashes: string[] }>;
}

describe("generated catalogue", () => {
  test("fixture export: keys, shared contents, hashes, blob and sources", async () => {
    const out = tmpDir();
    try {
      generate({ root: FIXTURE, outDir: out, quality: 5 });
      const index = JSON.parse(fs.readFileSync(path.join(out, "catalog.json"), "utf8")) as CatalogJson;
      const byKey = new Map(index.entries.map((e) => [e.key, e]));

      const keys = [...byKey.keys()];
      for (const key of ["/index.html", "/dashboard.html", "/dashboard/people.txt", "/docs/index.html", "/교회/소개.html", "/app.wasm"]) {
        assert.ok(keys.includes(key), key);
      }
      assert.ok(keys.every((k) => k.startsWith("/") && !k.includes("\\")));

      // Identical files are stored once.
      const app = byKey.get("/_next/static/chunks/app.js")!;
      const copy = byKey.get("/_next/static/chunks/copy.js")!;
      assert.equal(app.offset, copy.offset);
      assert.equal(index.stats.distinct, index.stats.files - 1);

      // One global hash per script file (.js and .mjs), HTML pages have their own.
      const appBytes = fs.readFileSync(path.join(FIXTURE, "_next/static/chunks/app.js"));
      const mjsBytes = fs.readFileSync(path.join(FIXTURE, "_next/static/chunks/worker.mjs"));
      assert.deepEqual(index.globalHashes, [scriptHash(appBytes), scriptHash(appBytes), scriptHash(mjsBytes)]);
      assert.deepEqual(byKey.get("/dashboard.html")!.pageHashes, [
        await independentHash('window.__rasu_fixture = "대시보드";'),
      ]);
      assert.equal(byKey.get("/index.html")!.pageHashes.length, 5);
      assert.deepEqual(byKey.get("/docs/index.html")!.pageHashes, []);
      assert.deepEqual(byKey.get("/dashboard/people.txt")!.pageHashes, []);

      // Every entry decompresses from the blob to the file's bytes.
      const blob = fs.readFileSync(path.join(out, "rasu_assets.bin"));
      for (const e of index.entries) {
        const bytes = zlib.brotliDecompressSync(blob.subarray(e.offset, e.offset + e.size));
        assert.deepEqual(bytes, fs.readFileSync(path.join(FIXTURE, e.key)), e.key);
        assert.equal(e.originalSize, bytes.length);
      }

      const asm = fs.readFileSync(path.join(out, "rasu_assets_blob.S"), "utf8");
      assert.match(asm, new RegExp(`\\.incbin "${path.join(out, "rasu_assets.bin").replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}"`));
      const cpp = fs.readFileSync(path.join(out, "embedded_catalog.cpp"), "utf8");
      assert.match(cpp, /const AssetCatalog& EmbeddedCatalog\(\)/);
      assert.doesNotMatch(cpp, /0x[0-9a-f]{2},\s*0x[0-9a-f]{2},\s*0x/i, "no byte array in the C++ source");
      // The Korean key is written as UTF-8 octal escapes.
      assert.ok(cpp.includes('"/\\352\\265\\220\\355\\232\\214/'));
    } finally {
      fs.rmSync(out, { recursive: true, force: true });
    }
  });

  test("extra folders land under their prefix; clashing keys are refused", () => {
    const out = tmpDir();
    const extra = tmpDir();
    try {
      fs.mkdirSync(path.join(extra, "proofreading"));
      fs.writeFileSync(path.join(extra, "proofreading", "worker.js"), "self.onmessage = null;\n");
      const catalog = generate({ root: FIXTURE, outDir: out, quality: 1, extras: [{ dir: extra, prefix: "/integrations" }] });
      const keys = catalog.entries.map((e: { key: string }) => e.key);
      assert.ok(keys.includes("/integrations/proofreading/worker.js"));
      assert.ok(catalog.globalHashes.includes(scriptHash("self.onmessage = null;\n")));

      fs.writeFileSync(path.join(extra, "index.html"), "<p>clash</p>");
      assert.throws(
        () => generate({ root: FIXTURE, outDir: out, quality: 1, extras: [{ dir: extra, prefix: "/" }] }),
        /two files for the key \/index\.html/,
      );
    } finally {
      fs.rmSync(out, { recursive: true, force: true });
      fs.rmSync(extra, { recursive: true, force: true });
    }
  });

  test("a missing export or a missing home page says to build the front end", () => {
    const out = tmpDir();
    const empty = tmpDir();
    try {
      assert.throws(() => generate({ root: path.join(empty, "nope"), outDir: out }), /npm run build/);
      fs.writeFileSync(path.join(empty, "a.txt"), "a");
      assert.throws(() => generate({ root: empty, outDir: out }), /no index\.html.*npm run build/);
    } finally {
      fs.rmSync(out, { recursive: true, force: true });
      fs.rmSync(empty, { recursive: true, force: true });
    }
  });
});
