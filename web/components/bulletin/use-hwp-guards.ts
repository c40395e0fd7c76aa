"use client";
// What keeps unsaved HWP edits from being lost, while the host is shown:
// - leaving the page (reload, closing it outside the shell): the browser's
//   own question while dirty;
// - a click on one of the app's own links while busy or dirty: held; while
//   dirty the user is asked and the link followed on yes;
// - inside the shell, the window's close request: refused while busy (a
//   copy may be half written), asked about while dirty, else the window
//   closes.
import { useRouter } from "next/navigation";
import { useEffect } from "react";

import { HWP_TEXT, guardedLinkTarget } from "@/lib/bulletin/hwp-host";
import { confirmDialog } from "@/lib/dialogs";
import { isInShell } from "@/lib/shell/desktop";

import type { HwpState } from "./use-hwp-state";

export function useHwpGuards(state: HwpState) {
  const router = useRouter();
  const { busyRef, dirtyRef, setDirty } = state;

  useEffect(() => {
    let asking = false;
    const beforeUnload = (event: BeforeUnloadEvent) => {
      if (!dirtyRef.current) return;
      event.preventDefault();
      event.returnValue = "";
    };
    const click = (event: MouseEvent) => {
      const anchor = event.target instanceof Element ? event.target.closest("a") : null;
      if (!anchor || event.defaultPrevented) return;
      const to = guardedLinkTarget(
        {
          href: anchor.getAttribute("href") === null ? "" : anchor.href,
          target: anchor.target,
          download: anchor.hasAttribute("download"),
          newWindow: event.button !== 0 || event.ctrlKey || event.metaKey || event.shiftKey || event.altKey,
        },
        window.location.href,
      );
      if (to === null || (!busyRef.current && !dirtyRef.current)) return;
      event.preventDefault();
      event.stopPropagation();
      if (busyRef.current || asking) return;
      asking = true;
      void confirmDialog(HWP_TEXT.askLeave).then((yes) => {
        asking = false;
        if (!yes) return;
        setDirty(false);
        const url = new URL(to);
        router.push(url.pathname + url.search + url.hash);
      });
    };
    window.addEventListener("beforeunload", beforeUnload);
    window.addEventListener("click", click, true);
    return () => {
      window.removeEventListener("beforeunload", beforeUnload);
      window.removeEventListener("click", click, true);
    };
  }, [busyRef, dirtyRef, setDirty, router]);

  useEffect(() => {
    if (!isInShell()) return;
    let removed = false;
    let stop: (() => void) | null = null;
    let asking = false;
    void (async () => {
      const windowControl = await import("@/lib/shell/window");
      const unlisten = await windowControl.onCloseRequested(async () => {
        if (busyRef.current || asking) return;
        if (dirtyRef.current) {
          asking = true;
          const yes = await confirmDialog(HWP_TEXT.askQuit);
          asking = false;
          if (!yes || busyRef.current) return;
          setDirty(false);
        }
        await windowControl.destroy().catch((err: unknown) => console.error(err));
      });
      if (removed) unlisten();
      else stop = unlisten;
    })().catch((err: unknown) => console.error(err));
    return () => {
      removed = true;
      stop?.();
    };
  }, [busyRef, dirtyRef, setDirty]);
}
