"use client";
// Refuses to run the dashboard outside the desktop shell. During static
// rendering and hydration the answer is "outside", so the exported HTML
// holds the desktop-only page; inside the shell the dashboard replaces it
// right after hydration, and until then the shell's own style sheet keeps
// that page out of sight (it is marked data-desktop-only-page), so the
// desktop app never flashes a notice that it is not one.
import { MonitorDown } from "lucide-react";
import { useSyncExternalStore, type ReactNode } from "react";

import { isDesktopShell } from "@/lib/shell/desktop";

const subscribe = () => () => {};

export function DesktopOnlyGate({ children }: { children: ReactNode }) {
  const inShell = useSyncExternalStore(subscribe, isDesktopShell, () => false);
  if (inShell) return <>{children}</>;
  return (
    <div
      className="flex min-h-screen flex-col items-center justify-center gap-4 bg-page px-6 text-center"
      data-desktop-only-page
    >
      <div className="flex h-16 w-16 items-center justify-center rounded-2xl border border-line-soft bg-card">
        <MonitorDown size={28} className="text-brand" aria-hidden />
      </div>
      <h1 className="font-display text-xl font-bold text-text">라수는 데스크톱 앱 전용입니다</h1>
      <p className="max-w-sm text-sm leading-relaxed text-text-secondary">
        교적·헌금 등 관리자 데이터는 개인정보 보호를 위해 데스크톱 앱에서만 다룹니다. 라수 앱을 설치해 실행해 주세요.
      </p>
    </div>
  );
}
