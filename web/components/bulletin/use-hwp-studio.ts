"use client";
// The HWP studio in its frame: the kit's embedding client is loaded when
// HWP mode opens, adds the frame to `area` and connects. Inside the desktop
// shell the studio comes from its own origin (studioAddress). The frame is
// closed and removed with the host.
import { useEffect, useRef, useState, type RefObject } from "react";

import { HWP_TEXT } from "@/lib/bulletin/hwp-host";
import type { KitEditor } from "@/lib/bulletin/hwp-kit-client";
import { studioAddress } from "@/lib/bulletin/hwp-kit-protocol";
import { isInShell } from "@/lib/shell/desktop";

export function useHwpStudio(area: RefObject<HTMLDivElement | null>, setStatus: (text: string) => void, onReady: (editor: KitEditor) => void) {
  const editorRef = useRef<KitEditor | null>(null);
  const [editor, setEditor] = useState<KitEditor | null>(null);
  const ready = useRef(onReady);
  useEffect(() => {
    ready.current = onReady;
  }, [onReady]);

  useEffect(() => {
    let removed = false;
    (async () => {
      const kit = await import("@/lib/bulletin/hwp-kit-client");
      const container = area.current;
      if (removed || !container) return;
      const { url, origin } = studioAddress(isInShell());
      const made = await kit.createEditor(container, { studioUrl: url, studioOrigin: origin, renderer: "canvas2d", height: "100%", requestTimeoutMs: 90_000 });
      if (made.error !== null) {
        if (!removed) setStatus(HWP_TEXT.openFailedEditor + made.error);
        return;
      }
      if (removed) {
        made.data.destroy();
        return;
      }
      editorRef.current = made.data;
      setEditor(made.data);
      setStatus(HWP_TEXT.ready);
      ready.current(made.data);
    })().catch((err: unknown) => {
      if (!removed) setStatus(HWP_TEXT.openFailedEditor + (err instanceof Error ? err.message : String(err)));
    });
    return () => {
      removed = true;
      editorRef.current?.destroy();
      editorRef.current = null;
    };
    // Once per host: the frame lives as long as the host.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  return { editor, editorRef };
}
