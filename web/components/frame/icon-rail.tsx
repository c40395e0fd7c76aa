"use client";
// The icon rail at the left of the dashboard, its sub-menu pop-overs, and
// below the md breakpoint the drawer that holds the same rail.
import { X } from "lucide-react";
import { usePathname, useSearchParams } from "next/navigation";
import { Fragment, useEffect, useState } from "react";

import {
  areaForPath,
  currentSub,
  extensionAreaKeys,
  navArea,
  popoverPlacement,
  railGroups,
  subHref,
  type NavArea,
  type NavAreaKey,
  type PopoverPlacement,
} from "@/lib/navigation";

import { useSidebar } from "./sidebar-context";
import { SubMenuItems } from "./sub-menu-items";
import { GuardedLink } from "@/components/common/leave-guard";

interface OpenPopover extends PopoverPlacement {
  key: NavAreaKey;
}

function useCurrentLocation() {
  const pathname = usePathname() ?? "/dashboard";
  const tab = useSearchParams()?.get("tab") ?? null;
  const area = areaForPath(pathname);
  const href = subHref(currentSub(area, pathname, tab));
  return { pathname, tab, area, href };
}

function RailSeparator() {
  return <div aria-hidden className="mx-auto my-1.5 h-px w-8 shrink-0 bg-line" />;
}

function RailButton({
  area,
  current,
  popoverOpen,
  onOpenPopover,
  onNavigate,
}: {
  area: NavArea;
  current: boolean;
  popoverOpen: boolean;
  onOpenPopover: (area: NavArea, rect: DOMRect) => void;
  onNavigate: () => void;
}) {
  const Icon = area.icon;
  const tone = current
    ? "bg-card text-brand shadow-elevation-sm"
    : popoverOpen
      ? "bg-card text-text-secondary"
      : "text-text-secondary hover:bg-hover";
  const className = `rasu-rail-btn flex w-[58px] shrink-0 flex-col items-center gap-1 rounded-xl py-2 transition-colors ${tone}`;
  const content = (
    <>
      <Icon size={19} strokeWidth={1.8} aria-hidden />
      <span className={`text-[11px] leading-none ${current ? "font-semibold" : ""}`}>{area.railLabel}</span>
    </>
  );
  // No prefetch (here and in every frame link): the pages come from the app
  // itself and load at once on a click, while prefetching every visible
  // area's route data would compete with the first screen's own start-up.
  if (area.subs.length === 1) {
    return (
      <GuardedLink
        href={subHref(area.subs[0])}
        prefetch={false}
        className={className}
        title={area.label}
        aria-current={current ? "page" : undefined}
        data-area={area.key}
        onClick={onNavigate}
      >
        {content}
      </GuardedLink>
    );
  }
  return (
    <button
      type="button"
      className={className}
      title={area.label}
      aria-current={current ? "page" : undefined}
      aria-haspopup="menu"
      aria-expanded={popoverOpen}
      data-area={area.key}
      onClick={(e) => onOpenPopover(area, e.currentTarget.getBoundingClientRect())}
    >
      {content}
    </button>
  );
}

function SubMenu({
  popover,
  currentHref,
  onChoose,
}: {
  popover: OpenPopover;
  currentHref: string;
  onChoose: () => void;
}) {
  const area = navArea(popover.key);
  return (
    <div
      role="menu"
      aria-label={`${area.label} 세부 메뉴`}
      className="rasu-submenu rasu-pop-in fixed z-[60] min-w-[200px] rounded-xl border border-line bg-card p-1.5 shadow-elevation-lg"
      style={{ top: popover.top, left: popover.left }}
      data-area={area.key}
    >
      <span
        aria-hidden
        className="absolute -left-[6px] h-3 w-3 rotate-45 border-b border-l border-line bg-card"
        style={{ top: popover.arrowOffset }}
      />
      <div className="px-2.5 pb-1 pt-1.5 text-xs font-bold text-text-tertiary">{area.label}</div>
      <SubMenuItems area={area} currentHref={currentHref} onChoose={onChoose} />
    </div>
  );
}

/** The rail column itself; `onClose` is given in the drawer. */
function Rail({ onClose }: { onClose?: () => void }) {
  const { pathname, tab, area: currentArea, href: currentHref } = useCurrentLocation();
  const [popover, setPopover] = useState<OpenPopover | null>(null);
  const [seen, setSeen] = useState({ pathname, tab });

  // Navigation closes the pop-over.
  if (seen.pathname !== pathname || seen.tab !== tab) {
    setSeen({ pathname, tab });
    setPopover(null);
  }

  useEffect(() => {
    if (!popover) return;
    const onPointer = (e: PointerEvent) => {
      const target = e.target as Element | null;
      if (target?.closest?.(".rasu-submenu, .rasu-rail-btn")) return;
      setPopover(null);
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape") setPopover(null);
    };
    const onResize = () => setPopover(null);
    document.addEventListener("pointerdown", onPointer);
    window.addEventListener("keydown", onKey);
    window.addEventListener("resize", onResize);
    return () => {
      document.removeEventListener("pointerdown", onPointer);
      window.removeEventListener("keydown", onKey);
      window.removeEventListener("resize", onResize);
    };
  }, [popover]);

  const openPopover = (area: NavArea, rect: DOMRect) => {
    if (popover?.key === area.key) {
      setPopover(null);
      return;
    }
    setPopover({ key: area.key, ...popoverPlacement(rect, area.subs.length, window.innerHeight) });
  };

  const navigate = () => {
    setPopover(null);
    onClose?.();
  };

  const button = (key: NavAreaKey) => {
    const area = navArea(key);
    return (
      <RailButton
        key={key}
        area={area}
        current={area.key === currentArea.key}
        popoverOpen={popover?.key === key}
        onOpenPopover={openPopover}
        onNavigate={navigate}
      />
    );
  };

  return (
    <nav
      aria-label="주 메뉴"
      className="flex h-full w-[68px] flex-col items-center gap-1 overflow-y-auto border-r border-line-soft bg-fill py-[10px]"
    >
      {onClose ? (
        <button
          type="button"
          aria-label="메뉴 닫기"
          onClick={onClose}
          className="mb-1 flex h-9 w-9 shrink-0 items-center justify-center rounded-lg text-text-secondary hover:bg-hover"
        >
          <X size={18} aria-hidden />
        </button>
      ) : null}
      {railGroups.map((group, i) => (
        <Fragment key={group.join()}>
          {i > 0 ? <RailSeparator /> : null}
          {group.map(button)}
        </Fragment>
      ))}
      <RailSeparator />
      <div className="text-[10px] font-semibold text-text-tertiary">확장</div>
      {extensionAreaKeys.map(button)}
      <div className="flex-1" />
      {button("settings")}
      {popover ? <SubMenu popover={popover} currentHref={currentHref} onChoose={navigate} /> : null}
    </nav>
  );
}

export function IconRail() {
  const { open, setOpen } = useSidebar();
  return (
    <>
      {/* z-[35]: the rail is sticky, so it stacks as one layer; above the page's own
          raised parts (sticky headers, menus up to z-30) its pop-over menus must show, under
          every dialog (z-40 and up). */}
      <div className="sticky top-0 z-[35] hidden h-screen shrink-0 md:block" data-rail="fixed">
        <Rail />
      </div>
      <div
        className={`fixed inset-0 z-50 md:hidden ${open ? "" : "pointer-events-none"}`}
        aria-hidden={!open}
        data-rail="drawer"
      >
        <div
          className={`absolute inset-0 bg-backdrop backdrop-blur-[2px] transition-opacity duration-200 ${open ? "opacity-100" : "opacity-0"}`}
          onClick={() => setOpen(false)}
        />
        <div
          className={`absolute inset-y-0 left-0 transition-transform duration-200 ${open ? "translate-x-0" : "-translate-x-full"}`}
        >
          {open ? <Rail onClose={() => setOpen(false)} /> : null}
        </div>
      </div>
    </>
  );
}
