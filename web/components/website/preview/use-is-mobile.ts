"use client";
import { useEffect, useState } from "react";

/** Below this width the preview scrolls and shows the menu button. */
export const MOBILE_WIDTH = 768;

/** Whether the window is narrower than 768 px, following resizes. */
export function useIsMobile(): boolean {
  const [mobile, setMobile] = useState(() => typeof window !== "undefined" && window.innerWidth < MOBILE_WIDTH);
  useEffect(() => {
    const onResize = () => setMobile(window.innerWidth < MOBILE_WIDTH);
    onResize();
    window.addEventListener("resize", onResize);
    return () => window.removeEventListener("resize", onResize);
  }, []);
  return mobile;
}
