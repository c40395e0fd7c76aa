"use client";
// The calendar's keyboard shortcuts (t, m, w, d, a) on the window, off while
// the editor is open, in a field, or with Meta/Ctrl/Alt held.
import { useEffect, useRef } from "react";

import { shortcutAction, type ShortcutAction } from "@/lib/calendar";

function inEditable(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.isContentEditable || ["INPUT", "TEXTAREA", "SELECT"].includes(target.tagName);
}

export function useCalendarShortcuts(editorOpen: boolean, act: (action: ShortcutAction) => void): void {
  const latest = useRef(act);
  useEffect(() => {
    latest.current = act;
  }, [act]);
  useEffect(() => {
    if (editorOpen) return;
    const onKey = (e: KeyboardEvent) => {
      const action = shortcutAction(
        { key: e.key, metaKey: e.metaKey, ctrlKey: e.ctrlKey, altKey: e.altKey, inEditable: inEditable(e.target) },
        false,
      );
      if (!action) return;
      if (action === "today") e.preventDefault();
      latest.current(action);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [editorOpen]);
}
