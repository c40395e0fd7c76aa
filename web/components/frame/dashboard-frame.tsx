"use client";
// The frame around every page under /dashboard, outermost first: the
// desktop-only gate; the desktop set-up beside the app lock; the external
// calendar connection; the start-up backup and update checks; the sidebar
// and breadcrumb contexts; the icon rail, the header and the page area.
//
// In the shell, a dashboard page asks for the app lock's settings as it
// starts (instrumentation-client.ts), and loading this code asks for them
// too when the page started elsewhere, so that reading (the database opening
// comes with it) runs while the page is hydrated; the lock provider takes it
// when it mounts.
import { Suspense, type ReactNode } from "react";

import { AppLockProvider } from "@/components/app-lock/provider";
import { readLockSettingsEarly } from "@/lib/app-lock/early-read";
import { DEFAULT_TENANT } from "@/lib/data/local-db";
import { isDesktopShell } from "@/lib/shell/desktop";

import { DashboardHeader } from "./dashboard-header";
import { DesktopOnlyGate } from "./desktop-only-gate";
import { DesktopRootSetup } from "./desktop-root-setup";
import { HeaderCrumbProvider } from "./header-crumb";
import { IconRail } from "./icon-rail";
import { LockScreen } from "@/components/app-lock/lock-screen";
import { AutoBackupOnStart } from "@/components/backup/auto-backup-on-start";
import { ExternalCalendarProvider } from "@/components/calendar-connection/provider";
import { SidebarProvider } from "./sidebar-context";
import { UpdatePrompt } from "@/components/updater/update-prompt";

if (isDesktopShell()) readLockSettingsEarly(DEFAULT_TENANT);

function HeaderPlaceholder() {
  return <div className="h-14 shrink-0 border-b border-line-soft" />;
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
                className="rasu-desktop flex min-h-screen bg-page text-text"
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
                    className="flex-1 overflow-y-auto bg-page px-4 py-5 md:px-7 md:py-6"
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
