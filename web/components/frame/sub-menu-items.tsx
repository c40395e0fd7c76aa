"use client";
// The sub-page links of one area, as the rail's pop-over and the header's
// switcher list them; the current one is marked.

import { subHref, type NavArea } from "@/lib/navigation";
import { GuardedLink } from "@/components/common/leave-guard";

export function SubMenuItems({
  area,
  currentHref,
  onChoose,
}: {
  area: NavArea;
  currentHref: string;
  onChoose: () => void;
}) {
  return area.subs.map((sub) => {
    const href = subHref(sub);
    const current = href === currentHref;
    return (
      <GuardedLink
        key={href}
        href={href}
        prefetch={false}
        role="menuitem"
        aria-current={current ? "page" : undefined}
        onClick={onChoose}
        className={`block whitespace-nowrap rounded-lg px-2.5 py-2 text-[13.5px] ${
          current
            ? "bg-accent font-semibold text-brand-strong"
            : "font-medium text-text hover:bg-hover"
        }`}
      >
        {sub.label}
      </GuardedLink>
    );
  });
}
