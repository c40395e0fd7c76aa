"use client";
// What the website builder tells the preview in its frame: the whole draft
// (UPDATE_PREVIEW) and the selected section (SELECT_SECTION). Only messages
// from this page's own origin count. The listener is added when this module
// is first evaluated, before the page has hydrated, so a message the builder
// posts as soon as the frame has loaded is kept until the renderer reads it.
import { useSyncExternalStore } from "react";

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
  if (message.type === "UPDATE_PREVIEW" && Array.isArray(message.sections)) {
    const sections = message.sections.filter(isSection).map((s) => ({
      ...s,
      content: s.content !== null && typeof s.content === "object" ? s.content : {},
      settings: s.settings !== null && typeof s.settings === "object" ? s.settings : {},
    }));
    state = { ...state, sections };
  } else if (message.type === "SELECT_SECTION") {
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
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

const serverState: BuilderMessages = { sections: null, select: null };

export function useBuilderMessages(): BuilderMessages {
  return useSyncExternalStore(subscribe, () => state, () => serverState);
}
