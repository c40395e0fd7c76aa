// The HWP studio and the proofreading worker as the app serves them, in the
// real web view: the studio in a frame opens a test-made HWPX, answers the
// proof bridge, reports Ctrl+S as "save" instead of saving; the worker
// checks a text with the real dictionary; a missing file under
// /integrations/ is a 404, not the home page.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { openPage, useApp } from "./support/app";
import { testHwpx } from "./support/hwp";

function testDocument(): number[] {
  return Array.from(testHwpx());
}

describe("HWP studio and proofreading worker in the app", () => {
  const app = useApp();

  test("the studio opens a file, answers the bridge and hands Ctrl+S to the page", async () => {
    const { browser } = app();
    await browser.setTimeout({ script: 120_000 });
    await openPage(browser, "/integrations/proofreading/NOTICE.txt");
    const outcome = (await browser.executeAsync(
      (bytesArray: number[], done: (r: unknown) => void) => {
        const origin = location.origin;
        const frame = document.createElement("iframe");
        Object.assign(frame.style, { position: "fixed", inset: "0", width: "900px", height: "700px", zIndex: "9999", background: "#fff" });
        frame.src = "/integrations/rhwp/index.html";
        document.body.append(frame);
        const notices: string[] = [];
        const waiting = new Map<string, (d: unknown) => void>();
        window.addEventListener("message", (e) => {
          if (e.source !== frame.contentWindow || e.origin !== origin) return;
          const d = e.data as { type?: string; id?: string; action?: string };
          if (d.type === "rasu-document" && d.action) notices.push(d.action);
          if (d.id && waiting.has(d.id)) waiting.get(d.id)!(d);
        });
        const send = (message: Record<string, unknown>, wait = 1000) =>
          new Promise<unknown>((resolve) => {
            const id = crypto.randomUUID();
            waiting.set(id, resolve);
            setTimeout(() => resolve(null), wait);
            frame.contentWindow!.postMessage({ ...message, id }, origin);
          });
        const stage = (text: string) => ((window as unknown as { stage: string }).stage = text);
        (async () => {
          let hello: unknown = null;
          for (let i = 0; i < 60; i++) {
            hello = await send({ type: "rhwp-embed-request", method: "hello" }, 500);
            if ((hello as { result?: { ready?: boolean } } | null)?.result?.ready) break;
            await new Promise((r) => setTimeout(r, 250));
          }
          stage("hello " + JSON.stringify(hello));
          const loaded = await send(
            { type: "rhwp-embed-request", method: "loadFile", params: { bytes: new Uint8Array(bytesArray), name: "주보.hwpx", skipUnsavedGuard: true, suppressDialogs: true } },
            30_000,
          );
          const broken = await send(
            { type: "rhwp-embed-request", method: "loadFile", params: { bytes: new Uint8Array([1, 2, 3]), name: "깨진.hwp" } },
            30_000,
          );
          stage("broken " + JSON.stringify(hello) + JSON.stringify(loaded) + JSON.stringify(broken) + frame.contentDocument?.getElementById("studio-status")?.textContent);
          const links = await send({ type: "rasu-proof-request", action: "links-read" });
          const exported = (await send({ type: "rhwp-embed-request", method: "exportHwpx" }, 30_000)) as { result?: Uint8Array };
          const fdoc = frame.contentDocument!;
          fdoc.querySelector<HTMLElement>(".page")!.dispatchEvent(new PointerEvent("pointerdown", { bubbles: true, button: 0, clientX: 200, clientY: 160 }));
          fdoc.activeElement!.dispatchEvent(new KeyboardEvent("keydown", { key: "s", ctrlKey: true, bubbles: true, cancelable: true }));
          await new Promise((r) => setTimeout(r, 300));
          done({
            hello,
            loaded,
            broken,
            links,
            exportedZip: exported?.result instanceof Uint8Array && exported.result[0] === 0x50 && exported.result[1] === 0x4b,
            notices,
            simple: fdoc.documentElement.getAttribute("data-rasu-tools"),
            menuHidden: getComputedStyle(fdoc.getElementById("menu-bar")!).display === "none",
            tableShown: getComputedStyle(fdoc.querySelector('[data-cmd="table:create"]')!).display !== "none",
            openHidden: getComputedStyle(fdoc.querySelector('#icon-toolbar [data-cmd="file:open"]')!).display === "none",
          });
        })().catch((e) => done({ failed: String(e), stage: (window as unknown as { stage: string }).stage }));
      },
      testDocument(),
    )) as Record<string, unknown>;

    assert.equal(outcome.failed, undefined, String(outcome.stage));
    assert.equal((outcome.hello as { result: { version: string } }).result.version, "0.8.4-rasu.1");
    assert.deepEqual((outcome.loaded as { result: unknown }).result, { pageCount: 1 });
    assert.equal((outcome.broken as { error: string }).error, "한글 문서 형식이 아니거나 손상된 파일입니다.");
    const items = (outcome.links as { result: { items: { text: string; location: string }[] } }).result.items;
    assert.deepEqual(items.map((i) => i.text), ["주일 예배 안내", "김장로"], "the broken file left the open document as it was");
    assert.equal(items[1].location, "1쪽 · 표 안 문구");
    assert.ok(outcome.exportedZip, "HWPX export is a ZIP");
    assert.ok((outcome.notices as string[]).includes("save"), JSON.stringify(outcome.notices));
    assert.equal(outcome.simple, "simple");
    assert.ok(outcome.menuHidden && outcome.tableShown && outcome.openHidden);
  });

  test("the worker checks a text; a missing integration file answers 404", async () => {
    const { browser } = app();
    await openPage(browser, "/integrations/proofreading/NOTICE.txt");
    const outcome = (await browser.executeAsync((done: (r: unknown) => void) => {
      const worker = new Worker("/integrations/proofreading/worker.js");
      worker.onmessage = async (e) => {
        worker.terminate();
        const missing = await fetch("/integrations/rhwp/missing.js");
        const manifest = await (await fetch("/integrations/rhwp/manifest.json")).json();
        done({ answer: e.data, missing: missing.status, manifest });
      };
      worker.postMessage({ id: 7, text: "몇일 뒤에 “몇일 동안” 창 1:5-1", version: "none", ignored: [] });
    })) as { answer: { id: number; issues: { before: string }[]; references: number }; missing: number; manifest: { version: string; files: { path: string }[] } };
    assert.equal(outcome.answer.id, 7);
    assert.deepEqual(outcome.answer.issues.map((i) => i.before), ["몇일"]);
    assert.equal(outcome.answer.references, 1);
    assert.equal(outcome.missing, 404);
    assert.equal(outcome.manifest.version, "0.8.4-rasu.1");
    assert.ok(outcome.manifest.files.some((f) => f.path === "rasu-host.js"));
  });
});
