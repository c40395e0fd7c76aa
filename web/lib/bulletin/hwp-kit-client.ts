// The embedding client of the HWP studio: puts the studio page in a frame
// inside a container, connects to it and drives it (open a file's bytes,
// export HWP or HWPX, tell it the document was saved). Plain TypeScript,
// no React; the bulletin's HWP host loads it on demand.
//
// Every operation answers {data, error}: error is a message to show.
//
// Security: messages go to the frame's window only, with the studio's
// origin as target (never "*"), and only messages from that window and
// origin are read. The origin is the studio address's own unless
// `studioOrigin` names another (the studio may later be served from an
// origin of its own).
//
// Besides the embedding protocol the frame speaks two more conversations
// (hwp-kit-protocol.ts); `sendProofRequest`, `postTools` and
// `listenDocumentNotices` are their page side.
import {
  STUDIO_PATH,
  type DocumentAction,
  type EmbedMethod,
  type EmbedRequest,
  type EmbedResponse,
  type HelloResult,
  type LoadFileParams,
  type ProofBridgeRequest,
  type ProofBridgeResponse,
} from "./hwp-kit-protocol";

export type KitAnswer<T> = { data: T; error: null } | { data: null; error: string };

export interface KitEditorOptions {
  /** The studio page's address, resolved against the container's document. */
  studioUrl?: string;
  /** The studio's origin; by default that of `studioUrl`. */
  studioOrigin?: string;
  renderer?: "canvas2d";
  height?: string;
  /** How long one request may take before it fails. */
  requestTimeoutMs?: number;
  /** Connection: tries, and the wait between them. */
  connectTries?: number;
  connectIntervalMs?: number;
}

export interface LoadOptions {
  skipUnsavedGuard?: boolean;
  suppressDialogs?: boolean;
}

export interface KitEditor {
  /** The frame that shows the studio. */
  readonly element: HTMLIFrameElement;
  /** The origin messages to and from the studio must carry. */
  readonly origin: string;
  loadFile(bytes: Uint8Array, name: string, options?: LoadOptions): Promise<KitAnswer<{ pageCount: number }>>;
  exportHwp(): Promise<KitAnswer<Uint8Array>>;
  exportHwpx(): Promise<KitAnswer<Uint8Array>>;
  notifySaved(): Promise<KitAnswer<true>>;
  /** Closes the connection and removes the frame; pending requests fail. */
  destroy(): void;
}

export const KIT_DEFAULTS = {
  renderer: "canvas2d",
  height: "100%",
  requestTimeoutMs: 90_000,
  connectTries: 30,
  connectIntervalMs: 500,
} as const;

export const KIT_MESSAGES = {
  connectFailed: "편집기가 응답하지 않습니다. 화면을 다시 열어 주세요.",
  timeout: "편집기 응답이 지연되고 있습니다. 다시 시도해 주세요.",
  closed: "편집기가 닫혔습니다.",
  proofTimeout: "문서 검사 연결이 지연되고 있습니다. 다시 시도해 주세요.",
} as const;

function newId(): string {
  return globalThis.crypto.randomUUID();
}

function failed<T>(error: string): KitAnswer<T> {
  return { data: null, error };
}

interface Pending {
  resolve: (answer: KitAnswer<unknown>) => void;
  timer: ReturnType<typeof setTimeout>;
}

/**
 * Adds the studio frame to `container`, connects and answers the editor
 * once the studio reports it is ready, or the failure.
 */
export async function createEditor(container: HTMLElement, options: KitEditorOptions = {}): Promise<KitAnswer<KitEditor>> {
  const doc = container.ownerDocument;
  const view = doc.defaultView;
  if (!view) return failed("편집기를 넣을 화면이 없습니다.");
  const url = new URL(options.studioUrl ?? STUDIO_PATH, doc.baseURI);
  url.searchParams.set("renderer", options.renderer ?? KIT_DEFAULTS.renderer);
  const origin = options.studioOrigin ?? url.origin;
  const timeoutMs = options.requestTimeoutMs ?? KIT_DEFAULTS.requestTimeoutMs;
  const tries = options.connectTries ?? KIT_DEFAULTS.connectTries;
  const interval = options.connectIntervalMs ?? KIT_DEFAULTS.connectIntervalMs;

  const frame = doc.createElement("iframe");
  frame.src = url.href;
  frame.title = "한글 문서 편집기";
  Object.assign(frame.style, { width: "100%", height: options.height ?? KIT_DEFAULTS.height, border: "0", display: "block" });
  container.append(frame);

  const pending = new Map<string, Pending>();
  let closed = false;

  const onMessage = (event: MessageEvent) => {
    if (event.source !== frame.contentWindow || event.origin !== origin) return;
    const data = event.data as Partial<EmbedResponse> | null;
    if (!data || data.type !== "rhwp-embed-response" || typeof data.id !== "string") return;
    const entry = pending.get(data.id);
    if (!entry) return;
    pending.delete(data.id);
    clearTimeout(entry.timer);
    entry.resolve(typeof data.error === "string" ? failed(data.error) : { data: data.result, error: null });
  };
  view.addEventListener("message", onMessage);

  function request<T>(method: EmbedMethod, params?: unknown, transfer: Transferable[] = [], wait = timeoutMs): Promise<KitAnswer<T>> {
    const target = frame.contentWindow;
    if (closed || !target) return Promise.resolve(failed(KIT_MESSAGES.closed));
    const id = newId();
    return new Promise((resolve) => {
      const timer = setTimeout(() => {
        pending.delete(id);
        resolve(failed(KIT_MESSAGES.timeout));
      }, wait);
      pending.set(id, { resolve: resolve as Pending["resolve"], timer });
      const message: EmbedRequest = { type: "rhwp-embed-request", id, method, params };
      target.postMessage(message, origin, transfer);
    });
  }

  function destroy(): void {
    if (closed) return;
    closed = true;
    view!.removeEventListener("message", onMessage);
    for (const [, entry] of pending) {
      clearTimeout(entry.timer);
      entry.resolve(failed(KIT_MESSAGES.closed));
    }
    pending.clear();
    frame.remove();
  }

  // Connect: ask "hello" until the studio answers that it is ready.
  let connected = false;
  for (let attempt = 0; attempt < tries && !closed; attempt++) {
    const started = Date.now();
    const answer = await request<HelloResult>("hello", undefined, [], interval);
    if (answer.data?.ready) {
      connected = true;
      break;
    }
    const rest = interval - (Date.now() - started);
    if (rest > 0) await new Promise((r) => setTimeout(r, rest));
  }
  if (!connected) {
    destroy();
    return failed(KIT_MESSAGES.connectFailed);
  }

  const editor: KitEditor = {
    element: frame,
    origin,
    loadFile(bytes, name, loadOptions = {}) {
      // The studio gets its own copy; the caller's bytes stay usable.
      const copy = bytes.slice();
      const params: LoadFileParams = {
        bytes: copy,
        name,
        skipUnsavedGuard: loadOptions.skipUnsavedGuard ?? false,
        suppressDialogs: loadOptions.suppressDialogs ?? false,
      };
      return request<{ pageCount: number }>("loadFile", params, [copy.buffer]);
    },
    exportHwp: () => request<Uint8Array>("exportHwp"),
    exportHwpx: () => request<Uint8Array>("exportHwpx"),
    notifySaved: async () => {
      const answer = await request<unknown>("notifySaved");
      return answer.error === null ? { data: true, error: null } : failed(answer.error);
    },
    destroy,
  };
  return { data: editor, error: null };
}

/** Asks the studio's proof bridge; answers its result or its message. */
export function sendProofRequest<T>(
  frame: HTMLIFrameElement,
  origin: string,
  action: string,
  fields: Record<string, unknown> = {},
  timeoutMs = 15_000,
): Promise<KitAnswer<T>> {
  const target = frame.contentWindow;
  const view = frame.ownerDocument.defaultView;
  if (!target || !view) return Promise.resolve(failed(KIT_MESSAGES.closed));
  const id = newId();
  return new Promise((resolve) => {
    const done = (answer: KitAnswer<T>) => {
      clearTimeout(timer);
      view.removeEventListener("message", onMessage);
      resolve(answer);
    };
    const onMessage = (event: MessageEvent) => {
      if (event.source !== frame.contentWindow || event.origin !== origin) return;
      const data = event.data as Partial<ProofBridgeResponse> | null;
      if (!data || data.type !== "rasu-proof-response" || data.id !== id) return;
      done(typeof data.error === "string" ? failed(data.error) : { data: data.result as T, error: null });
    };
    const timer = setTimeout(() => done(failed(KIT_MESSAGES.proofTimeout)), timeoutMs);
    view.addEventListener("message", onMessage);
    const message: ProofBridgeRequest = { ...fields, type: "rasu-proof-request", id, action };
    target.postMessage(message, origin);
  });
}

/** The page's toolbar switch: all the studio's tools, or the simple set. */
export function postTools(frame: HTMLIFrameElement, origin: string, expanded: boolean): void {
  frame.contentWindow?.postMessage({ type: "rasu-tools", expanded }, origin);
}

const ACTIONS: readonly DocumentAction[] = ["changed", "proof-changed", "open", "save", "print"];

/** Calls `onNotice` for each "rasu-document" notice of the frame; returns the unsubscribe. */
export function listenDocumentNotices(frame: HTMLIFrameElement, origin: string, onNotice: (action: DocumentAction) => void): () => void {
  const view = frame.ownerDocument.defaultView;
  if (!view) return () => {};
  const onMessage = (event: MessageEvent) => {
    if (event.source !== frame.contentWindow || event.origin !== origin) return;
    const data = event.data as { type?: unknown; action?: unknown } | null;
    if (data?.type === "rasu-document" && ACTIONS.includes(data.action as DocumentAction)) onNotice(data.action as DocumentAction);
  };
  view.addEventListener("message", onMessage);
  return () => view.removeEventListener("message", onMessage);
}
