"use client";
// The one extra breadcrumb that a page may add to the header while it is
// mounted (for example the name of the member it shows).
import { createContext, useContext, useEffect, useState, type ReactNode } from "react";

interface HeaderCrumbState {
  extra: string | null;
  setExtra: (extra: string | null) => void;
}

const HeaderCrumbContext = createContext<HeaderCrumbState | null>(null);

export function HeaderCrumbProvider({ children }: { children: ReactNode }) {
  const [extra, setExtra] = useState<string | null>(null);
  return <HeaderCrumbContext.Provider value={{ extra, setExtra }}>{children}</HeaderCrumbContext.Provider>;
}

/** For pages: shows `text` as the last crumb while the page is mounted. */
export function useHeaderCrumb(text: string | null): void {
  const setExtra = useContext(HeaderCrumbContext)?.setExtra;
  useEffect(() => {
    if (!setExtra) return;
    setExtra(text);
    return () => setExtra(null);
  }, [setExtra, text]);
}

/** For the header: the current extra crumb, or null. */
export function useHeaderCrumbExtra(): string | null {
  return useContext(HeaderCrumbContext)?.extra ?? null;
}
