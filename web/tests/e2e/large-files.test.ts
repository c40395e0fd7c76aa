// Large files in the real app: a 40 MB scan is uploaded through the dialog
// and checked against its hash while the page keeps answering (a timer
// probe on the page's thread never waits 100 ms longer than it does on the
// idle page, so a busy machine's own delays are not counted against the
// page), with progress shown; a 101 MB file is refused from its size
// without a byte being read.
import assert from "node:assert/strict";
import { createHash, randomBytes } from "node:crypto";
import { closeSync, existsSync, ftruncateSync, mkdirSync, openSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { openUncovered, startApp, waitForGone, type Browser, type RunningApp } from "./support/app";

const MiB = 1024 * 1024;
const PAGE = "[data-records-page]";
const MAX_GAP_MS = 100;

interface Probe {
  maxGap: number;
  ticks: number;
  progress: number[];
  reads: number;
}

/**
 * Starts a timer on the page's thread that records the longest wait
 * between its ticks, notes every progress value the dialog or the table
 * shows, and counts reads of file contents (Blob.arrayBuffer / slice / stream).
 */
async function startProbe(browser: Browser): Promise<void> {
  await browser.execute(() => {
    const w = window as unknown as { __probe: Probe & { stop: () => void } };
    const probe = { maxGap: 0, ticks: 0, progress: [] as number[], reads: 0, stop: () => {} };
    let last = performance.now();
    const timer = window.setInterval(() => {
      const now = performance.now();
      probe.maxGap = Math.max(probe.maxGap, now - last);
      probe.ticks++;
      last = now;
    }, 10);
    const seen = new MutationObserver(() => {
      for (const el of Array.from(document.querySelectorAll("[data-upload-progress],[data-check-progress]"))) {
        const v = Number(el.getAttribute("data-upload-progress") ?? el.getAttribute("data-check-progress"));
        if (probe.progress[probe.progress.length - 1] !== v) probe.progress.push(v);
      }
    });
    seen.observe(document.body, { subtree: true, childList: true, attributes: true });
    const origBuffer = Blob.prototype.arrayBuffer;
    const origSlice = Blob.prototype.slice;
    const origStream = Blob.prototype.stream;
    Blob.prototype.arrayBuffer = function (this: Blob) {
      probe.reads++;
      return origBuffer.call(this);
    };
    Blob.prototype.slice = function (this: Blob, ...args: Parameters<Blob["slice"]>) {
      probe.reads++;
      return origSlice.apply(this, args);
    };
    Blob.prototype.stream = function (this: Blob) {
      probe.reads++;
      return origStream.call(this);
    };
    probe.stop = () => {
      window.clearInterval(timer);
      seen.disconnect();
      Blob.prototype.arrayBuffer = origBuffer;
      Blob.prototype.slice = origSlice;
      Blob.prototype.stream = origStream;
    };
    w.__probe = probe;
  });
}

async function stopProbe(browser: Browser): Promise<Probe> {
  return browser.execute(() => {
    const p = (window as unknown as { __probe: Probe & { stop: () => void } }).__probe;
    p.stop();
    return { maxGap: p.maxGap, ticks: p.ticks, progress: p.progress, reads: p.reads };
  });
}

/** The longest wait of the timer probe on the idle page over two seconds. */
async function idleGap(browser: Browser): Promise<number> {
  await startProbe(browser);
  await new Promise((r) => setTimeout(r, 2000));
  return (await stopProbe(browser)).maxGap;
}

async function openDialogWith(browser: Browser, file: string): Promise<void> {
  await browser.$("[data-open-upload]").click();
  await browser.$("[data-upload-dialog]").waitForExist();
  await browser.execute(() => {
    const el = document.querySelector("#upload-category") as HTMLSelectElement;
    Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value")!.set!.call(el, "회의록");
    el.dispatchEvent(new Event("change", { bubbles: true }));
  });
  await browser.$("[data-upload-input]").addValue(file);
  await browser.waitUntil(async () => (await browser.$$("[data-upload-files] li").length) === 1);
}

describe("large files", () => {
  let app: RunningApp;
  let browser: Browser;
  let source: string;

  before(async () => {
    app = await startApp();
    browser = app.browser;
    source = join(app.home.root, "scans");
    mkdirSync(source, { recursive: true });
    await openUncovered(browser, "/dashboard/records", PAGE);
    await browser.$('[data-folder="회의록"]').waitForExist({ timeout: 30_000 });
    await browser.execute(() => {
      const w = window as unknown as { __notices: string[] };
      w.__notices = [];
      window.alert = (message?: unknown) => void w.__notices.push(String(message));
    });
  });
  after(async () => {
    await app?.close();
  });

  test("the upload route takes only well-formed POSTs", async () => {
    const answers = await browser.executeAsync((done: (a: string[]) => void) => {
      const ask = (url: string, init?: RequestInit) =>
        fetch(url, init).then(async (r) => `${r.status} ${await r.text()}`, (e) => `failed ${String(e)}`);
      void Promise.all([
        ask("/.rasu/upload?id=00000000000000000000000000000001&offset=0&total=1"),
        ask("/.rasu/upload?id=../../x&offset=0&total=1", { method: "POST", body: new Uint8Array([1]) }),
        ask("/.rasu/upload?id=00000000000000000000000000000001&offset=5&total=9", { method: "POST", body: new Uint8Array([1]) }),
        ask(`/.rasu/upload?id=00000000000000000000000000000002&offset=0&total=${101 * 1024 * 1024}`, {
          method: "POST",
          body: new Uint8Array([1]),
        }),
      ]).then(done);
    });
    assert.deepEqual(answers, [
      "405 POST only",
      "400 업로드 식별자가 올바르지 않습니다",
      "400 업로드한 파일을 찾을 수 없습니다. 다시 등록해 주세요.",
      "400 파일 크기 초과: 101MB (최대 100MB)",
    ]);
  });

  test("a 101 MB file is refused from its size, before any byte is read", async () => {
    const file = join(source, "너무 큰 스캔.pdf");
    const fd = openSync(file, "w");
    ftruncateSync(fd, 101 * MiB); // sparse: nothing of it needs reading
    closeSync(fd);
    await openDialogWith(browser, file);
    await startProbe(browser);
    await browser.$("[data-upload-submit]").click();
    const error = await browser.$("[data-upload-error]");
    await error.waitForExist({ timeout: 20_000 });
    const probe = await stopProbe(browser);
    assert.equal(await error.getText(), "파일 크기 초과: 101MB (최대 100MB)");
    assert.equal(probe.reads, 0, "the file's content was not touched");
    assert.deepEqual(probe.progress, []);
    assert.equal(existsSync(join(app.home.home, "라수", "회의록", "너무 큰 스캔.pdf")), false);
    await browser.$("button=취소").click();
    await waitForGone(browser, "[data-upload-dialog]");
  });

  test("a 40 MB scan uploads and checks with the page answering all along", async () => {
    const content = randomBytes(40 * MiB);
    const file = join(source, "정관 스캔.pdf");
    writeFileSync(file, content);
    const sha = createHash("sha256").update(content).digest("hex");

    await openDialogWith(browser, file);
    const idle = await idleGap(browser);
    await startProbe(browser);
    await browser.$("[data-upload-submit]").click();
    await waitForGone(browser, "[data-upload-dialog]", 120_000);
    const upload = await stopProbe(browser);

    const stored = join(app.home.home, "라수", "회의록", "정관 스캔.pdf");
    assert.ok(readFileSync(stored).equals(content), "the stored file is the scan");
    assert.deepEqual(readdirSync(join(app.home.appConfig, "uploads")), [], "no staging file is left");
    assert.ok(upload.ticks > 0);
    assert.ok(
      upload.maxGap < MAX_GAP_MS + idle,
      `the page waited ${upload.maxGap.toFixed(0)} ms during the upload (${idle.toFixed(0)} ms idle)`,
    );
    assert.ok(upload.progress.length >= 2, `progress shown: ${JSON.stringify(upload.progress)}`);

    await browser.$('[data-folder="회의록"]').click();
    await browser.waitUntil(async () => (await browser.$("[data-selected-folder]").getText()) === "회의록");
    await browser.waitUntil(() => browser.execute(() => document.querySelector('tr[data-document-title="정관 스캔"]') !== null), {
      timeout: 20_000,
      timeoutMsg: "the uploaded scan was not listed",
    });
    const hash = await browser.executeAsync((done: (h: string) => void) => {
      const bridge = (window as unknown as { __RASU_INTERNALS__: { invoke: (c: string, a: unknown) => Promise<unknown> } })
        .__RASU_INTERNALS__;
      void bridge
        .invoke("plugin:sql|select", {
          db: "sqlite:rasu.db",
          query: "SELECT file_hash FROM local_documents WHERE title = ?",
          values: ["정관 스캔"],
        })
        .then((rows) => done(String((rows as { file_hash: string }[])[0]?.file_hash)));
    });
    assert.equal(hash, sha, "the row records the scan's SHA-256");

    const idleBeforeCheck = await idleGap(browser);
    await startProbe(browser);
    const row = browser.$('tr[data-document-title="정관 스캔"]');
    await row.$("[data-document-open]").moveTo();
    await row.$('button[aria-label="원본 무결성 검증"]').click();
    let notice = "";
    await browser.waitUntil(
      async () => {
        notice = await browser.execute(() => (window as unknown as { __notices: string[] }).__notices.shift() ?? "");
        return notice !== "";
      },
      { timeout: 120_000, timeoutMsg: "the check did not finish" },
    );
    const check = await stopProbe(browser);
    assert.equal(notice, "무결성 검증 완료: 등록할 때와 파일 내용이 같습니다.");
    assert.ok(
      check.maxGap < MAX_GAP_MS + idleBeforeCheck,
      `the page waited ${check.maxGap.toFixed(0)} ms during the check (${idleBeforeCheck.toFixed(0)} ms idle)`,
    );
    assert.ok(check.progress.length >= 2, `progress shown: ${JSON.stringify(check.progress)}`);
  });
});
