"use client";
// What the website builder tells the preview in its frame: the whole draft
// (UPDATE_PREVIEW) and the selected section (SELECT_SECTION). Only messages
// from this page's own origin count. The listener is added when this module
// is first evaluated, and a message that arrives before the renderer reads
// it is kept. The builder posts both messages when the frame has loaded, but
// the frame's scripts may still be starting then, so the frame also says
// PREVIEW_READY to its parent (at the parent's origin, which must be its
// own) once it listens, and the builder posts both again.
import { useSyncExternalStore } from "react";

import { PREVIEW_MESSAGES } from "@/lib/website/messages";
import type { WebsiteSection } from "@/lib/website/registry";

export interface BuilderMessages {
  /** The last draft the builder sent, or null before the first. */
  sections: WebsiteSection[] | null;
  /** The last selection, numbered so that selecting the same section again is seen. */
  select: { id: string | null; seq: number } | null;
}

let state: BuilderMessages = { sections: null, select: null };
const listeners = new Set<() => void>();

function isSection(value: unknown): value is WebsiteSection {
  if (value === null || typeof value !== "object") return false;
  const s = value as Partial<WebsiteSection>;
  return typeof s.id === "string" && typeof s.type === "string";
}

/** Applies one message; answers whether it was one of the builder's. */
export function receiveBuilderMessage(origin: string, ownOrigin: string, data: unknown): boolean {
  if (origin !== ownOrigin || data === null || typeof data !== "object") return false;
  const message = data as { type?: unknown; sections?: unknown; id?: unknown };
  if (message.type === PREVIEW_MESSAGES.update && Array.isArray(message.sections)) {
    const sections = message.sections.filter(isSection).map((s) => ({
      ...s,
      content: s.content !== null && typeof s.content === "object" ? s.content : {},
      settings: s.settings !== null && typeof s.settings === "object" ? s.settings : {},
    }));
    state = { ...state, sections };
  } else if (message.type === PREVIEW_MESSAGES.select) {
    const id = typeof message.id === "string" && message.id !== "" ? message.id : null;
    state = { ...state, select: { id, seq: (state.select?.seq ?? 0) + 1 } };
  } else {
    return false;
  }
  for (const listener of listeners) listener();
  return true;
}

if (typeof window !== "undefined") {
  window.addEventListener("message", (event) => receiveBuilderMessage(event.origin, window.location.origin, event.data));
  if (window.parent !== window) window.parent.postMessage({ type: PREVIEW_MESSAGES.ready }, window.location.origin);
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

const serverState: BuilderMessages = { sections: null, select: null };

/** The messages received so far. */
export function currentBuilderMessages(): BuilderMessages {
  return state;
}

export function useBuilderMessages(): BuilderMessages {
  return useSyncExternalStore(subscribe, () => state, () => serverState);
}
