"use client";
// Switches the document to the desktop theme before the dashboard is first
// painted (the stored display scale is set earlier still, before hydration:
// instrumentation-client.ts). Renders nothing.
import { useLayoutEffect } from "react";

export function DesktopRootSetup() {
  useLayoutEffect(() => {
    const root = document.documentElement;
    root.classList.add("rasu-desktop");
    return () => root.classList.remove("rasu-desktop");
  }, []);
  return null;
}
