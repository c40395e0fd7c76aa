// The product pages in the real window: moving between the five pages
// through the bar, from the click until the new page's heading is in the
// document and the next frame is painted (the hero then fades in over its
// own 0.55 s, which is design, not waiting), the first visit of each page
// apart from the later ones; and a page opened by address, to its first
// contentful paint. Then, from the export (web/out), the dashboard's
// first-load scripts: their bytes, and that none of them carries the
// product pages' motion library. Not a test.
//
//   cd web && xvfb-run -a -s "-screen 0 1600x1000x24" node --import tsx ../bench/marketing-pages.ts [rounds]
import { readFileSync } from "node:fs";
import { loadavg } from "node:os";
import { join } from "node:path";
import { gzipSync } from "node:zlib";

import { openPage, repoRoot, startApp } from "../web/tests/e2e/support/app";
import { stats, timed } from "./timing";

const rounds = Number(process.argv[2] ?? 6);

const PAGES: Array<[path: string, heading: string]> = [
  ["/features", "교회 행정의 처음부터 끝까지"],
  ["/security", "라수의 첫 번째 설계 원칙입니다"],
  ["/about", "라수가 만들어진 이유"],
  ["/download", "라수 데스크톱 앱"],
  ["/", "행정은 라수가 함께합니다."],
];

const load = () => loadavg().map((l) => l.toFixed(1)).join(" ");

// ---------------------------------------------------------------------------
// Page to page, in the app.
async function pageToPage(): Promise<void> {
  const app = await startApp();
  const browser = app.browser;
  try {
    const firstVisits: number[] = [];
    const later: number[] = [];
    const byAddress: number[] = [];
    console.log(`load at start: ${load()}`);

    for (const [path] of PAGES) {
      await openPage(browser, path);
      await browser.waitUntil(() => browser.execute(() => document.readyState === "complete"));
      const fcp = await browser.execute(() => performance.getEntriesByName("first-contentful-paint")[0]?.startTime ?? -1);
      if (fcp >= 0) byAddress.push(fcp);
    }

    await openPage(browser, "/");
    await browser.waitUntil(() => browser.execute(() => document.readyState === "complete" && document.querySelector("main h1") !== null));
    await browser.pause(1000);
    for (let round = 0; round < rounds; round++) {
      for (const [path, heading] of PAGES) {
        // The brand link leads home; the others are the bar's links (the download button for "/download").
        const selector = path === "/" ? "header a[data-marketing-brand]" : `header nav a[href='${path}']`;
        const ms = await timed(
          browser,
          `document.querySelector(${JSON.stringify(selector)}).click();`,
          `location.pathname === ${JSON.stringify(path)} && (document.querySelector("main h1")?.textContent ?? "").includes(${JSON.stringify(heading)})`,
        );
        (round === 0 ? firstVisits : later).push(ms);
        await browser.pause(300);
      }
    }
    console.log(`page to page, first visit of each page: ${stats(firstVisits)}`);
    console.log(`page to page, later visits:              ${stats(later)}`);
    console.log(`by address, first contentful paint:      ${stats(byAddress)}`);
    console.log(`load at end: ${load()}`);
  } finally {
    await app.close();
  }
}

// ---------------------------------------------------------------------------
// The dashboard's first-load scripts, from the export.
function dashboardScripts(): void {
  const out = join(repoRoot, "web", "out");
  const scriptsOf = (html: string) => Array.from(readFileSync(join(out, html), "utf8").matchAll(/<script[^>]*\ssrc="([^"]+)"/g), (m) => m[1]);
  const dashboard = scriptsOf("dashboard.html");
  let raw = 0;
  let gz = 0;
  for (const src of dashboard) {
    const bytes = readFileSync(join(out, src));
    raw += bytes.length;
    gz += gzipSync(bytes).length;
  }
  console.log(`dashboard first-load scripts: ${dashboard.length} files, ${raw} bytes (${gz} gzip)`);

  // The motion library's code is recognised by names its bundle keeps as text.
  const MOTION_MARKS = ["staggerChildren", "whileInView", "AnimatePresence"];
  const marketing = new Set(["index.html", "features.html", "security.html", "download.html", "about.html"].flatMap(scriptsOf));
  const withMotion = (src: string) => {
    const text = readFileSync(join(out, src), "utf8");
    return MOTION_MARKS.some((mark) => text.includes(mark));
  };
  const dashboardMotion = dashboard.filter(withMotion);
  const marketingMotion = [...marketing].filter(withMotion);
  console.log(`motion library: in ${marketingMotion.length} first-load script(s) of the product pages, in ${dashboardMotion.length} of the dashboard's${dashboardMotion.length ? ": " + dashboardMotion.join(", ") : ""}`);
  if (marketingMotion.length === 0) console.log("(the marks were not found in the product pages' scripts either: check MOTION_MARKS)");
}

async function main(): Promise<void> {
  await pageToPage();
  dashboardScripts();
}

void main().catch((err) => {
  console.error(err);
  process.exitCode = 1;
});
