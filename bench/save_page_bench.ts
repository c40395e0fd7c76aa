// A 100 MB document saved through the whole app path, against `cp` of the
// same file: the real app under Xvfb, timed in the page from the click on
// the submit button until the dialog has closed, two ways:
//  - the file given to the dialog's file input, as a File the window knows
//    nothing of (a drop from a browser takes this way): sent in pieces,
//    staged and hashed, saved, its row written;
//  - the file dropped from the desktop onto the records page's folder (a
//    real X drag-and-drop, build/tests/drop_files): the native side finds
//    the dropped path, copies and hashes it, the row is written.
// Not a test; prints timings.
//
//   cd web && xvfb-run -a -s "-screen 0 1600x1000x24" node --import tsx ../bench/save_page_bench.ts [megabytes] [runs]
import { spawnSync } from "node:child_process";
import { randomBytes } from "node:crypto";
import { mkdirSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";

import { appPid, openPage, repoRoot, startApp, type Browser } from "../web/tests/e2e/support/app";

const mib = Number(process.argv[2] ?? 100);
const runs = Number(process.argv[3] ?? 3);

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

/** Milliseconds from the click on the submit button until the upload dialog has closed. */
async function timeSubmit(browser: Browser): Promise<number> {
  await browser.waitUntil(async () => (await browser.$$("[data-upload-files] li").length) === 1, { timeout: 60_000 });
  await browser.execute(() => {
    const w = window as unknown as { __benchStart: number; __benchEnd: number };
    w.__benchEnd = 0;
    const seen = new MutationObserver(() => {
      if (!document.querySelector("[data-upload-dialog]") && w.__benchEnd === 0) {
        w.__benchEnd = performance.now();
        seen.disconnect();
      }
    });
    seen.observe(document.body, { subtree: true, childList: true });
    const submit = document.querySelector("[data-upload-submit]") as HTMLButtonElement;
    w.__benchStart = performance.now();
    submit.click();
  });
  await browser.waitUntil(
    () => browser.execute(() => (window as unknown as { __benchEnd: number }).__benchEnd > 0),
    { timeout: 300_000, interval: 50 },
  );
  return browser.execute(() => {
    const w = window as unknown as { __benchStart: number; __benchEnd: number };
    return w.__benchEnd - w.__benchStart;
  });
}

async function main(): Promise<void> {
  const app = await startApp();
  const { browser } = app;
  try {
    const source = join(app.home.root, "bench");
    mkdirSync(source, { recursive: true });
    const fixture = join(source, "scan.bin");
    const chunk = randomBytes(1024 * 1024);
    writeFileSync(fixture, Buffer.concat(Array.from({ length: mib }, () => chunk)));

    await openPage(browser, "/dashboard/records");
    await browser.$('[data-folder="회의록"]').waitForExist({ timeout: 60_000 });
    await browser.waitUntil(
      () => browser.execute(() => document.querySelector("[data-records-page]")?.closest("[inert]") === null),
      { timeout: 60_000 },
    );

    const page: number[] = [];
    const dropped: number[] = [];
    const cp: number[] = [];
    for (let run = 0; run < runs; run++) {
      const copy = join(source, `copy-${run}.bin`);
      const start = process.hrtime.bigint();
      const done = spawnSync("cp", [fixture, copy]);
      if (done.status !== 0) throw new Error("cp failed");
      cp.push(Number(process.hrtime.bigint() - start) / 1e6);
      rmSync(copy);

      await browser.$("[data-open-upload]").click();
      await browser.$("[data-upload-dialog]").waitForExist();
      await browser.$("[data-upload-input]").addValue(fixture);
      page.push(await timeSubmit(browser));
      rmSync(join(app.home.home, "라수", "회의록"), { recursive: true, force: true });
    }
    // Dropped only after every run of the file input: once dropped, the
    // window knows the file, and the file input's File of it is copied
    // natively as well.
    for (let run = 0; run < runs; run++) {
      const at = await browser.execute(() => {
        const r = document.querySelector('[data-folder="회의록"]')!.getBoundingClientRect();
        return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };
      });
      const dropTool = join(repoRoot, "build", "tests", "drop_files");
      const drop = spawnSync(dropTool, [String(appPid(app.home)), String(at.x), String(at.y), fixture], { encoding: "utf8" });
      if (drop.status !== 0) throw new Error(`drop_files: ${drop.stdout}${drop.stderr}`);
      await browser.$("[data-upload-dialog]").waitForExist({ timeout: 60_000 });
      dropped.push(await timeSubmit(browser));
      rmSync(join(app.home.home, "라수", "회의록"), { recursive: true, force: true });
    }
    const c = median(cp);
    const p = median(page);
    const d = median(dropped);
    console.log(`document of ${mib} MiB, median of ${runs} runs`);
    console.log(`  cp of the same file              ${c.toFixed(1).padStart(8)} ms`);
    console.log(`  page to stored file and row      ${p.toFixed(1).padStart(8)} ms   ${(p / c).toFixed(2)}x cp`);
    console.log(`  dropped from the desktop         ${d.toFixed(1).padStart(8)} ms   ${(d / c).toFixed(2)}x cp`);
  } finally {
    await app.close();
  }
}

void main().catch((err) => {
  console.error(err);
  process.exit(1);
});
