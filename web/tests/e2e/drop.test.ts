// Files dropped onto the records page. A file dropped from the desktop (a
// real X drag-and-drop into the window, as a file manager makes it) is
// copied by the native side from its path: the page neither reads its
// bytes nor sends them. A dropped File the window knows nothing of (made in
// the page here, as one dragged from a browser would be) is sent by the
// page through the upload route, as before.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { createHash, randomBytes } from "node:crypto";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { appPid, openUncovered, repoRoot, startApp, waitForGone, type Browser, type RunningApp } from "./support/app";

const MiB = 1024 * 1024;
const PAGE = "[data-records-page]";
const dropTool = join(repoRoot, "build", "tests", "drop_files");

interface Traffic {
  uploads: number;
  reads: number;
}

/** Counts the page's requests to the upload route and its reads of file contents. */
async function watchTraffic(browser: Browser): Promise<void> {
  await browser.execute(() => {
    const w = window as unknown as { __traffic: Traffic; __stopTraffic: () => void };
    const traffic = { uploads: 0, reads: 0 };
    const origFetch = window.fetch;
    const origBuffer = Blob.prototype.arrayBuffer;
    const origSlice = Blob.prototype.slice;
    window.fetch = function (input: RequestInfo | URL, init?: RequestInit) {
      if (String(input instanceof Request ? input.url : input).includes("/.rasu/upload")) traffic.uploads++;
      return origFetch.call(window, input, init);
    };
    Blob.prototype.arrayBuffer = function (this: Blob) {
      traffic.reads++;
      return origBuffer.call(this);
    };
    Blob.prototype.slice = function (this: Blob, ...args: Parameters<Blob["slice"]>) {
      traffic.reads++;
      return origSlice.apply(this, args);
    };
    w.__traffic = traffic;
    w.__stopTraffic = () => {
      window.fetch = origFetch;
      Blob.prototype.arrayBuffer = origBuffer;
      Blob.prototype.slice = origSlice;
    };
  });
}

async function stopTraffic(browser: Browser): Promise<Traffic> {
  return browser.execute(() => {
    const w = window as unknown as { __traffic: Traffic; __stopTraffic: () => void };
    w.__stopTraffic();
    return { ...w.__traffic };
  });
}

/** The centre of an element, in the window's coordinates. */
async function centreOf(browser: Browser, selector: string): Promise<{ x: number; y: number }> {
  return browser.execute((sel: string) => {
    const r = document.querySelector(sel)!.getBoundingClientRect();
    return { x: Math.round((r.left + r.width / 2) * devicePixelRatio), y: Math.round((r.top + r.height / 2) * devicePixelRatio) };
  }, selector);
}

async function submitAndWait(browser: Browser): Promise<void> {
  await browser.waitUntil(async () => (await browser.$$("[data-upload-files] li").length) === 1, {
    timeout: 20_000,
    timeoutMsg: "the dropped file was not listed in the upload dialog",
  });
  await browser.$("[data-upload-submit]").click();
  await waitForGone(browser, "[data-upload-dialog]", 120_000);
}

describe("files dropped onto the records page", () => {
  let app: RunningApp;
  let browser: Browser;
  let desk: string;

  before(async () => {
    app = await startApp();
    browser = app.browser;
    desk = join(app.home.root, "바탕화면");
    mkdirSync(desk, { recursive: true });
    await openUncovered(browser, "/dashboard/records", PAGE);
    await browser.$('[data-folder="회의록"]').waitForExist({ timeout: 30_000 });
  });
  after(async () => {
    await app?.close();
  });

  test("a file dropped from the desktop is copied natively, its bytes never in the page", async () => {
    const content = randomBytes(6 * MiB + 17);
    const file = join(desk, "당회 회의록 스캔.pdf");
    writeFileSync(file, content);

    await watchTraffic(browser);
    const at = await centreOf(browser, '[data-folder="회의록"]');
    const dropped = spawnSync(dropTool, [String(appPid(app.home)), String(at.x), String(at.y), file], {
      encoding: "utf8",
      timeout: 30_000,
    });
    assert.equal(dropped.status, 0, `drop_files: ${dropped.stdout}${dropped.stderr}`);
    await browser.$("[data-upload-dialog]").waitForExist({ timeout: 20_000 });
    assert.equal(await browser.$("#upload-category").getValue(), "회의록");
    await submitAndWait(browser);
    const traffic = await stopTraffic(browser);

    const stored = join(app.home.home, "라수", "회의록", "당회 회의록 스캔.pdf");
    assert.ok(readFileSync(stored).equals(content), "the stored file is the dropped one");
    assert.deepEqual(traffic, { uploads: 0, reads: 0 }, "the page neither sent nor read the file");
    // Its row carries the file's SHA-256, as the native copy answered it.
    const hash = await browser.executeAsync((done: (h: unknown) => void) => {
      const bridge = (window as unknown as { __RASU_INTERNALS__: { invoke: (c: string, a: unknown) => Promise<unknown> } })
        .__RASU_INTERNALS__;
      void bridge
        .invoke("plugin:sql|select", {
          db: "sqlite:rasu.db",
          query: "SELECT file_hash FROM local_documents WHERE title = ?",
          values: ["당회 회의록 스캔"],
        })
        .then(done, (e) => done(String(e)));
    });
    assert.deepEqual(hash, [{ file_hash: createHash("sha256").update(content).digest("hex") }]);
  });

  test("a dropped File the window knows nothing of is sent by the page", async () => {
    await watchTraffic(browser);
    // A drop as a browser would make it: a File built in the page, no path behind it.
    await browser.execute(() => {
      const bytes = new Uint8Array(3 * 1024 * 1024 + 5);
      for (let i = 0; i < bytes.length; i++) bytes[i] = (i * 31 + 7) & 255;
      const data = new DataTransfer();
      data.items.add(new File([bytes], "웹에서 받은 주보.pdf", { type: "application/pdf" }));
      const target = document.querySelector('[data-folder="회의록"]')!;
      for (const type of ["dragenter", "dragover", "drop"]) {
        target.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: data }));
      }
    });
    await browser.$("[data-upload-dialog]").waitForExist({ timeout: 20_000 });
    await submitAndWait(browser);
    const traffic = await stopTraffic(browser);

    const expected = Buffer.alloc(3 * MiB + 5);
    for (let i = 0; i < expected.length; i++) expected[i] = (i * 31 + 7) & 255;
    const stored = join(app.home.home, "라수", "회의록", "웹에서 받은 주보.pdf");
    assert.ok(readFileSync(stored).equals(expected), "the stored file is the page's File");
    assert.ok(traffic.uploads >= 4, `sent in pieces through the upload route (${traffic.uploads} requests)`);
  });
});
