// A miniature application window around a mock screen: title bar with the
// three dots, the title in a monospace pill, and the screen below.
import type { ReactNode } from "react";

export function ProductWindowFrame({ title, children }: { title: string; children: ReactNode }) {
  return (
    <div className="overflow-hidden rounded-2xl border border-line bg-card shadow-elevation-overlay">
      <div className="flex items-center gap-3 border-b border-line bg-page-alt px-4 py-2.5">
        <div className="flex w-10 gap-1.5" aria-hidden>
          <span className="size-2.5 rounded-full bg-danger/70" />
          <span className="size-2.5 rounded-full bg-warning/70" />
          <span className="size-2.5 rounded-full bg-success/70" />
        </div>
        <div className="flex flex-1 justify-center">
          <span className="truncate rounded-md border border-line bg-card px-3 py-0.5 font-mono text-[11px] text-text-tertiary">{title}</span>
        </div>
        <div className="w-10" aria-hidden />
      </div>
      {children}
    </div>
  );
}
