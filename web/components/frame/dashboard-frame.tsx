"use client";
// The frame around every page under /dashboard, outermost first: the
// desktop-only gate; the desktop set-up beside the app lock; the external
// calendar connection; the start-up backup and update checks; the sidebar
// and breadcrumb contexts; the icon rail, the header and the page area.
import { Suspense, type ReactNode } from "react";

import { AppLockProvider } from "@/lib/app-lock";

import { DashboardHeader } from "./dashboard-header";
import { DesktopOnlyGate } from "./desktop-only-gate";
import { DesktopRootSetup } from "./desktop-root-setup";
import { HeaderCrumbProvider } from "./header-crumb";
import { IconRail } from "./icon-rail";
import { LockScreen } from "./lock-screen";
import { AutoBackupOnStart } from "@/components/settings/auto-backup-on-start";

import { ExternalCalendarProvider } from "./not-built";
import { SidebarProvider } from "./sidebar-context";
import { UpdatePrompt } from "./update-prompt";

function HeaderPlaceholder() {
  return <div className="h-14 shrink-0 border-b border-[var(--line-soft)]" />;
}

export function DashboardFrame({ children }: { children: ReactNode }) {
  return (
    <DesktopOnlyGate>
      <DesktopRootSetup />
      <AppLockProvider renderLockScreen={(props) => <LockScreen {...props} />}>
        <ExternalCalendarProvider>
          <AutoBackupOnStart />
          <UpdatePrompt />
          <SidebarProvider>
            <HeaderCrumbProvider>
              <div
                className="rasu-desktop flex min-h-screen bg-[var(--surface-page)] text-[var(--text-primary)]"
                data-dashboard-frame
              >
                <Suspense>
                  <IconRail />
                </Suspense>
                <main className="flex h-screen min-w-0 flex-1 flex-col overflow-hidden">
                  <Suspense fallback={<HeaderPlaceholder />}>
                    <DashboardHeader />
                  </Suspense>
                  <div
                    className="flex-1 overflow-y-auto bg-[var(--surface-page)] px-4 py-5 md:px-7 md:py-6"
                    data-page-area
                  >
                    {children}
                  </div>
                </main>
              </div>
            </HeaderCrumbProvider>
          </SidebarProvider>
        </ExternalCalendarProvider>
      </AppLockProvider>
    </DesktopOnlyGate>
  );
}
