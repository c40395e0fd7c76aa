"use client";
// Switches the document to the desktop theme and applies the stored display
// scale before the dashboard is first painted. Renders nothing.
import { useLayoutEffect } from "react";

import { applyUiScale, readUiScale } from "@/lib/display-scale";

export function DesktopRootSetup() {
  useLayoutEffect(() => {
    const root = document.documentElement;
    root.classList.add("rasu-desktop");
    void applyUiScale(readUiScale());
    return () => root.classList.remove("rasu-desktop");
  }, []);
  return null;
}
