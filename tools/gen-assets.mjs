#!/usr/bin/env node
// Turns the front end's static export (web/out) into the asset catalogue
// that is linked into the app:
//
//   rasu_assets.bin        every distinct file content, brotli-compressed,
//                          concatenated (identical contents stored once)
//   rasu_assets_blob.S     pulls the blob into an object file with .incbin
//   embedded_catalog.cpp   defines rasu::EmbeddedCatalog() over the blob:
//                          keys, offsets, sizes, each file's SHA-256 (hex)
//                          and the script hashes
//   catalog.json           the same index as data, for people and tests
//
// Keys are the file paths below the folder ("/dashboard.html"). Script
// hashes are written as they go into a policy: "'sha256-" + base64 + "'".
// Every .js/.mjs file contributes a global hash of its bytes; every .html
// file gets the hashes of its inline scripts (script elements without a src
// attribute), in document order.
//
// Usage:
//   node tools/gen-assets.mjs [--in web/out] [--out DIR]
//        [--extra SRC_DIR=/integrations/name]... [--cache DIR] [--quality N]
//
// --extra copies another folder into the catalogue below the given key
// prefix (integration packages). No dependencies beyond Node itself.

import { createHash } from "node:crypto";
import * as fs from "node:fs";
import * as path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import * as zlib from "node:zlib";

const HERE = path.dirname(fileURLToPath(import.meta.url));
const REPO = path.resolve(HERE, "..");

// ---------------------------------------------------------------------------
// Script hashes

/** Policy source for the SHA-256 of the bytes or of the UTF-8 text. */
export function scriptHash(content) {
  const bytes = typeof content === "string" ? Buffer.from(content, "utf8") : content;
  return "'sha256-" + createHash("sha256").update(bytes).digest("base64") + "'";
}

const RAW_TEXT = new Set(["style", "xmp", "iframe", "noembed", "noframes", "noscript"]);
const RCDATA = new Set(["title", "textarea"]);
const isAlpha = (c) => (c >= "a" && c <= "z") || (c >= "A" && c <= "Z");
const isSpace = (c) => c === " " || c === "\t" || c === "\n" || c === "\f" || c === "\r";

// True when html[i..] is "</" + name (any case) followed by white space, "/"
// or ">": an end tag that closes a raw-text element of that name. (At the
// end of the file the letters are plain text.)
function isEndTagAt(html, i, name) {
  if (html[i] !== "<" || html[i + 1] !== "/") return false;
  if (html.slice(i + 2, i + 2 + name.length).toLowerCase() !== name) return false;
  const c = html[i + 2 + name.length];
  return c !== undefined && (isSpace(c) || c === "/" || c === ">");
}

function findRawTextEnd(html, from, name) {
  let i = from;
  for (;;) {
    i = html.indexOf("</", i);
    if (i < 0) return html.length;
    if (isEndTagAt(html, i, name)) return i;
    i += 2;
  }
}

// Reads ASCII letters at i. Returns whether they spell "script" followed
// by white space, "/" or ">", and the index after the letters.
function scriptWordAt(html, i) {
  let j = i;
  while (j < html.length && isAlpha(html[j])) j++;
  const after = html[j];
  const delimited = after !== undefined && (isSpace(after) || after === "/" || after === ">");
  return [delimited && html.slice(i, j).toLowerCase() === "script", j];
}

// End of a script element's text: the index of the "<" of the end tag that
// closes it. Follows the HTML tokenizer's script data states, so that
// "<!--" ... "<script>" ... "</script>" ... "-->" inside a script does not
// end it early: after "<!--" the text is "escaped"; a "<script" there makes
// it "double escaped", where "</script" only goes back to escaped; "-->"
// returns to plain script data.
function findScriptEnd(html, from) {
  const n = html.length;
  let escaped = false;
  let double = false;
  let dashes = 0;
  let i = from;
  while (i < n) {
    const c = html[i];
    if (!escaped) {
      if (c === "<") {
        if (isEndTagAt(html, i, "script")) return i;
        if (html.startsWith("<!--", i)) {
          escaped = true;
          dashes = 2;
          i += 4;
          continue;
        }
      }
      i++;
      continue;
    }
    if (c === "-") {
      dashes++;
      i++;
      continue;
    }
    if (c === ">" && dashes >= 2) {
      escaped = double = false;
      dashes = 0;
      i++;
      continue;
    }
    dashes = 0;
    if (c === "<") {
      if (!double && isEndTagAt(html, i, "script")) return i;
      const word = double ? (html[i + 1] === "/" ? i + 2 : -1) : i + 1;
      if (word > 0 && isAlpha(html[word] ?? "")) {
        const [isScript, j] = scriptWordAt(html, word);
        if (isScript) double = !double;
        i = j;
        continue;
      }
    }
    i++;
  }
  return n;
}

// Parses the start tag whose "<" is at i (a letter follows). Returns the tag
// name, its attribute names (lower case) and the index after its ">".
function readStartTag(html, i) {
  const n = html.length;
  let j = i + 1;
  while (j < n && !isSpace(html[j]) && html[j] !== "/" && html[j] !== ">") j++;
  const name = html.slice(i + 1, j).toLowerCase();
  const attrs = new Set();
  for (;;) {
    while (j < n && (isSpace(html[j]) || html[j] === "/")) j++;
    if (j >= n) return { name, attrs, end: n, closed: false };
    if (html[j] === ">") return { name, attrs, end: j + 1, closed: true };
    // Attribute name; a leading "=" belongs to the name.
    const start = j;
    j++;
    while (j < n && !isSpace(html[j]) && html[j] !== "/" && html[j] !== ">" && html[j] !== "=") j++;
    attrs.add(html.slice(start, j).toLowerCase());
    let k = j;
    while (k < n && isSpace(html[k])) k++;
    if (html[k] !== "=") continue;
    k++;
    while (k < n && isSpace(html[k])) k++;
    const q = html[k];
    if (q === '"' || q === "'") {
      const close = html.indexOf(q, k + 1);
      j = close < 0 ? n : close + 1;
    } else {
      j = k;
      while (j < n && !isSpace(html[j]) && html[j] !== ">") j++;
    }
  }
}

// Skips a tag-like construct that is not a start tag (end tag, "<!...>",
// "<?...>") whose "<" is at i; returns the index after it.
function skipMarkup(html, i) {
  if (html.startsWith("<!--", i)) {
    if (html.startsWith("<!-->", i)) return i + 5;
    if (html.startsWith("<!--->", i)) return i + 6;
    let j = i + 4;
    for (;;) {
      const a = html.indexOf("--", j);
      if (a < 0) return html.length;
      if (html[a + 2] === ">") return a + 3;
      if (html[a + 2] === "!" && html[a + 3] === ">") return a + 4;
      j = a + 1;
    }
  }
  if (html[i + 1] === "/" && isAlpha(html[i + 2] ?? "")) {
    // End tag: quoted attribute values may hide a ">".
    return readStartTag(html, i + 1).end;
  }
  const close = html.indexOf(">", i + 1);
  return close < 0 ? html.length : close + 1;
}

/**
 * Texts of the page's inline scripts (script elements without a src
 * attribute, whatever their type), in document order, as the browser sees
 * them: line breaks normalised to "\n" and NUL turned into U+FFFD. Comments,
 * raw-text elements (style, noscript, ...) and attribute values are skipped,
 * so a "<script>" written inside them does not count.
 */
export function extractInlineScripts(source) {
  const html = source.replace(/\r\n?/g, "\n");
  const scripts = [];
  const n = html.length;
  let i = 0;
  while (i < n) {
    i = html.indexOf("<", i);
    if (i < 0) break;
    const next = html[i + 1] ?? "";
    if (!isAlpha(next)) {
      i = next === "!" || next === "/" || next === "?" ? skipMarkup(html, i) : i + 1;
      continue;
    }
    const tag = readStartTag(html, i);
    if (!tag.closed) break; // the file ends inside the tag: no element
    i = tag.end;
    if (tag.name === "script") {
      const end = findScriptEnd(html, i);
      if (!tag.attrs.has("src")) scripts.push(html.slice(i, end).replace(/\0/g, "\uFFFD"));
      i = end;
    } else if (tag.name === "plaintext") {
      break;
    } else if (RAW_TEXT.has(tag.name) || RCDATA.has(tag.name)) {
      i = findRawTextEnd(html, i, tag.name);
    }
  }
  return scripts;
}

/** Policy hashes of the page's inline scripts, in document order. */
export function inlineScriptHashes(htmlBytes) {
  const text = typeof htmlBytes === "string" ? htmlBytes : new TextDecoder("utf-8").decode(htmlBytes);
  return extractInlineScripts(text).map((s) => scriptHash(s));
}

// ---------------------------------------------------------------------------
// Collecting the files

function walk(dir, keyPrefix, out) {
  const names = fs.readdirSync(dir).sort();
  for (const name of names) {
    const full = path.join(dir, name);
    const st = fs.statSync(full);
    const key = keyPrefix + "/" + name;
    if (st.isDirectory()) walk(full, key, out);
    else if (st.isFile()) out.push({ key, file: full });
  }
}

function compareKeys(a, b) {
  return Buffer.compare(Buffer.from(a, "utf8"), Buffer.from(b, "utf8"));
}

/**
 * @typedef {{dir: string, prefix: string}} ExtraFolder
 *   A folder copied into the catalogue below `prefix` ("/integrations/rhwp").
 * @typedef {{root: string, extras?: ExtraFolder[], quality?: number, cacheDir?: string | null}} CatalogOptions
 */

/**
 * Files of the front-end folder and of the extra folders, keyed by path.
 * @param {string} root
 * @param {ExtraFolder[]} [extras]
 * @returns {{key: string, file: string}[]}
 */
export function collectFiles(root, extras = []) {
  if (!fs.existsSync(root) || !fs.statSync(root).isDirectory()) {
    throw new Error(`front-end folder ${root} does not exist: run \`npm run build\` in web/ first`);
  }
  const files = [];
  walk(root, "", files);
  for (const { dir, prefix } of extras) {
    if (!fs.existsSync(dir) || !fs.statSync(dir).isDirectory()) {
      throw new Error(`extra folder ${dir} does not exist`);
    }
    walk(dir, prefix.replace(/\/+$/, ""), files);
  }
  const seen = new Map();
  for (const f of files) {
    if (seen.has(f.key)) throw new Error(`two files for the key ${f.key}: ${seen.get(f.key)} and ${f.file}`);
    seen.set(f.key, f.file);
  }
  files.sort((a, b) => compareKeys(a.key, b.key));
  return files;
}

// ---------------------------------------------------------------------------
// Building the catalogue

const LARGE = 2 * 1024 * 1024;

// Compressing with quality 11 is slow, so compressed contents are kept in
// `cacheDir` under their digest and reused by the next run.
function compress(bytes, quality, cacheDir, digest, used) {
  const q = quality ?? (bytes.length > LARGE ? 9 : 11);
  let cached = null;
  if (cacheDir) {
    cached = path.join(cacheDir, `${digest}-q${q}.br`);
    used.add(path.basename(cached));
    if (fs.existsSync(cached)) return fs.readFileSync(cached);
  }
  const out = zlib.brotliCompressSync(bytes, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: q,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  });
  if (cached) {
    fs.mkdirSync(cacheDir, { recursive: true });
    const tmp = `${cached}.${process.pid}.tmp`;
    fs.writeFileSync(tmp, out);
    fs.renameSync(tmp, cached);
  }
  return out;
}

const isScript = (key) => /\.(m?js)$/i.test(key);
const isHtml = (key) => /\.html?$/i.test(key);

/**
 * Reads, hashes and compresses every file. Returns the catalogue in memory:
 * {entries: [{key, offset, size, originalSize, sha256, pageHashes}],
 *  globalHashes, blob: Buffer, stats}.
 * @param {CatalogOptions} options
 */
export function buildCatalog({ root, extras = [], quality, cacheDir }) {
  const files = collectFiles(root, extras);
  if (!files.some((f) => f.key === "/index.html")) {
    throw new Error(`${root} has no index.html: run \`npm run build\` in web/ first`);
  }
  const stored = new Map(); // sha256 hex -> {offset, size}
  const chunks = [];
  let blobSize = 0;
  let originalTotal = 0;
  const entries = [];
  const globalHashes = [];
  const used = new Set();
  for (const { key, file } of files) {
    const bytes = fs.readFileSync(file);
    originalTotal += bytes.length;
    const digest = createHash("sha256").update(bytes).digest("hex");
    let place = stored.get(digest);
    if (!place) {
      const packed = compress(bytes, quality, cacheDir, digest, used);
      place = { offset: blobSize, size: packed.length };
      stored.set(digest, place);
      chunks.push(packed);
      blobSize += packed.length;
    }
    if (isScript(key)) globalHashes.push(scriptHash(bytes));
    entries.push({
      key,
      offset: place.offset,
      size: place.size,
      originalSize: bytes.length,
      sha256: digest,
      pageHashes: isHtml(key) ? inlineScriptHashes(bytes) : [],
    });
  }
  if (cacheDir && fs.existsSync(cacheDir)) {
    // Drop what the current files no longer use.
    for (const name of fs.readdirSync(cacheDir)) {
      if (name.endsWith(".br") && !used.has(name)) fs.rmSync(path.join(cacheDir, name), { force: true });
    }
  }
  return {
    entries,
    globalHashes,
    blob: Buffer.concat(chunks, blobSize),
    stats: { files: entries.length, distinct: stored.size, originalBytes: originalTotal, storedBytes: blobSize },
  };
}

// ---------------------------------------------------------------------------
// Emitting the sources

// A C++ string literal of the UTF-8 bytes; octal escapes (at most three
// digits) cannot run into a following character.
function cppString(text) {
  let out = '"';
  for (const b of Buffer.from(text, "utf8")) {
    if (b === 0x22) out += '\\"';
    else if (b === 0x5c) out += "\\\\";
    else if (b === 0x3f) out += "\\?";
    else if (b >= 0x20 && b < 0x7f) out += String.fromCharCode(b);
    else out += "\\" + b.toString(8).padStart(3, "0");
  }
  return out + '"';
}

const BLOB_SYMBOL = "rasu_assets_blob";

export function emitAssembly(blobPath) {
  const quoted = blobPath.replace(/\\/g, "\\\\").replace(/"/g, '\\"');
  return `/* Generated by tools/gen-assets.mjs. Do not edit. */
  .section .rodata.rasu_assets,"a",@progbits
  .globl ${BLOB_SYMBOL}
  .type ${BLOB_SYMBOL}, @object
  .balign 16
${BLOB_SYMBOL}:
  .incbin "${quoted}"
  .globl ${BLOB_SYMBOL}_end
${BLOB_SYMBOL}_end:
  .byte 0
  .section .note.GNU-stack,"",@progbits
`;
}

export function emitCpp(catalog, source) {
  const hashPool = [];
  const lines = [];
  for (const e of catalog.entries) {
    const first = hashPool.length;
    hashPool.push(...e.pageHashes);
    lines.push(
      `    {${cppString(e.key)}, ${Buffer.byteLength(e.key, "utf8")}u, ${e.offset}u, ${e.size}u, ` +
        `${e.originalSize}u, ${first}u, ${e.pageHashes.length}u, ${cppString(e.sha256)}},`,
    );
  }
  const list = (items) => (items.length ? items.map((h) => `    ${cppString(h)},`).join("\n") : "    nullptr,");
  return `// Generated by tools/gen-assets.mjs from ${source.replace(/[^\x20-\x7e]/g, "?").replace(/\*\//g, "* /")}.
// Do not edit: rebuild the front end and the catalogue instead.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "assets/catalog.h"

extern "C" const std::uint8_t ${BLOB_SYMBOL}[];
extern "C" const std::uint8_t ${BLOB_SYMBOL}_end[];

namespace rasu {
namespace {

struct StoredFile {
  const char* key;
  std::size_t key_size;
  std::size_t offset;
  std::size_t size;
  std::size_t original_size;
  std::size_t first_page_hash;
  std::size_t page_hash_count;
  const char* sha256;
};

constexpr std::size_t kBlobSize = ${catalog.blob.length}u;
constexpr std::size_t kFileCount = ${catalog.entries.length}u;
constexpr std::size_t kGlobalHashCount = ${catalog.globalHashes.length}u;

const char* const kGlobalHashes[] = {
${list(catalog.globalHashes)}
};

const char* const kPageHashes[] = {
${list(hashPool)}
};

const StoredFile kFiles[] = {
${lines.length ? lines.join("\n") : "    {nullptr, 0u, 0u, 0u, 0u, 0u, 0u, nullptr},"}
};

AssetCatalog Build() {
  const std::size_t linked = static_cast<std::size_t>(${BLOB_SYMBOL}_end - ${BLOB_SYMBOL});
  if (linked != kBlobSize) {
    std::fprintf(stderr, "embedded asset blob has %zu bytes, expected %zu\\n", linked, kBlobSize);
    std::abort();
  }
  std::vector<AssetCatalog::Entry> entries;
  entries.reserve(kFileCount);
  for (std::size_t i = 0; i < kFileCount; ++i) {
    const StoredFile& f = kFiles[i];
    AssetCatalog::Entry e{std::string_view(f.key, f.key_size), ${BLOB_SYMBOL} + f.offset, f.size, {}, f.original_size, f.sha256};
    for (std::size_t h = 0; h < f.page_hash_count; ++h) e.page_hashes.emplace_back(kPageHashes[f.first_page_hash + h]);
    entries.push_back(std::move(e));
  }
  std::vector<std::string_view> globals;
  globals.reserve(kGlobalHashCount);
  for (std::size_t i = 0; i < kGlobalHashCount; ++i) globals.emplace_back(kGlobalHashes[i]);
  return AssetCatalog(std::move(entries), std::move(globals));
}

}  // namespace

const AssetCatalog& EmbeddedCatalog() {
  static const AssetCatalog catalog = Build();
  return catalog;
}

}  // namespace rasu
`;
}

function writeIfChanged(file, content) {
  if (fs.existsSync(file)) {
    const old = fs.readFileSync(file);
    if (Buffer.isBuffer(content) ? old.equals(content) : old.toString("utf8") === content) {
      // Same content: keep the file but mark it as brought up to date, so
      // the build does not run this step again.
      const now = new Date();
      fs.utimesSync(file, now, now);
      return;
    }
  }
  const tmp = `${file}.${process.pid}.tmp`;
  fs.writeFileSync(tmp, content);
  fs.renameSync(tmp, file);
}

/**
 * Builds the catalogue of `root` and writes the generated files into `outDir`.
 * @param {CatalogOptions & {outDir: string}} options
 */
export function generate({ root, outDir, extras = [], quality, cacheDir }) {
  const catalog = buildCatalog({ root, extras, quality, cacheDir });
  fs.mkdirSync(outDir, { recursive: true });
  const blobPath = path.resolve(outDir, "rasu_assets.bin");
  writeIfChanged(blobPath, catalog.blob);
  writeIfChanged(path.join(outDir, "rasu_assets_blob.S"), emitAssembly(blobPath));
  writeIfChanged(path.join(outDir, "embedded_catalog.cpp"), emitCpp(catalog, root));
  const index = {
    source: root,
    stats: catalog.stats,
    globalHashes: catalog.globalHashes,
    entries: catalog.entries,
  };
  writeIfChanged(path.join(outDir, "catalog.json"), JSON.stringify(index, null, 1) + "\n");
  return catalog;
}

// ---------------------------------------------------------------------------
// Command line

function parseArgs(argv) {
  const opts = { root: path.join(REPO, "web", "out"), outDir: null, extras: [], quality: undefined, cacheDir: null };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === "--in") opts.root = path.resolve(value());
    else if (a === "--out") opts.outDir = path.resolve(value());
    else if (a === "--cache") opts.cacheDir = path.resolve(value());
    else if (a === "--quality") {
      const q = Number(value());
      if (!Number.isInteger(q) || q < 0 || q > 11) throw new Error("--quality must be 0..11");
      opts.quality = q;
    } else if (a === "--extra") {
      const v = value();
      const eq = v.lastIndexOf("=");
      const prefix = eq > 0 ? v.slice(eq + 1) : "";
      if (eq <= 0 || !prefix.startsWith("/")) throw new Error(`--extra wants DIR=/prefix, got ${v}`);
      opts.extras.push({ dir: path.resolve(v.slice(0, eq)), prefix });
    } else if (a === "--help" || a === "-h") {
      opts.help = true;
    } else throw new Error(`unknown argument ${a}`);
  }
  if (!opts.outDir) opts.outDir = path.join(REPO, "build", "generated", "assets");
  if (!opts.cacheDir) opts.cacheDir = path.join(opts.outDir, "cache");
  return opts;
}

function main() {
  let opts;
  try {
    opts = parseArgs(process.argv.slice(2));
  } catch (err) {
    console.error(`gen-assets: ${err.message}`);
    process.exit(2);
  }
  if (opts.help) {
    console.log("usage: node tools/gen-assets.mjs [--in DIR] [--out DIR] [--extra DIR=/prefix]... [--cache DIR] [--quality N]");
    return;
  }
  try {
    const { stats } = generate(opts);
    console.log(
      `gen-assets: ${stats.files} files (${stats.distinct} distinct), ` +
        `${stats.originalBytes} bytes -> ${stats.storedBytes} stored, into ${opts.outDir}`,
    );
  } catch (err) {
    console.error(`gen-assets: ${err.message}`);
    process.exit(1);
  }
}

if (process.argv[1] && import.meta.url === pathToFileURL(path.resolve(process.argv[1])).href) main();
