"use client";
// When the design picker shows its renderings: the eight thumbnails once the
// frame is open (the app lock's settings read, no lock screen up), the
// preview in the frame after the one that painted them.
//
// Why: built under the start's cover, the nine renderings were styled, laid
// out and painted there, then styled and painted again when the cover went
// and the page stopped being inert (180-340 ms in the page's first second).
// And in one frame the thumbnails waited for the preview's style, layout and
// paint; shown one frame apart, both came sooner. Once shown, they stay
// mounted when the lock comes up again.
//
// Imported by its path, not through the bulletin's index, so the Node tests
// of the bulletin's rules do not load the app lock.
import { useEffect, useState } from "react";

import { useAppLock } from "@/components/app-lock/provider";

export interface PickerStages {
  thumbnails: boolean;
  preview: boolean;
}

export function usePickerStages(): PickerStages {
  const { locked } = useAppLock();
  const [thumbnails, setThumbnails] = useState(false);
  const [preview, setPreview] = useState(false);
  if (!locked && !thumbnails) setThumbnails(true);

  useEffect(() => {
    if (!thumbnails || preview) return;
    // A timer set in a frame callback runs once that frame is painted.
    let timer: number | undefined;
    const frame = requestAnimationFrame(() => {
      timer = window.setTimeout(() => setPreview(true), 0);
    });
    return () => {
      cancelAnimationFrame(frame);
      window.clearTimeout(timer);
    };
  }, [thumbnails, preview]);

  return { thumbnails, preview };
}
