"use client";
// A link of the public site that may only lead somewhere safe: "#…", "/…"
// and http(s) addresses become links; anything else is shown as text.
import type { CSSProperties, MouseEvent, ReactNode } from "react";

import { allowedHref } from "@/lib/website/rules";

export const NOT_HERE_TITLE = "공개 사이트에서만 열리는 주소입니다";

export function SiteLink({
  href,
  children,
  className,
  style,
  onClick,
  newWindow = false,
}: {
  href: string | null;
  children: ReactNode;
  className?: string;
  style?: CSSProperties;
  onClick?: (event: MouseEvent<HTMLAnchorElement>) => void;
  newWindow?: boolean;
}) {
  const safe = allowedHref(href);
  if (safe === null) {
    return (
      <span className={className} style={style} aria-disabled="true" data-inert-link>
        {children}
      </span>
    );
  }
  return (
    <a
      href={safe}
      className={className}
      style={style}
      onClick={onClick}
      {...(newWindow ? { target: "_blank", rel: "noopener noreferrer" } : {})}
    >
      {children}
    </a>
  );
}
