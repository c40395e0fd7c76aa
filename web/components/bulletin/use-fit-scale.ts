"use client";
// The design picker's preview scale: the sample bulletin is laid out at the
// canvas's own 1000 px, as printed, and zoomed down to the width of its
// column, never above 100 %. Laid out at the column's width instead, a
// narrow window (900 px) squeezed the sheets below their texts and cut them
// at the right. Measured before the first paint and on every resize.
import { useLayoutEffect, useState, type RefObject } from "react";

export function useFitScale(box: RefObject<HTMLElement | null>, width: number): number {
  const [scale, setScale] = useState(1);
  useLayoutEffect(() => {
    const el = box.current;
    if (!el) return;
    const fit = (available: number) => setScale(available > 0 ? Math.min(1, available / width) : 1);
    fit(el.clientWidth);
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver((entries) => {
      const rect = entries[entries.length - 1]?.contentRect;
      if (rect) fit(rect.width);
    });
    observer.observe(el);
    return () => observer.disconnect();
  }, [box, width]);
  return scale;
}
