"use client";
// The live preview of the draft: /preview in a frame, inside a browser-like
// window (desktop view) or a phone outline (mobile view). The frame does not
// read the database: it shows what the builder posts to it, the whole draft
// after every change and the selection, both again each time the frame has
// loaded and again when the frame says it is ready to listen. Messages carry
// this page's own origin as their target, never "*", and only the frame's
// own readiness message from this origin is heard.
import { Eye } from "lucide-react";
import { useCallback, useEffect, useRef } from "react";

import type { WebsiteSection } from "@/lib/website/registry";
import { PREVIEW_MESSAGES } from "@/lib/website/messages";

import { createPreviewImages, type PreviewImages } from "./preview-images";

export const SITE_DOMAIN = "rasu.church";

export function PreviewCanvas({
  sections,
  selectedId,
  viewMode,
  frameUrl,
}: {
  sections: WebsiteSection[];
  selectedId: string | null;
  viewMode: "desktop" | "mobile";
  frameUrl: string;
}) {
  const frame = useRef<HTMLIFrameElement>(null);
  const latest = useRef({ sections, selectedId });
  useEffect(() => {
    latest.current = { sections, selectedId };
  }, [sections, selectedId]);

  const images = useRef<PreviewImages | null>(null);
  useEffect(() => {
    const made = createPreviewImages();
    images.current = made;
    return () => {
      images.current = null;
      made.dispose();
    };
  }, []);

  const post = useCallback((message: unknown) => {
    frame.current?.contentWindow?.postMessage(message, window.location.origin);
  }, []);
  const postDraft = useCallback(
    (list: WebsiteSection[]) => post({ type: PREVIEW_MESSAGES.update, sections: images.current ? images.current.forFrame(list) : list }),
    [post],
  );

  useEffect(() => postDraft(sections), [postDraft, sections]);
  useEffect(() => post({ type: PREVIEW_MESSAGES.select, id: selectedId }), [post, selectedId]);

  const postAll = useCallback(() => {
    postDraft(latest.current.sections);
    post({ type: PREVIEW_MESSAGES.select, id: latest.current.selectedId });
  }, [post, postDraft]);

  useEffect(() => {
    const onMessage = (event: MessageEvent) => {
      const data = event.data as { type?: unknown } | null;
      if (event.origin !== window.location.origin || event.source !== frame.current?.contentWindow) return;
      if (data && data.type === PREVIEW_MESSAGES.ready) postAll();
    };
    window.addEventListener("message", onMessage);
    return () => window.removeEventListener("message", onMessage);
  }, [postAll]);

  const iframe = <iframe ref={frame} src={frameUrl} title="Live Preview" onLoad={postAll} className="h-full w-full border-0 bg-card" data-preview-frame />;

  if (viewMode === "mobile") {
    return (
      <div className="flex h-full items-center justify-center overflow-auto p-6">
        <div className="h-[812px] w-[375px] shrink-0 overflow-hidden rounded-[40px] border-[14px] border-text bg-card shadow-xl">{iframe}</div>
      </div>
    );
  }
  return (
    <div className="flex h-full flex-col overflow-hidden rounded-xl border border-line bg-card shadow-sm">
      <div className="flex items-center gap-3 border-b border-line bg-page-alt px-4 py-2">
        <span className="flex gap-1.5" aria-hidden>
          <span className="h-3 w-3 rounded-full bg-danger" />
          <span className="h-3 w-3 rounded-full bg-warning" />
          <span className="h-3 w-3 rounded-full bg-success" />
        </span>
        <span className="flex items-center gap-1.5 rounded-md bg-card px-3 py-1 text-[12px] text-text-secondary">
          <Eye size={12} aria-hidden /> {SITE_DOMAIN}
        </span>
      </div>
      <div className="min-h-0 flex-1">{iframe}</div>
    </div>
  );
}
