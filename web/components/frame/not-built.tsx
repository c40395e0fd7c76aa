"use client";
// Members of the frame whose subsystems are not built yet. Each stands at
// its place in the tree and does nothing else: no calendar bridge is started.
import type { ReactNode } from "react";

/** Place of the external calendar connection; renders its children only. */
export function ExternalCalendarProvider({ children }: { children: ReactNode }) {
  return <>{children}</>;
}
