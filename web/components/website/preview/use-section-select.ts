"use client";
// The builder's selection in the preview: the selected section's block is
// highlighted (the pulse restarts each time) and brought into view, by
// sliding in full-page mode or by scrolling otherwise. When the page
// changes between slides and scrolling (the builder's frame narrows as the
// properties panel opens) or the slider is built anew (a section added,
// removed or moved), the blocks are new: the selection is shown again on
// them, else the highlight and the position would be lost.
import { useEffect } from "react";
import type { Swiper as SwiperInstance } from "swiper";

import type { WebsiteSection } from "@/lib/website/registry";

import type { BuilderMessages } from "./builder-messages";

export const HIGHLIGHT = "builder-highlight";

export function useSectionSelect(
  select: BuilderMessages["select"],
  body: readonly WebsiteSection[],
  fullpage: boolean,
  swiper: SwiperInstance | null,
): void {
  useEffect(() => {
    if (!select) return;
    for (const el of document.querySelectorAll(`.${HIGHLIGHT}`)) el.classList.remove(HIGHLIGHT);
    const id = select.id;
    if (!id) return;
    const block = document.getElementById(`section-${id}`);
    if (block) {
      void block.offsetWidth; // a layout between removing and adding restarts the animation
      block.classList.add(HIGHLIGHT);
    }
    const timer = setTimeout(() => {
      if (fullpage && swiper && !swiper.destroyed) {
        const slide = document.getElementById(`slide-${id}`);
        const index = slide?.parentElement ? Array.from(slide.parentElement.children).indexOf(slide) : body.findIndex((s) => s.id === id);
        if (index >= 0) swiper.slideTo(index, 500);
      } else {
        document.getElementById(`section-${id}`)?.scrollIntoView({ behavior: "smooth", block: "start" });
      }
    }, 50);
    return () => clearTimeout(timer);
    // Runs for each new selection message and each new layout, not for edits of the sections.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [select, fullpage, swiper]);
}
