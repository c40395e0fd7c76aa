// The HWP studio page ("/integrations/rhwp/index.html"): the document
// engine (@rhwp/core, WebAssembly), its pages on canvases with caret
// editing, the toolbar, and the two conversations with the page that
// embeds it in a frame: the embedding protocol (open, export, saved) and
// the proof bridge.
//
// The studio talks only to its parent window, and only with the parent's
// origin: it posts with that origin as target and ignores every message
// from another window or origin. The parent's origin is the first of the
// frame's ancestor origins (the browser's own record, which the parent
// cannot change), else the studio's own origin.
import init, { version as coreVersion } from "@rhwp/core";

import type { EmbedRequest, EmbedResponse, HelloResult, LoadFileParams } from "../../../web/lib/bulletin/hwp-kit-protocol";
import { answerFor, ProofBridge } from "./bridge";
import { EventBus } from "./bus";
import { Editor } from "./editor";
import { DocumentService } from "./service";
import { Toolbar } from "./toolbar";
import { PageView } from "./view";

export const STUDIO_VERSION = "0.8.4-rasu.1";

const hostOrigin: string = (() => {
  const ancestors = (location as Location & { ancestorOrigins?: DOMStringList }).ancestorOrigins;
  return ancestors && ancestors.length > 0 ? ancestors[0] : location.origin;
})();
const embedded = window.parent !== window;

function postToHost(message: unknown, transfer: Transferable[] = []): void {
  if (embedded) window.parent.postMessage(message, hostOrigin, transfer);
}

// The engine measures text with the page's own fonts while it lays out lines.
const measure = document.createElement("canvas").getContext("2d")!;
let measuredFont = "";
(globalThis as { measureTextWidth?: (font: string, text: string) => number }).measureTextWidth = (font, text) => {
  if (font !== measuredFont) {
    measure.font = font;
    measuredFont = font;
  }
  return measure.measureText(text).width;
};

const statusEl = document.getElementById("studio-status")!;
let statusTimer = 0;
function report(message: string): void {
  statusEl.textContent = message;
  clearTimeout(statusTimer);
  statusTimer = window.setTimeout(() => (statusEl.textContent = ""), 6000);
}

const bus = new EventBus();
const service = new DocumentService(bus);
const editor = new Editor(() => service.document, bus);
let loadedDocument: unknown = null;
bus.on("document-changed", () => {
  if (editor.caret === null || service.document !== loadedDocument) {
    loadedDocument = service.document;
    editor.reset();
  }
});
const view = new PageView(document.getElementById("pages")!, () => service.document, editor, bus, report);
new Toolbar(document, () => service.document, editor, view, report);
const bridge = new ProofBridge({
  document: () => service.document,
  editor: () => (ready ? editor : null),
  bus,
  notifyChanged: () => postToHost({ type: "rasu-document", action: "proof-changed" }),
});

const titleEl = document.getElementById("doc-title")!;
function showTitle(): void {
  titleEl.textContent = service.fileName ? `${service.fileName}${editor.dirty ? " •" : ""}` : "문서 없음";
}
bus.on("document-changed", showTitle);
bus.on("document-mutated", showTitle);

let ready = false;
let readyError: string | null = null;
// A "hello" that comes while the engine loads is answered once it is ready
// or after HELLO_HOLD_MS (under the client's 500 ms between tries), so the
// page learns of the ready engine at once instead of at its next try.
const HELLO_HOLD_MS = 350;
const helloWaiting: (() => void)[] = [];
function engineSettled(): void {
  for (const wake of helloWaiting.splice(0)) wake();
}

function handleEmbed(request: EmbedRequest): Promise<unknown> | unknown {
  switch (request.method) {
    case "hello":
      if (ready || readyError !== null) return { ready, version: STUDIO_VERSION } satisfies HelloResult;
      return new Promise<HelloResult>((resolve) => {
        const answer = () => resolve({ ready, version: STUDIO_VERSION });
        helloWaiting.push(answer);
        setTimeout(answer, HELLO_HOLD_MS);
      });
    case "loadFile": {
      if (!ready) throw new Error(readyError ?? "편집기를 준비하고 있습니다.");
      const params = request.params as LoadFileParams;
      if (!params || !(params.bytes instanceof Uint8Array) || typeof params.name !== "string") throw new Error("열 파일을 받지 못했습니다.");
      const firstPaint = new Promise<void>((resolve) => (view.onFirstPaint = resolve));
      const answer = service.load(params.bytes, params.name);
      // Answer once the first page is on screen (or soon after, if hidden).
      return Promise.race([firstPaint, new Promise((r) => setTimeout(r, 1000))]).then(() => answer);
    }
    case "exportHwp":
      editor.settle();
      return service.exportHwp();
    case "exportHwpx":
      editor.settle();
      return service.exportHwpx();
    case "notifySaved":
      editor.dirty = false;
      showTitle();
      return { ok: true };
    default:
      throw new Error("지원하지 않는 요청입니다.");
  }
}

window.addEventListener("message", (event: MessageEvent) => {
  if (!embedded || event.source !== window.parent || event.origin !== hostOrigin) return;
  const data = event.data as { type?: unknown; id?: unknown; action?: unknown };
  if (!data || typeof data !== "object" || typeof data.id !== "string") return;
  const id = data.id;
  if (data.type === "rasu-proof-request") {
    postToHost(answerFor(bridge, id, data.action, data as Record<string, unknown>));
    return;
  }
  if (data.type !== "rhwp-embed-request") return;
  Promise.resolve()
    .then(() => handleEmbed(data as EmbedRequest))
    .then(
      (result) => {
        const transfer = result instanceof Uint8Array ? [result.buffer as ArrayBuffer] : [];
        postToHost({ type: "rhwp-embed-response", id, result } satisfies EmbedResponse, transfer);
      },
      (e: unknown) => postToHost({ type: "rhwp-embed-response", id, result: null, error: e instanceof Error ? e.message : String(e) } satisfies EmbedResponse),
    );
});

async function start(): Promise<void> {
  try {
    await init({ module_or_path: new URL("./rhwp_bg.wasm", import.meta.url) });
    ready = true;
    document.documentElement.dataset.engine = coreVersion();
    report("");
  } catch (e) {
    readyError = `문서 엔진을 불러오지 못했습니다: ${String(e)}`;
    report(readyError);
  }
  engineSettled();
}

void start();
