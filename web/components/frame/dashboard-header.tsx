"use client";
// The 56-px bar above every dashboard page: where the user is (church menu,
// breadcrumbs or the sub-page switcher, today's date) and, on the right, the
// screen lock, the notification bell and the profile menu.
import { ChevronDown, ChevronRight, Lock, Menu } from "lucide-react";
import { usePathname, useSearchParams } from "next/navigation";
import { useEffect, useRef, useState } from "react";

import { useAppLock } from "@/components/app-lock/provider";
import { koreanDateWithWeekday } from "@/lib/dates";
import { areaForPath, currentSub, subHref, type NavArea, type NavSub } from "@/lib/navigation";

import { useHeaderCrumbExtra } from "./header-crumb";
import { NotificationBell } from "@/components/reminders/notification-bell";
import { ProfileMenu } from "./profile-menu";
import { useSidebar } from "./sidebar-context";
import { SubMenuItems } from "./sub-menu-items";
import { useDismiss } from "./use-dismiss";
import { GuardedLink } from "@/components/common/leave-guard";

function Heading({ children }: { children: string }) {
  return <span className="truncate font-bold text-text">{children}</span>;
}

function Chevron() {
  return <ChevronRight size={14} className="shrink-0 text-text-tertiary" aria-hidden />;
}

function SubSwitcher({ area, sub }: { area: NavArea; sub: NavSub }) {
  const [open, setOpen] = useState(false);
  const ref = useRef<HTMLDivElement>(null);
  useDismiss(open, ref, () => setOpen(false));
  return (
    <div ref={ref} className="rasu-subswitch relative min-w-0">
      <button
        type="button"
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => setOpen(!open)}
        className="flex min-w-0 items-center gap-1 rounded-md px-1 py-0.5 text-sm hover:bg-hover"
      >
        <Heading>{sub.label}</Heading>
        <ChevronDown size={14} className="shrink-0 text-text-tertiary" aria-hidden />
      </button>
      {open ? (
        <div
          role="menu"
          className="rasu-pop-in absolute left-0 top-full z-50 mt-1.5 min-w-[190px] rounded-xl border border-line bg-card p-1.5 shadow-elevation-md"
        >
          <SubMenuItems area={area} currentHref={subHref(sub)} onChoose={() => setOpen(false)} />
        </div>
      ) : null}
    </div>
  );
}

function Breadcrumbs() {
  const pathname = usePathname() ?? "/dashboard";
  const tab = useSearchParams()?.get("tab") ?? null;
  const extra = useHeaderCrumbExtra();
  const area = areaForPath(pathname);
  const sub = currentSub(area, pathname, tab);
  const crumbLink = "shrink-0 whitespace-nowrap text-text-tertiary hover:text-text-secondary";

  let tail;
  if (extra) {
    tail = (
      <>
        <GuardedLink href={subHref(sub)} prefetch={false} className={crumbLink}>
          {sub.label}
        </GuardedLink>
        <Chevron />
        <Heading>{extra}</Heading>
      </>
    );
  } else if (area.subs.length > 1) {
    tail = <SubSwitcher area={area} sub={sub} />;
  } else {
    tail = <Heading>{sub.label}</Heading>;
  }

  return (
    <nav aria-label="현재 위치" className="flex min-w-0 items-center gap-1.5 whitespace-nowrap text-sm">
      {area.label !== sub.label ? (
        <>
          <GuardedLink href={subHref(area.subs[0])} prefetch={false} className={crumbLink}>
            {area.label}
          </GuardedLink>
          <Chevron />
        </>
      ) : null}
      {tail}
    </nav>
  );
}

export function DashboardHeader() {
  const { setOpen } = useSidebar();
  const { enabled, lock } = useAppLock();
  const [dateText, setDateText] = useState("");
  useEffect(() => setDateText(koreanDateWithWeekday()), []);

  return (
    <header className="flex h-14 shrink-0 items-center justify-between gap-3 border-b border-line-soft bg-page px-4 md:px-7">
      <div className="flex min-w-0 items-center gap-2 md:gap-3.5">
        <button
          type="button"
          aria-label="메뉴 열기"
          onClick={() => setOpen(true)}
          className="flex h-8 w-8 shrink-0 items-center justify-center rounded-lg text-text-secondary hover:bg-hover md:hidden"
        >
          <Menu size={18} aria-hidden />
        </button>
        <div className="hidden w-[180px] shrink-0 md:block">
          <ProfileMenu church />
        </div>
        <div aria-hidden className="hidden h-[18px] w-px shrink-0 bg-line-soft md:block" />
        <Breadcrumbs />
        {dateText ? (
          <span
            data-header-date
            className="hidden shrink-0 rounded-md bg-page-alt px-2 py-1 text-xs text-text-tertiary sm:inline-block"
          >
            {dateText}
          </span>
        ) : null}
      </div>
      <div className="flex shrink-0 items-center gap-2.5">
        {enabled ? (
          <button
            type="button"
            aria-label="화면 잠금"
            title="화면 잠금"
            onClick={lock}
            className="flex h-[34px] w-[34px] items-center justify-center rounded-lg text-text-secondary hover:bg-hover"
          >
            <Lock size={16} aria-hidden />
          </button>
        ) : null}
        <NotificationBell />
        <div aria-hidden className="h-[18px] w-px bg-line-soft" />
        <ProfileMenu />
      </div>
    </header>
  );
}
