"use client";
// The A4 view's zoom: fitted to the canvas column on its first size report
// and on every resize (a resize overrides a zoom set by hand), stepped by the
// zoom buttons, and back to 75 % from the percentage.
import { useCallback, useEffect, useState, type RefObject } from "react";

import { ZOOM_DEFAULT, fitZoom, zoomIn, zoomOut } from "@/lib/bulletin/zoom";

export interface CanvasZoom {
  zoom: number;
  zoomIn(): void;
  zoomOut(): void;
  reset(): void;
}

export function useCanvasZoom(column: RefObject<HTMLElement | null>, active: boolean): CanvasZoom {
  const [zoom, setZoom] = useState(ZOOM_DEFAULT);
  useEffect(() => {
    const el = column.current;
    if (!active || !el || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver((entries) => {
      const box = entries[entries.length - 1]?.contentRect;
      if (box) setZoom(fitZoom(box.width, box.height));
    });
    observer.observe(el);
    return () => observer.disconnect();
  }, [column, active]);
  return {
    zoom,
    zoomIn: useCallback(() => setZoom((z) => zoomIn(z)), []),
    zoomOut: useCallback(() => setZoom((z) => zoomOut(z)), []),
    reset: useCallback(() => setZoom(ZOOM_DEFAULT), []),
  };
}
