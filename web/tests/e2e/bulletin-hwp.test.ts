// HWP mode of the bulletin page in the real app: a test-made HWPX opened
// through the native open dialog, a linked text edited, a broken file
// refused without touching the open document, a copy saved and verified,
// the copy reopened from the cache on the next visit; the studio's frame
// reaching for the shell's commands; and a misspelling fixed from the
// proofreading panel of the 라수 editor.
//
// The native dialogs are GTK windows WebDriver cannot reach: the page's
// invoke answers them instead (open and save with paths under ~/라수, which
// the file scope admits; questions with yes), and records what was asked.
import assert from "node:assert/strict";
import * as fs from "node:fs";
import * as path from "node:path";
import { describe, test } from "node:test";

import { appPid, openPage, useApp, waitUncovered, type Browser } from "./support/app";
import { alive, requestClose, waitForExit } from "./support/close";
import { testHwpx } from "./support/hwp";

const HOST = "[data-hwp-editor]";
const STATUS = "[data-hwp-status]";

/**
 * Answers open and save with the paths in window.__hwpPaths and questions
 * with window.__answer (yes at first); records their arguments and every
 * question.
 */
async function standInDialogs(browser: Browser, paths: { open: string; save: string }): Promise<void> {
  await browser.execute((p: { open: string; save: string }) => {
    const w = window as unknown as {
      __RASU_INTERNALS__: { invoke: (c: string, a: Record<string, unknown>) => Promise<unknown> };
      __hwpPaths: { open: string; save: string };
      __asked: { cmd: string; args: Record<string, unknown> }[];
      __answer: boolean;
    };
    const internals = w.__RASU_INTERNALS__;
    const original = internals.invoke.bind(internals);
    w.__hwpPaths = p;
    w.__asked = [];
    w.__answer = true;
    internals.invoke = (cmd, args) => {
      if (cmd === "plugin:dialog|open") {
        w.__asked.push({ cmd, args });
        return Promise.resolve(w.__hwpPaths.open);
      }
      if (cmd === "plugin:dialog|save") {
        w.__asked.push({ cmd, args });
        return Promise.resolve(w.__hwpPaths.save);
      }
      if (cmd === "plugin:dialog|message") {
        w.__asked.push({ cmd, args });
        return Promise.resolve(args.buttons ? w.__answer : "Ok");
      }
      return original(cmd, args);
    };
  }, paths);
}

async function asked(browser: Browser): Promise<{ cmd: string; args: Record<string, unknown> }[]> {
  return browser.execute(() => (window as unknown as { __asked: { cmd: string; args: Record<string, unknown> }[] }).__asked.splice(0));
}

async function waitStatus(browser: Browser, wanted: string | RegExp, timeout = 60_000): Promise<string> {
  let last = "";
  await browser.waitUntil(
    async () => {
      last = await browser.$(STATUS).getText();
      return typeof wanted === "string" ? last === wanted : wanted.test(last);
    },
    { timeout, timeoutMsg: `status never became ${String(wanted)}` },
  );
  return last;
}

/** Opens the bulletin page in HWP mode and waits for the studio to answer. */
async function openHwpMode(browser: Browser): Promise<void> {
  await openPage(browser, "/dashboard/bulletin?mode=canvas");
  await waitUncovered(browser, HOST, 60_000);
  await browser.waitUntil(async () => (await browser.$(STATUS).getText()) !== "편집기를 준비하고 있습니다.", {
    timeout: 60_000,
    timeoutMsg: "the studio never answered",
  });
}

async function hostButton(browser: Browser, label: string) {
  return browser.$(HOST).$(`button=${label}`);
}

/** The host's file name and dirty mark. */
async function fileLabel(browser: Browser): Promise<string> {
  return browser.execute(() => document.querySelector("[data-hwp-file]")?.textContent ?? "");
}

/** Types `text` into the linked field of the table's group and applies it. */
async function editLinkedCell(browser: Browser, text: string): Promise<void> {
  const group = await browser.$('[data-linked-group="문서 영역 2"]');
  if ((await group.getAttribute("open")) === null) await group.$("summary").click();
  const field = await group.$("[data-linked-field]");
  const box = await field.$("textarea");
  await box.click();
  await box.clearValue();
  await box.setValue(text);
  await field.$("button=문서에 적용").click();
  await waitStatus(browser, "연결 문구를 수정했습니다. 긴 문구의 줄바꿈과 표 높이를 확인해 주세요.");
}

/** The linked panel's field texts, in order. */
async function linkedTexts(browser: Browser): Promise<string[]> {
  return browser.execute(() => Array.from(document.querySelectorAll<HTMLTextAreaElement>("[data-linked-field] textarea")).map((t) => t.value));
}

async function waitLinked(browser: Browser, wanted: string[]): Promise<void> {
  let last: string[] = [];
  await browser.waitUntil(
    async () => {
      last = await linkedTexts(browser);
      return JSON.stringify(last) === JSON.stringify(wanted);
    },
    { timeout: 20_000, timeoutMsg: `linked texts stayed ${JSON.stringify(last)}` },
  );
}

describe("HWP mode of the bulletin page", () => {
  const app = useApp();

  test("a bulletin opened, edited in a linked field, saved as a verified copy and reopened from the cache", async () => {
    const { browser, home } = app();
    const folder = path.join(home.home, "라수");
    fs.mkdirSync(folder, { recursive: true });
    const original = path.join(folder, "주보.hwpx");
    const broken = path.join(folder, "깨진.hwp");
    const copy = path.join(folder, "주보-편집본.hwpx");
    const made = testHwpx();
    fs.writeFileSync(original, made);
    fs.writeFileSync(broken, Uint8Array.from([1, 2, 3, 4]));
    const cache = path.join(home.appConfig, "bulletin-hwp");

    await openPage(browser, "/dashboard");
    await waitUncovered(browser, "[data-dashboard-frame]");
    await openHwpMode(browser);
    assert.equal(await browser.$(STATUS).getText(), "HWP 또는 HWPX 주보 파일을 열어 주세요.");
    assert.equal(await browser.$("[data-linked-count]").getText(), "오른쪽에서 한글 주보를 열어 주세요.");
    for (const label of ["불러오기", "인쇄", "저장", "문구 검사"]) {
      const top = await browser.$("[data-bulletin-editor]").$(`button=${label}`);
      assert.equal(await top.isEnabled(), false, `${label} is off in HWP mode`);
    }

    await standInDialogs(browser, { open: original, save: copy });
    await (await hostButton(browser, "기존 주보 열기")).click();
    await waitStatus(browser, "1쪽을 열었습니다. 인쇄 전 표·글꼴·줄바꿈을 확인해 주세요.");
    const [openAsked] = await asked(browser);
    assert.equal(openAsked.cmd, "plugin:dialog|open", "the shell's own open dialog, not a file input");
    assert.deepEqual(fs.readdirSync(cache), ["주보.hwpx"], "the chosen file is kept for the next visit");
    await waitLinked(browser, ["주일 예배 안내", "김장로"]);

    // A linked field changes the document through the studio.
    assert.equal(await browser.$('[data-linked-group="문서 영역 2"]').getAttribute("open"), null, "a table group starts closed");
    await editLinkedCell(browser, "박권사");
    await waitLinked(browser, ["주일 예배 안내", "박권사"]);
    assert.match(await fileLabel(browser), /주보\.hwpx · 변경 내용 확인 필요/);

    // A file that is no HWP: the open document stays as it was.
    await browser.execute((p: string) => ((window as unknown as { __hwpPaths: { open: string } }).__hwpPaths.open = p), broken);
    await (await hostButton(browser, "다른 주보 열기")).click();
    await waitStatus(browser, "파일을 열지 못했습니다: 한글 문서 형식이 아니거나 손상된 파일입니다.");
    assert.deepEqual(
      (await asked(browser)).map((a) => (a.cmd === "plugin:dialog|message" ? String(a.args.message) : a.cmd)),
      ["저장하지 않은 편집 내용이 있습니다. 다른 파일을 여시겠습니까?", "plugin:dialog|open"],
    );
    assert.match(await fileLabel(browser), /주보\.hwpx · 변경 내용 확인 필요/);
    await waitLinked(browser, ["주일 예배 안내", "박권사"]);
    assert.deepEqual(fs.readdirSync(cache), ["주보.hwpx"]);

    // The copy: offered under the "-편집본" name, written, read back, kept.
    await browser.$("[data-hwp-save]").click();
    await waitStatus(browser, `저장 완료: ${copy}`);
    const [saveAsked] = await asked(browser);
    assert.equal((saveAsked.args.options as Record<string, unknown>).defaultPath, "주보-편집본.hwpx");
    assert.deepEqual((saveAsked.args.options as Record<string, unknown>).filters, [{ name: "한글 주보", extensions: ["hwpx"] }]);
    const saved = fs.readFileSync(copy);
    assert.deepEqual([...saved.subarray(0, 2)], [0x50, 0x4b], "saved as HWPX (a ZIP)");
    assert.deepEqual(fs.readFileSync(original), Buffer.from(made), "the opened file is never written");
    assert.deepEqual(fs.readdirSync(cache), ["주보-편집본.hwpx"], "the cache holds the copy alone");
    assert.ok(fs.readFileSync(path.join(cache, "주보-편집본.hwpx")).equals(saved));
    assert.equal(await fileLabel(browser), "주보.hwpx", "no longer dirty");

    // The next visit opens the copy from the cache, with the edit in it.
    await openHwpMode(browser);
    await waitStatus(browser, "지난번에 쓰던 주보(주보-편집본.hwpx)를 열었습니다. 다른 파일은 '다른 주보 열기'로 바꿀 수 있습니다.");
    await waitLinked(browser, ["주일 예배 안내", "박권사"]);
  });

  test("the studio's frame comes from its own origin and cannot reach the shell's commands", async () => {
    const { browser, home } = app();
    await openHwpMode(browser);
    await waitStatus(browser, /^지난번에 쓰던 주보\(/);
    const marker = path.join(home.appConfig, "from-studio.txt");

    // From the page itself the same command goes through (the control).
    const fromPage = await browser.executeAsync((target: string, done: (r: unknown) => void) => {
      const w = window as unknown as { __RASU_INTERNALS__: { invoke: (c: string, a: Record<string, unknown>) => Promise<unknown> } };
      w.__RASU_INTERNALS__
        .invoke("plugin:fs|exists", { path: target })
        .then((r) => done({ answer: r }), (e: unknown) => done({ error: String(e) }));
    }, marker);
    assert.deepEqual(fromPage, { answer: false });

    // A notice posted by anyone but the studio's frame is ignored.
    const before = await browser.$(STATUS).getText();
    await browser.execute(() => window.postMessage({ type: "rasu-document", action: "print" }, "*"));
    await browser.pause(300);
    assert.equal(await browser.$(STATUS).getText(), before);

    const frame = await browser.$(`${HOST} iframe`);
    await browser.switchToFrame(frame);
    try {
      const tried = (await browser.executeAsync((target: string, done: (r: unknown) => void) => {
        const outcome: Record<string, unknown> = {
          origin: location.origin,
          internals: typeof (window as unknown as { __RASU_INTERNALS__?: unknown }).__RASU_INTERNALS__,
          handler: typeof (window as unknown as { webkit?: { messageHandlers?: { rasu?: unknown } } }).webkit?.messageHandlers?.rasu,
        };
        const text = JSON.stringify({ cmd: "plugin:fs|write_file", args: { path: target, data: btoa("studio") } });
        // The page's channel listens on the top document.
        try {
          window.parent.document.dispatchEvent(new CustomEvent("__rasu_ipc_request", { detail: "s1\n" + text }));
          outcome.parentDocument = "reached";
        } catch (e) {
          outcome.parentDocument = (e as Error).name;
        }
        // And on its own document nothing listens.
        let replied = false;
        document.addEventListener("__rasu_ipc_reply:s2", () => (replied = true));
        document.dispatchEvent(new CustomEvent("__rasu_ipc_request", { detail: "s2\n" + text }));
        setTimeout(() => done({ ...outcome, ownReplied: replied }), 1000);
      }, marker)) as Record<string, unknown>;
      assert.deepEqual(tried, { origin: "rasu://kit", internals: "undefined", handler: "undefined", parentDocument: "SecurityError", ownReplied: false });
    } finally {
      await browser.switchToParentFrame();
    }
    assert.equal(fs.existsSync(marker), false, "nothing was written");
  });

  test("entering and leaving HWP mode again and again keeps one studio frame, and each one opens the kept bulletin", async () => {
    const { browser } = app();
    await openHwpMode(browser);
    for (let round = 0; round < 4; round++) {
      await waitStatus(browser, /^지난번에 쓰던 주보\(/);
      assert.equal(await browser.execute(() => document.querySelectorAll("iframe").length), 1, `round ${round}: one frame`);
      await (await hostButton(browser, "라수 양식")).click();
      await browser.$("#bulletin-canvas-design").waitForExist({ timeout: 20_000 });
      assert.equal(await browser.execute(() => document.querySelectorAll("iframe").length), 0, `round ${round}: the frame is gone with the host`);
      await browser.$("[data-bulletin-editor]").$("button=내 한글 주보 편집").click();
      await browser.$(HOST).waitForExist({ timeout: 20_000 });
    }
    await waitStatus(browser, /^지난번에 쓰던 주보\(/);
    await waitLinked(browser, ["주일 예배 안내", "박권사"]);
  });

  test("a misspelling is fixed from the proofreading panel of the 라수 editor", async () => {
    const { browser } = app();
    await openHwpMode(browser);
    await waitStatus(browser, /^지난번에 쓰던 주보\(/);
    await (await hostButton(browser, "라수 양식")).click();
    const editor = await browser.$("[data-bulletin-editor]");
    await editor.$("#bulletin-canvas-design").waitForExist({ timeout: 20_000 });
    await editor.$("button=소식·헌금").click();
    const news = await editor.$('[name="bulletin-news"]');
    await news.clearValue();
    await news.setValue("몇일 뒤에 수련회가 있습니다.");

    await editor.$("button=문구 검사").click();
    const panel = await browser.$("[data-proofreading-panel]");
    const card = await panel.$("[data-proofreading-card=spelling]");
    await card.waitForExist({ timeout: 60_000 });
    assert.equal(await card.$("[data-before]").getText(), "몇일");
    assert.equal(await card.$("button=위치 찾기").isExisting(), false, "the form's fields have no place to show");
    await card.$("button=며칠 · 적용").click();
    await browser.waitUntil(async () => (await news.getValue()) === "며칠 뒤에 수련회가 있습니다.", {
      timeout: 20_000,
      timeoutMsg: "the correction did not reach the field",
    });
    // The check that follows the correction no longer reports the word.
    await browser.waitUntil(async () => /^수정 제안 \d+개/.test(await panel.$("[data-proofreading-status]").getText()), {
      timeout: 30_000,
      timeoutMsg: "no check after the correction",
    });
    const left = await browser.execute(() => Array.from(document.querySelectorAll("[data-proofreading-card] [data-before]")).map((e) => e.textContent));
    assert.ok(!left.includes("몇일"), JSON.stringify(left));

    // The sources and licences of the checking data open in the app itself.
    await panel.$("a=검사 자료 출처·라이선스").click();
    const notice = await browser.$("[data-proofreading-notice]");
    await browser.waitUntil(async () => (await notice.getText()).includes("Rasu bulletin proofreading - offline resources"), {
      timeout: 10_000,
      timeoutMsg: "the notice did not open",
    });
    assert.match(await notice.getText(), /GPL-3\.0-or-later/);
  });

  // Ends the app: the last test of the file.
  test("with unsaved edits leaving by a link and closing the window ask first; no keeps them, yes closes", async () => {
    const { browser, home } = app();
    await openHwpMode(browser);
    await waitStatus(browser, /^지난번에 쓰던 주보\(/);
    await standInDialogs(browser, { open: "", save: "" });
    await editLinkedCell(browser, "최집사");
    assert.match(await fileLabel(browser), /변경 내용 확인 필요/);

    // A link of the app's own is held while dirty; no stays on the page.
    await browser.execute(() => ((window as unknown as { __answer: boolean }).__answer = false));
    const clicked = await browser.execute(() => {
      const home = document.querySelector<HTMLAnchorElement>('a[href="/dashboard"], a[href="/dashboard/"]');
      home?.click();
      return Boolean(home);
    });
    assert.ok(clicked, "the rail's home link");
    await browser.waitUntil(async () => (await asked(browser)).some((a) => a.args.message === "저장하지 않은 주보 편집 내용이 있습니다. 다른 화면으로 이동하시겠습니까?"), {
      timeout: 10_000,
      timeoutMsg: "leaving was not asked about",
    });
    await new Promise((r) => setTimeout(r, 500));
    assert.match(await browser.execute(() => location.pathname), /^\/dashboard\/bulletin/);

    const pid = appPid(home);
    requestClose(pid);
    await browser.waitUntil(async () => (await asked(browser)).some((a) => a.args.message === "저장하지 않은 주보 편집 내용이 있습니다. 라수를 종료하시겠습니까?"), {
      timeout: 10_000,
      timeoutMsg: "the page was not asked",
    });
    await new Promise((r) => setTimeout(r, 500));
    assert.ok(alive(pid), "no keeps the app open");
    assert.match(await fileLabel(browser), /변경 내용 확인 필요/, "and the edits");

    await browser.execute(() => ((window as unknown as { __answer: boolean }).__answer = true));
    requestClose(pid);
    await waitForExit(pid);
  });
});
