// HWP studio and proofreading timings in the real app (not a test: it
// prints figures only).
//
//   cd web && xvfb-run -a -s "-screen 0 1600x1000x24" node --import tsx ../bench/hwp-studio.ts [runs]
//
// On the bulletin page it measures entering HWP mode: from pressing
// "내 한글 주보 편집" to the host's ready line painted (the host's code
// loaded, the studio's frame added from its own origin, its engine loaded,
// the embedding client connected); the first entry of the app life and the
// later ones (the code then comes from the web view's cache).
//
// Inside an app page, with the studio in a frame the way the bulletin's HWP
// mode adds it ("/integrations/rhwp/index.html"), it measures:
//   - studio ready: from adding the frame to the studio's answer that its
//     engine is loaded (the embedding client's connection);
//   - first page: from sending a generated 20-page HWPX (made here with the
//     same engine) to the first page painted in the frame;
//   - typing: one character typed at the caret to the next painted frame
//     with the page drawn again;
// and, with the proofreading worker ("/integrations/proofreading/worker.js"):
//   - the first check (a short text), which loads the engine and the
//     dictionary (and 개역한글 for version "korrv");
//   - a 20,000-character bulletin text once the worker is loaded (every
//     word new to the speller): its findings (the first answer) and the
//     suggestions that follow them (the second answer);
//   - another 20,000-character text of the same words, and the same text
//     again (the worker remembers the speller's answers).
import * as fs from "node:fs";
import * as path from "node:path";

import { HwpDocument, initSync } from "@rhwp/core";

import { openPage, startApp, waitUncovered, type Browser } from "../web/tests/e2e/support/app";
import { stats } from "./timing";

const RUNS = Number(process.argv[2] ?? 5);
// Run from web/ (see the usage line).
const WEB = process.cwd();

function twentyPageHwpx(): Uint8Array {
  (globalThis as { measureTextWidth?: (font: string, text: string) => number }).measureTextWidth = (_f, t) => [...t].length * 13;
  initSync({ module: fs.readFileSync(path.join(WEB, "node_modules/@rhwp/core/rhwp_bg.wasm")) });
  const doc = HwpDocument.createEmpty();
  doc.createBlankDocument();
  let para = 0;
  const line = (i: number) => `${i + 1}. 이번 주 예배와 모임 안내입니다. 교우 여러분의 기도와 참여를 부탁드립니다. 새로 오신 분들을 환영합니다.`;
  for (let i = 0; doc.pageCount() < 20; i++) {
    doc.insertText(0, para, 0, line(i));
    const split = JSON.parse(doc.splitParagraph(0, para, [...line(i)].length)) as { paraIdx: number };
    para = split.paraIdx;
    if (i % 40 === 20) {
      const table = JSON.parse(doc.createTable(0, para, 0, 3, 3)) as { paraIdx: number };
      para = doc.getParagraphCount(0) - 1;
      void table;
    }
  }
  const bytes = doc.exportHwpx();
  const pages = doc.pageCount();
  doc.free();
  console.log(`fixture: HWPX of ${pages} pages, ${(bytes.length / 1024).toFixed(0)} KB`);
  return bytes;
}

const SENTENCES = [
  "이번 주일 예배에 함께해 주신 모든 성도님께 감사드립니다.",
  "새로 오신 분들을 진심으로 환영합니다.",
  "수요 기도회는 저녁 일곱 시 삼십 분에 본당에서 드립니다.",
  "다음 주에는 성찬 예배가 있습니다.",
  "교회 학교 교사 모임이 예배 후에 있습니다.",
  "구역 예배는 각 가정에서 드립니다.",
  "헌금 위원은 예배 시작 십 분 전까지 와 주십시오.",
  "몇일 뒤에 수련회 신청을 마감합니다.",
  "주차장이 좁으니 대중교통을 이용해 주십시오.",
  "“태초에 하나님이 천지를 창조하시니라” (창 1:1)",
  "요 3:16 “하나님이 세상을 이처럼 사랑하셨으니 독생자를 주셨다”",
  "찬양대 연습은 토요일 오후 세 시입니다.",
];

function bulletinText(length: number, salt: number): string {
  const parts: string[] = [];
  let n = 0;
  for (let i = 0; n < length; i++) {
    const s = `${SENTENCES[(i * 7 + salt) % SENTENCES.length]} (${salt}-${i})`;
    parts.push(s);
    n += s.length + 1;
  }
  return parts.join("\n").slice(0, length);
}

async function studioRun(browser: Browser, hwpx: number[]) {
  return browser.executeAsync(
    (bytesArray: number[], done: (r: unknown) => void) => {
      const origin = location.origin;
      const frame = document.createElement("iframe");
      Object.assign(frame.style, { position: "fixed", inset: "0", width: "1200px", height: "900px", zIndex: "9999", border: "0", background: "#fff" });
      const t0 = performance.now();
      frame.src = "/integrations/rhwp/index.html";
      document.body.append(frame);
      const pending = new Map<string, (d: { result?: unknown; error?: string }) => void>();
      window.addEventListener("message", (e) => {
        if (e.source !== frame.contentWindow || e.origin !== origin) return;
        const d = e.data as { type?: string; id?: string; result?: unknown; error?: string };
        if (d?.type === "rhwp-embed-response" && d.id && pending.has(d.id)) {
          pending.get(d.id)!(d);
          pending.delete(d.id);
        }
      });
      const ask = (method: string, params?: unknown, wait = 500) =>
        new Promise<{ result?: unknown; error?: string } | null>((resolve) => {
          const id = crypto.randomUUID();
          pending.set(id, resolve);
          setTimeout(() => {
            if (pending.delete(id)) resolve(null);
          }, wait);
          frame.contentWindow!.postMessage({ type: "rhwp-embed-request", id, method, params }, origin);
        });
      const frames = (win: Window, n: number) => new Promise<void>((r) => { const step = (k: number) => (k === 0 ? r() : win.requestAnimationFrame(() => step(k - 1))); step(n); });
      (async () => {
        let ready = -1;
        for (let i = 0; i < 60; i++) {
          const a = await ask("hello");
          if ((a?.result as { ready?: boolean } | undefined)?.ready) {
            ready = performance.now() - t0;
            break;
          }
          await new Promise((r) => setTimeout(r, 100));
        }
        const bytes = new Uint8Array(bytesArray);
        const t1 = performance.now();
        const loaded = await ask("loadFile", { bytes, name: "bench.hwpx", skipUnsavedGuard: true, suppressDialogs: true }, 60_000);
        const win = frame.contentWindow!;
        await frames(win, 1);
        const firstPage = performance.now() - t1;
        const fdoc = frame.contentDocument!;
        const canvas = fdoc.querySelector(".page canvas") as HTMLCanvasElement;
        const painted = !!canvas && canvas.width > 0;
        // Typing: put the caret on the first page, type one character.
        const box = fdoc.querySelector(".page") as HTMLElement;
        const r = box.getBoundingClientRect();
        box.dispatchEvent(new PointerEvent("pointerdown", { bubbles: true, button: 0, clientX: r.left + 130, clientY: r.top + 140 }));
        const input = fdoc.querySelector(".ime-input") as HTMLTextAreaElement;
        const typing: number[] = [];
        for (let i = 0; i < 10; i++) {
          const t = performance.now();
          input.value = "가";
          input.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertText", data: "가" }));
          await frames(win, 2);
          typing.push(performance.now() - t);
        }
        const parts: Record<string, number[]> = {};
        for (const m of (win as unknown as { performance: Performance }).performance.getEntriesByType("measure")) (parts[m.name] ??= []).push(Math.round(m.duration));
        frame.remove();
        done({ ready, firstPage, painted, loaded, typing, parts });
      })();
    },
    hwpx,
  ) as Promise<{ ready: number; firstPage: number; painted: boolean; loaded: unknown; typing: number[]; parts: Record<string, number[]> }>;
}

/** Presses "내 한글 주보 편집" and times it to the painted ready line; then leaves HWP mode again. */
async function enterRun(browser: Browser): Promise<number> {
  const ms = (await browser.executeAsync((done: (r: unknown) => void) => {
    const button = Array.from(document.querySelectorAll("button")).find((b) => b.textContent?.trim() === "내 한글 주보 편집");
    if (!button) return done(-1);
    const t0 = performance.now();
    button.click();
    const poll = () => {
      if (document.querySelector("[data-hwp-status]")?.textContent === "HWP 또는 HWPX 주보 파일을 열어 주세요.") {
        requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now() - t0)));
        return;
      }
      if (performance.now() - t0 > 60_000) return done(-1);
      requestAnimationFrame(poll);
    };
    requestAnimationFrame(poll);
  })) as number;
  await browser.$("[data-hwp-editor]").$("button=라수 양식").click();
  await browser.$("#bulletin-canvas-design").waitForExist({ timeout: 20_000 });
  return ms;
}

async function proofRun(browser: Browser, texts: string[], version: string) {
  return browser.executeAsync(
    (texts: string[], version: string, done: (r: unknown) => void) => {
      const worker = new Worker("/integrations/proofreading/worker.js");
      let id = 0;
      // ms: the first answer (the findings); whole: the last (with the suggestions).
      const check = (text: string) =>
        new Promise<{ ms: number; whole: number; issues: number; references: number; error?: string }>((resolve) => {
          const my = ++id;
          const t = performance.now();
          let firstMs = -1;
          worker.onmessage = (e) => {
            const d = e.data as { id: number; issues?: unknown[]; references?: number; error?: string; pending?: boolean };
            if (d.id !== my) return;
            if (firstMs < 0) firstMs = performance.now() - t;
            if (d.pending) return;
            resolve({ ms: firstMs, whole: performance.now() - t, issues: d.issues?.length ?? -1, references: d.references ?? -1, error: d.error });
          };
          worker.postMessage({ id: my, text, version, ignored: [] });
        });
      (async () => {
        const first = await check("주보 문구 검사를 시작합니다. 요 3:16");
        const other = await check(texts[0]);
        const next = await check(texts[1]);
        const again = await check(texts[1]);
        worker.terminate();
        done({ first, other, next, again });
      })();
    },
    texts,
    version,
  ) as Promise<Record<"first" | "other" | "next" | "again", { ms: number; whole: number; issues: number; references: number; error?: string }>>;
}

const load = () => fs.readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" ");

async function main() {
  const hwpx = Array.from(twentyPageHwpx());
  const app = await startApp();
  try {
    const { browser } = app;
    await openPage(browser, "/dashboard");
    await waitUncovered(browser, "[data-dashboard-frame]");
    await openPage(browser, "/dashboard/bulletin");
    await waitUncovered(browser, "[data-bulletin-editor]");
    const entries: number[] = [];
    for (let i = 0; i < RUNS + 1; i++) entries.push(await enterRun(browser));
    console.log(`load ${load()}`);
    console.log(`entering HWP mode → ready painted: first ${entries[0].toFixed(0)} ms; then ${stats(entries.slice(1))}`);
    await openPage(browser, "/integrations/proofreading/NOTICE.txt");
    const ready: number[] = [];
    const first: number[] = [];
    const typing: number[] = [];
    for (let i = 0; i < RUNS; i++) {
      const r = await studioRun(browser, hwpx);
      if (!r.painted) console.log("first page not painted", JSON.stringify(r.loaded));
      if (process.env.BENCH_PARTS) console.log(JSON.stringify(r.parts));
      ready.push(r.ready);
      first.push(r.firstPage);
      typing.push(...r.typing);
    }
    console.log(`load ${load()}`);
    console.log(`studio ready            ${stats(ready)}`);
    console.log(`20-page HWPX first page ${stats(first)}`);
    console.log(`typing → painted        ${stats(typing)}`);
    for (const version of ["none", "korrv"]) {
      const firstLoad: number[] = [];
      const other: number[] = [];
      const otherWhole: number[] = [];
      const next: number[] = [];
      const again: number[] = [];
      let shape = "";
      for (let i = 0; i < RUNS; i++) {
        const r = await proofRun(browser, [bulletinText(20_000, 2 * i), bulletinText(20_000, 2 * i + 1)], version);
        if (r.first.error || r.other.error) console.log("error", r.first.error ?? r.other.error);
        firstLoad.push(r.first.ms);
        other.push(r.other.ms);
        otherWhole.push(r.other.whole);
        next.push(r.next.ms);
        again.push(r.again.ms);
        shape = `${r.other.issues} findings, ${r.other.references} references`;
      }
      console.log(`proofreading (${version}) first check (short text), loading  ${stats(firstLoad)}`);
      console.log(`proofreading (${version}) 20,000 chars, worker loaded       ${stats(other)} (${shape})`);
      console.log(`proofreading (${version}) 20,000 chars, with suggestions    ${stats(otherWhole)}`);
      console.log(`proofreading (${version}) another 20,000 chars (same words) ${stats(next)}`);
      console.log(`proofreading (${version}) the same text again               ${stats(again)}`);
    }
    console.log(`load ${load()}`);
  } finally {
    await app.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
