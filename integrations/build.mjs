#!/usr/bin/env node
// Builds the two integration folders that the app serves under
// "/integrations/": the HWP studio ("rhwp/") and the proofreading worker
// with its data ("proofreading/"). Run by the front end's `npm run build`
// before `next build`, which copies web/public into the static export that
// is embedded in the executable. Nothing written here is committed.
//
//   node integrations/build.mjs [--out DIR]      (default web/public/integrations)
//
// The Bible text (korrv.json) is copied from ../shared/data/bible/ beside
// the repository (or $RASU_BIBLE_DIR) when it is there; without it the
// worker answers "검사 자료를 읽지 못했습니다." for 개역한글.
//
// Each folder gets a manifest.json with the SHA-256 of every other file.
import { createHash } from "node:crypto";
import * as fs from "node:fs";
import { createRequire } from "node:module";
import * as path from "node:path";
import { fileURLToPath } from "node:url";

const HERE = path.dirname(fileURLToPath(import.meta.url));
const REPO = path.resolve(HERE, "..");
const WEB = path.join(REPO, "web");
const MODULES = path.join(WEB, "node_modules");
const require = createRequire(path.join(WEB, "package.json"));
const esbuild = require("esbuild");

export const STUDIO_VERSION = "0.8.4-rasu.1";

function parseArgs(argv) {
  const opts = { out: path.join(WEB, "public", "integrations") };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === "--out") opts.out = path.resolve(argv[++i]);
    else throw new Error(`unknown argument ${argv[i]}`);
  }
  return opts;
}

function sha256(file) {
  return createHash("sha256").update(fs.readFileSync(file)).digest("hex");
}

function copy(from, to) {
  fs.mkdirSync(path.dirname(to), { recursive: true });
  fs.copyFileSync(from, to);
}

function packageVersion(name) {
  return JSON.parse(fs.readFileSync(path.join(MODULES, name, "package.json"), "utf8")).version;
}

// The registry's integrity of an installed package, as pinned in the lock.
function lockedIntegrity(name) {
  const lock = JSON.parse(fs.readFileSync(path.join(WEB, "package-lock.json"), "utf8"));
  return lock.packages?.[`node_modules/${name}`]?.integrity ?? null;
}

function listFiles(dir, skip) {
  const out = [];
  const walk = (d) => {
    for (const entry of fs.readdirSync(d, { withFileTypes: true }).sort((a, b) => (a.name < b.name ? -1 : 1))) {
      const full = path.join(d, entry.name);
      if (entry.isDirectory()) walk(full);
      else if (entry.isFile()) {
        const rel = path.relative(dir, full).split(path.sep).join("/");
        if (rel !== skip) out.push({ path: rel, sha256: sha256(full) });
      }
    }
  };
  walk(dir);
  return out;
}

function writeManifest(dir, fields) {
  const manifest = { ...fields, files: listFiles(dir, "manifest.json") };
  fs.writeFileSync(path.join(dir, "manifest.json"), JSON.stringify(manifest, null, 2) + "\n");
  return manifest;
}

function bibleDir() {
  return process.env.RASU_BIBLE_DIR || path.resolve(REPO, "..", "shared", "data", "bible");
}

const bundleDefaults = {
  bundle: true,
  platform: "browser",
  target: ["es2020", "safari15"],
  nodePaths: [MODULES],
  minify: true,
  legalComments: "eof",
  logLevel: "warning",
  absWorkingDir: REPO,
};

async function buildProofreading(out) {
  const dir = path.join(out, "proofreading");
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  await esbuild.build({
    ...bundleDefaults,
    entryPoints: [path.join(HERE, "proofreading", "worker.ts")],
    outfile: path.join(dir, "worker.js"),
    format: "iife",
    // The engine's CommonJS build: its ES module build calls a namespace
    // import as a function. Its Node branches are never taken in a worker.
    mainFields: ["main"],
    external: ["fs", "path", "crypto"],
  });
  copy(path.join(MODULES, "dictionary-ko", "index.aff"), path.join(dir, "ko.aff"));
  copy(path.join(MODULES, "dictionary-ko", "index.dic"), path.join(dir, "ko.dic"));
  copy(path.join(MODULES, "dictionary-ko", "license"), path.join(dir, "DICTIONARY-LICENSE.md"));
  copy(path.join(MODULES, "hunspell-asm", "LICENSE"), path.join(dir, "HUNSPELL-ASM-LICENSE"));
  copy(path.join(HERE, "proofreading", "licenses", "HUNSPELL-LICENSE"), path.join(dir, "HUNSPELL-LICENSE"));
  copy(path.join(HERE, "proofreading", "licenses", "LICENSE.GPL-3"), path.join(dir, "LICENSE.GPL-3"));
  copy(path.join(HERE, "proofreading", "NOTICE.txt"), path.join(dir, "NOTICE.txt"));

  const korrv = path.join(bibleDir(), "korrv.json");
  let bible;
  if (fs.existsSync(korrv)) {
    copy(korrv, path.join(dir, "korrv.json"));
    const verses = Object.keys(JSON.parse(fs.readFileSync(korrv, "utf8"))).length;
    bible = `Korean-Bible-1961-KRV (개역한글 1961), ${verses.toLocaleString("en-US")} verses (not KorRV Zefania 2022-09-19, which has 31,084)`;
  } else {
    console.warn(`integrations: ${korrv} not found; proofreading ships without the Bible text`);
    bible = "Korean-Bible-1961-KRV (개역한글 1961): not included in this build";
  }
  return writeManifest(dir, {
    dictionary: `hunspell-dict-ko 0.7.94 (npm dictionary-ko ${packageVersion("dictionary-ko")})`,
    engine: `hunspell-asm ${packageVersion("hunspell-asm")}`,
    bible,
  });
}

async function buildStudio(out) {
  const dir = path.join(out, "rhwp");
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  await esbuild.build({
    ...bundleDefaults,
    entryPoints: [path.join(HERE, "rhwp", "src", "main.ts")],
    outfile: path.join(dir, "studio.js"),
    format: "esm",
  });
  for (const name of ["index.html", "rasu-host.js", "studio.css"]) copy(path.join(HERE, "rhwp", name), path.join(dir, name));
  copy(path.join(MODULES, "@rhwp", "core", "rhwp_bg.wasm"), path.join(dir, "rhwp_bg.wasm"));
  copy(path.join(MODULES, "@rhwp", "core", "LICENSE"), path.join(dir, "LICENSE"));
  copy(path.join(HERE, "rhwp", "NOTICE.txt"), path.join(dir, "NOTICE.txt"));
  const version = packageVersion("@rhwp/core");
  return writeManifest(dir, {
    upstream: `npm:@rhwp/core@${version}`,
    // The npm package names no source commit; its registry integrity pins
    // the exact upstream artefact instead.
    commit: lockedIntegrity("@rhwp/core"),
    version: STUDIO_VERSION,
  });
}

export async function buildIntegrations({ out }) {
  const proofreading = await buildProofreading(out);
  const studio = await buildStudio(out);
  return { proofreading, studio };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const opts = parseArgs(process.argv.slice(2));
  const { proofreading, studio } = await buildIntegrations(opts);
  console.log(`integrations: ${studio.files.length} studio files, ${proofreading.files.length} proofreading files in ${opts.out}`);
}
