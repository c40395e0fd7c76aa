"use client";
// Leaving a page inside the app. The frame's menus and links move between
// pages within one document, so the web view's leave-page prompt never sees
// them; a page holding unsaved work registers its own discard check here
// instead, and every frame link (GuardedLink) runs the registered checks
// before it moves. A check answers whether the page may be left (it asks its
// own question, or refuses while a save runs). Links to where the user
// already is ask nothing. With no check registered a link behaves as a plain
// link.
import Link from "next/link";
import { useRouter } from "next/navigation";
import { useEffect, useRef, type ComponentProps, type MouseEvent, type RefObject } from "react";

export type LeaveCheck = () => Promise<boolean>;

const checks = new Set<RefObject<LeaveCheck | null>>();

/** Runs every registered check in turn; answers whether the page may be left. */
export async function confirmLeave(): Promise<boolean> {
  for (const ref of [...checks]) {
    if (ref.current && !(await ref.current())) return false;
  }
  return true;
}

/**
 * Registers `check` while the calling component is mounted and `check` is
 * not null (a page passes null while it holds nothing unsaved).
 */
export function useLeaveCheck(check: LeaveCheck | null): void {
  const ref = useRef<LeaveCheck | null>(check);
  useEffect(() => {
    ref.current = check;
  });
  const active = check !== null;
  useEffect(() => {
    if (!active) return;
    checks.add(ref);
    return () => {
      checks.delete(ref);
    };
  }, [active]);
}

function isCurrentLocation(href: string): boolean {
  const target = new URL(href, window.location.href);
  return target.pathname.replace(/\/$/, "") === window.location.pathname.replace(/\/$/, "") &&
    target.search === window.location.search;
}

/** A frame link that runs the registered leave checks before it moves. */
export function GuardedLink({ href, onClick, ...rest }: ComponentProps<typeof Link> & { href: string }) {
  const router = useRouter();
  const guarded = (e: MouseEvent<HTMLAnchorElement>) => {
    onClick?.(e);
    if (e.defaultPrevented || checks.size === 0) return;
    // A click with a modifier or another button is left to the web view.
    if (e.button !== 0 || e.metaKey || e.ctrlKey || e.shiftKey || e.altKey) return;
    if (isCurrentLocation(href)) return;
    e.preventDefault();
    void confirmLeave().then((ok) => {
      if (ok) router.push(href);
    });
  };
  return <Link href={href} onClick={guarded} {...rest} />;
}
