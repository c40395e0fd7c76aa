"use client";
// The home page's main-column cards: the four status chips, the required
// documents warning and the newest notifications. Each reads its own data.
import { AlertTriangle, Bell, CalendarDays } from "lucide-react";
import Link from "next/link";

import { formatKrw } from "@/lib/format";
import { complianceChipText, needsComplianceWarning, type HomeCompliance } from "@/lib/home/compliance";
import { loadHomeNotifications } from "@/lib/home/load";
import type { HomeStats } from "@/lib/home/rules";
import { useHomeCard } from "@/components/home/use-home-card";
import { CARD, Placeholder } from "./side-cards";

export function StatChips({ stats, compliance }: { stats: HomeStats; compliance: HomeCompliance }) {
  const chips: Array<[string, string, string]> = [
    ["giving", "이번 주 헌금", stats.loaded ? formatKrw(stats.weeklyGiving) : "—"],
    ["newcomers", "새가족", stats.loaded ? `${stats.newcomers}명` : "—"],
    ["upcoming", "다가오는 일정", stats.loaded ? `${stats.upcomingEvents}건` : "—"],
    ["compliance", "필수서류 점검", complianceChipText(compliance)],
  ];
  return (
    <div className="grid grid-cols-2 gap-3 lg:grid-cols-4" data-home-chips data-loaded={stats.loaded ? "true" : "false"}>
      {chips.map(([key, label, value]) => (
        <div key={key} className={CARD} data-chip={key}>
          <div className="text-[12px] text-text-secondary">{label}</div>
          <div className="mt-1 text-[18px] font-bold text-text" data-chip-value>
            {value}
          </div>
        </div>
      ))}
    </div>
  );
}

export function ComplianceWarning({ compliance }: { compliance: HomeCompliance }) {
  if (!needsComplianceWarning(compliance)) return null;
  return (
    <section aria-label="필수서류 점검" className="flex flex-wrap items-center gap-3 rounded-2xl border border-line bg-warning-soft p-4" data-compliance-warning>
      <AlertTriangle size={18} className="shrink-0 text-warning" aria-hidden />
      <div className="min-w-0 flex-1 text-[13px]">
        <div className="flex flex-wrap items-center gap-2">
          <span className="font-bold text-text">필수서류 점검이 필요해요</span>
          <span className="rounded-full bg-card px-2 text-[11px] font-semibold text-warning">{compliance.inspectionLabel}</span>
        </div>
        <p className="text-text-secondary">
          <span className="text-danger">긴급 {compliance.critical}건</span> <span>경고 {compliance.warning}건</span>{" "}
          <span>
            · {compliance.presbyteryLabel} 정기감사까지 {compliance.inspectionLabel}
          </span>
        </p>
      </div>
      <Link prefetch={false} href="/dashboard/compliance" className="text-[13px] font-semibold text-brand">
        점검하기 →
      </Link>
    </section>
  );
}

export function NotificationCard() {
  const rows = useHomeCard(loadHomeNotifications, "notifications");
  return (
    <section aria-label="최근 알림" className="flex flex-col gap-2" data-home-notifications>
      <h2 className="text-[15px] font-bold text-text">최근 알림</h2>
      <div className={CARD}>
        {rows === null ? (
          <Placeholder rows={3} />
        ) : rows.length === 0 ? (
          <p className="text-[13px] text-text-tertiary">최근 알림이 없습니다.</p>
        ) : (
          <ul className="flex flex-col gap-3">
            {rows.map((n, i) => {
              const Icon = n.icon === "calendar" ? CalendarDays : Bell;
              return (
                <li key={i} className="flex gap-3 text-[13px]" data-notification-row>
                  <span
                    className={`flex h-8 w-8 shrink-0 items-center justify-center rounded-lg ${n.tone === "info" ? "bg-brand-soft text-brand" : "bg-fill text-text-secondary"}`}
                  >
                    <Icon size={15} aria-hidden />
                  </span>
                  <div className="min-w-0 flex-1">
                    <div className="break-keep font-semibold text-text">{n.title}</div>
                    <div className="break-keep text-text-secondary">{n.meta}</div>
                  </div>
                  <span className="shrink-0 text-[12px] text-text-tertiary">{n.time}</span>
                </li>
              );
            })}
          </ul>
        )}
      </div>
    </section>
  );
}
