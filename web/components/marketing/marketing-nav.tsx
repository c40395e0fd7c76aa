"use client";

// The product pages' top bar: fixed, 4 rem high, glass background. Wide
// screens show the three links and the download button; narrow screens a
// menu button that opens them in a panel under the bar. Choosing anything
// in the panel, or the brand, closes it; so does Escape.
import { Download, Menu, X } from "lucide-react";
import Link from "next/link";
import { usePathname } from "next/navigation";
import { useEffect, useState } from "react";

import { DOWNLOAD_PAGE, HOME, NAV_LINKS } from "@/lib/marketing/content";

import { BrandMark } from "./brand-mark";

export function MarketingNav() {
  const [open, setOpen] = useState(false);
  const pathname = usePathname();
  const close = () => setOpen(false);

  useEffect(() => {
    if (!open) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape") setOpen(false);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [open]);

  return (
    <header className="glass-nav fixed inset-x-0 top-0 z-50 border-b border-line-soft">
      <nav aria-label="주 메뉴" className="mx-auto flex h-16 max-w-6xl items-center justify-between gap-4 px-5">
        <Link href={HOME} onClick={close} className="flex items-center gap-2.5" data-marketing-brand>
          <BrandMark />
        </Link>
        <ul className="hidden items-center gap-1 md:flex">
          {NAV_LINKS.map((link) => (
            <li key={link.href}>
              <Link
                href={link.href}
                aria-current={pathname === link.href ? "page" : undefined}
                className="rounded-lg px-3 py-2 text-sm font-medium text-text-secondary transition-colors hover:bg-hover hover:text-text aria-[current=page]:text-brand-strong"
              >
                {link.label}
              </Link>
            </li>
          ))}
        </ul>
        <Link
          href={DOWNLOAD_PAGE}
          className="hidden items-center gap-1.5 rounded-lg bg-brand px-4 py-2 text-sm font-semibold text-on-brand shadow-elevation-sm transition-colors hover:bg-brand-strong md:inline-flex"
        >
          <Download className="size-4" aria-hidden />
          다운로드
        </Link>
        <button
          type="button"
          className="inline-flex size-10 items-center justify-center rounded-lg text-text hover:bg-hover md:hidden"
          aria-label={open ? "메뉴 닫기" : "메뉴 열기"}
          aria-expanded={open}
          aria-controls="marketing-menu"
          onClick={() => setOpen((v) => !v)}
        >
          {open ? <X className="size-5" aria-hidden /> : <Menu className="size-5" aria-hidden />}
        </button>
      </nav>
      {open && (
        <div id="marketing-menu" className="border-t border-line-soft bg-card px-5 pb-5 pt-2 shadow-elevation-md md:hidden">
          <ul className="flex flex-col">
            {NAV_LINKS.map((link) => (
              <li key={link.href}>
                <Link href={link.href} onClick={close} className="block rounded-lg px-2 py-3 text-base font-medium text-text hover:bg-hover">
                  {link.label}
                </Link>
              </li>
            ))}
          </ul>
          <Link
            href={DOWNLOAD_PAGE}
            onClick={close}
            className="mt-3 flex w-full items-center justify-center gap-1.5 rounded-lg bg-brand px-4 py-3 text-sm font-semibold text-on-brand hover:bg-brand-strong"
          >
            <Download className="size-4" aria-hidden />
            다운로드
          </Link>
        </div>
      )}
    </header>
  );
}
