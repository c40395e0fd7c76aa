"use client";
// The church menu (left of the header) and the profile menu (right): a
// disclosure with the church and pastor names and links into the settings.
import { Archive, ChevronDown, Lock, Plug, Settings, ShieldCheck, type LucideIcon } from "lucide-react";
import { useCallback, useRef, useState } from "react";

import { useAppLock } from "@/components/app-lock/provider";
import { useChurchProfile } from "@/components/common/use-church-profile";

import { useDismiss } from "./use-dismiss";
import { GuardedLink } from "@/components/common/leave-guard";

const ENTRIES: readonly { tab: string; label: string; icon: LucideIcon }[] = [
  { tab: "church", label: "교회·목회자 정보", icon: Settings },
  { tab: "security", label: "보안 설정", icon: ShieldCheck },
  { tab: "backup", label: "백업·복원", icon: Archive },
  { tab: "connections", label: "Claude·Codex 연결", icon: Plug },
];

export function ProfileMenu({ church = false, onNavigate }: { church?: boolean; onNavigate?: () => void }) {
  const { churchName, pastorDisplay, pastorInitials } = useChurchProfile();
  const { enabled, lock } = useAppLock();
  const [open, setOpen] = useState(false);
  const ref = useRef<HTMLDetailsElement>(null);
  const summaryRef = useRef<HTMLElement>(null);
  const close = useCallback(() => setOpen(false), []);
  const focusSummary = useCallback(() => summaryRef.current?.focus(), []);
  useDismiss(open, ref, close, focusSummary);

  const choose = () => {
    setOpen(false);
    onNavigate?.();
  };

  return (
    <details
      ref={ref}
      open={open}
      onToggle={(e) => setOpen(e.currentTarget.open)}
      className="relative"
      data-menu={church ? "church" : "profile"}
    >
      <summary
        ref={summaryRef}
        aria-label={church ? "교회 설정 메뉴" : "프로필 메뉴"}
        className="flex cursor-pointer list-none items-center gap-2 rounded-lg px-1 py-1 hover:bg-hover [&::-webkit-details-marker]:hidden"
      >
        <span className="flex h-7 w-7 shrink-0 items-center justify-center rounded-full bg-brand text-[11px] font-bold text-on-brand">
          {church ? "라수" : pastorInitials}
        </span>
        {church ? (
          <span className="flex min-w-0 flex-1 flex-col leading-tight">
            <span className="truncate text-sm font-bold text-text">{churchName}</span>
            <span className="truncate text-[11px] text-text-tertiary">{pastorDisplay}</span>
          </span>
        ) : null}
        <ChevronDown size={12} className="shrink-0 text-text-tertiary" aria-hidden />
      </summary>
      <div
        className={`rasu-pop-in absolute top-full z-50 mt-1.5 w-60 rounded-xl border border-line-soft bg-card p-1.5 shadow-elevation-lg ${
          church ? "left-0" : "right-0"
        }`}
      >
        <div className="px-2.5 pb-2 pt-1.5">
          <div className="truncate text-sm font-bold text-text">{churchName}</div>
          <div className="truncate text-xs text-text-secondary">{pastorDisplay}</div>
        </div>
        <nav aria-label="프로필 설정" className="border-t border-line-soft pt-1">
          {ENTRIES.map(({ tab, label, icon: Icon }) => (
            <GuardedLink
              key={tab}
              href={`/dashboard/setup?tab=${tab}`}
              prefetch={false}
              onClick={choose}
              className="flex items-center gap-2 rounded-lg px-2.5 py-2 text-[13px] text-text hover:bg-hover"
            >
              <Icon size={15} className="text-text-secondary" aria-hidden />
              {label}
            </GuardedLink>
          ))}
          {enabled ? (
            <button
              type="button"
              onClick={() => {
                setOpen(false);
                lock();
              }}
              className="flex w-full items-center gap-2 rounded-lg px-2.5 py-2 text-left text-[13px] text-text hover:bg-hover"
            >
              <Lock size={15} className="text-text-secondary" aria-hidden />
              화면 잠금
            </button>
          ) : null}
        </nav>
      </div>
    </details>
  );
}
