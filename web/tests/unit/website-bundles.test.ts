// The preview's heavy libraries (the slider and the animation library) are
// loaded by /preview only: no dashboard route's page or payload names a
// script that holds them. Reads the static export (web/out), which the
// README's test command builds before the tests run.
import assert from "node:assert/strict";
import { existsSync, readdirSync, readFileSync, statSync } from "node:fs";
import { dirname, join } from "node:path";
import { describe, test } from "node:test";
import { fileURLToPath } from "node:url";

const out = join(dirname(fileURLToPath(import.meta.url)), "../../out");

// Texts only these libraries put into a script.
const MARKERS: Record<string, string> = { swiper: "swiper-slide", "framer-motion": "whileInView" };

function files(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const p = join(dir, name);
    return statSync(p).isDirectory() ? files(p) : [p];
  });
}

/** The scripts a page or payload names, as paths under out/. */
function scriptsOf(file: string): string[] {
  const text = readFileSync(file, "utf8");
  return [...new Set([...text.matchAll(/\/?_next\/static\/chunks\/[\w.~-]+\.js/g)].map((m) => m[0].replace(/^\//, "")))];
}

function librariesIn(scripts: string[]): Set<string> {
  const found = new Set<string>();
  for (const s of scripts) {
    const text = readFileSync(join(out, s), "utf8");
    for (const [lib, marker] of Object.entries(MARKERS)) if (text.includes(marker)) found.add(lib);
  }
  return found;
}

describe("route bundles", () => {
  test("the static export exists", () => assert.ok(existsSync(join(out, "preview.html")), "build the front end first (npm run build)"));

  test("dashboard routes load neither the slider nor the animation library", { skip: !existsSync(join(out, "dashboard")) }, () => {
    const pages = [join(out, "dashboard.html"), ...files(join(out, "dashboard"))].filter((f) => /\.(html|txt)$/.test(f));
    assert.ok(pages.length > 20);
    for (const page of pages) assert.deepEqual([...librariesIn(scriptsOf(page))], [], page);
  });

  test("/preview loads both", { skip: !existsSync(join(out, "preview.html")) }, () => {
    assert.deepEqual([...librariesIn(scriptsOf(join(out, "preview.html")))].sort(), ["framer-motion", "swiper"]);
  });
});
