"use client";
// The settings route: the query parameter "tab" picks one panel (no tab
// bar; the sub-menu and the profile menu link to the tabs). A missing or
// unknown tab is the church tab.
import { useSearchParams } from "next/navigation";
import { Suspense, type ReactNode } from "react";

import { OnboardingGuide } from "@/components/onboarding/onboarding-guide";

import { BackupSettings } from "@/components/backup/backup-settings";
import { ChurchSettings } from "./church-settings";
import { DisplaySettings } from "./display-settings";
import { ExternalConnectionsSection } from "./external-connections-section";
import { SecuritySettings } from "./security-settings";

export const SETTINGS_TABS = {
  guide: "시작 가이드",
  church: "교회 설정",
  display: "화면",
  security: "보안",
  backup: "백업",
  connections: "외부 연결",
} as const;
export type SettingsTab = keyof typeof SETTINGS_TABS;

export function settingsTab(value: string | null | undefined): SettingsTab {
  return value && Object.hasOwn(SETTINGS_TABS, value) ? (value as SettingsTab) : "church";
}

const PANELS: Record<SettingsTab, () => ReactNode> = {
  guide: () => (
    <div data-guide-settings>
      <OnboardingGuide alwaysShow />
    </div>
  ),
  church: () => <ChurchSettings />,
  display: () => <DisplaySettings />,
  security: () => <SecuritySettings />,
  backup: () => <BackupSettings />,
  connections: () => <ExternalConnectionsSection />,
};

function Panel() {
  const tab = settingsTab(useSearchParams()?.get("tab"));
  // Keyed by tab: switching tabs through the sub-menu opens each panel afresh.
  return <div key={tab}>{PANELS[tab]()}</div>;
}

export function SettingsPage() {
  return (
    <div className="-mx-4 -my-5 min-h-full bg-page-alt px-4 py-5 md:-mx-7 md:-my-6 md:px-7 md:py-6">
      <div className="mx-auto w-full max-w-3xl">
        <Suspense fallback={<p className="text-[13px] text-text-secondary">설정을 불러오는 중입니다.</p>}>
          <Panel />
        </Suspense>
      </div>
    </div>
  );
}
