"use client";
// Members of the frame whose subsystems are not built yet. Each stands at
// its place in the tree and does nothing else: no update is checked and no
// calendar bridge is started.
import type { ReactNode } from "react";

/** Place of the external calendar connection; renders its children only. */
export function ExternalCalendarProvider({ children }: { children: ReactNode }) {
  return <>{children}</>;
}

/** Place of the update check; renders nothing. */
export function UpdatePrompt() {
  return null;
}
