"use client";

// The home page's feature carousel: six entries beside (large screens) or
// above (narrow ones) the active entry's mock screen in a window frame. It
// moves on by itself, holds while the mouse is over it, and a click holds
// the chosen entry until the mouse leaves. The visual swaps one at a time:
// the old one leaves upwards before the new one rises in.
import { AnimatePresence, m } from "framer-motion";
import { ClipboardCheck, Globe, MessageSquareText, Newspaper, Users, Wallet, type LucideIcon } from "lucide-react";
import type { ComponentType } from "react";

import { FEATURE_SLIDES, type FeatureId } from "@/lib/marketing/content";
import { CAROUSEL_SWAP } from "@/lib/marketing/motion";

import { BulletinMock, ComplianceMock, FinanceMock, MessagesMock, PeopleMock, WebsiteMock } from "./mocks";
import { ProductWindowFrame } from "./product-window-frame";
import { useFeatureCarousel } from "./use-feature-carousel";

const ICONS: Record<FeatureId, LucideIcon> = {
  bulletin: Newspaper,
  people: Users,
  finance: Wallet,
  compliance: ClipboardCheck,
  website: Globe,
  messages: MessageSquareText,
};

const SCREENS: Record<FeatureId, ComponentType> = {
  bulletin: BulletinMock,
  people: PeopleMock,
  finance: FinanceMock,
  compliance: ComplianceMock,
  website: WebsiteMock,
  messages: MessagesMock,
};

export function FeatureCarousel() {
  const carousel = useFeatureCarousel(FEATURE_SLIDES.length);
  const slide = FEATURE_SLIDES[carousel.active];
  const Screen = SCREENS[slide.id];

  return (
    <div
      className="flex flex-col gap-6 lg:flex-row lg:items-start"
      onMouseEnter={carousel.enter}
      onMouseLeave={carousel.leave}
      data-feature-carousel
      data-active={slide.id}
      data-paused={carousel.paused}
    >
      <ul className="-mx-5 flex shrink-0 gap-2 overflow-x-auto px-5 pb-1 lg:mx-0 lg:w-full lg:max-w-80 lg:flex-col lg:overflow-visible lg:px-0">
        {FEATURE_SLIDES.map((s, i) => {
          const Icon = ICONS[s.id];
          const active = i === carousel.active;
          return (
            <li key={s.id} className="shrink-0">
              <button
                type="button"
                aria-pressed={active}
                aria-controls="feature-carousel-visual"
                onClick={() => carousel.select(i)}
                data-slide={s.id}
                className={`flex w-full items-start gap-3 rounded-xl border px-4 py-3 text-left transition-colors ${
                  active ? "border-line bg-card text-brand-strong shadow-elevation-sm" : "border-transparent text-text-secondary hover:bg-hover"
                }`}
              >
                <Icon className="mt-0.5 size-5 shrink-0" aria-hidden />
                <span className="flex flex-col gap-1">
                  <span className="whitespace-nowrap text-sm font-semibold">{s.title}</span>
                  {active && <span className="hidden text-xs leading-relaxed text-text-secondary lg:block">{s.line}</span>}
                </span>
              </button>
            </li>
          );
        })}
      </ul>
      <div id="feature-carousel-visual" className="min-w-0 flex-1">
        <AnimatePresence mode="wait" initial={false}>
          <m.div
            key={slide.id}
            initial={{ opacity: 0, y: CAROUSEL_SWAP.enterFrom }}
            animate={{ opacity: 1, y: 0 }}
            exit={{ opacity: 0, y: -CAROUSEL_SWAP.exitRise }}
            transition={{ duration: CAROUSEL_SWAP.duration, ease: "easeOut" }}
            data-visual={slide.id}
          >
            <ProductWindowFrame title={slide.windowTitle}>
              <Screen />
            </ProductWindowFrame>
          </m.div>
        </AnimatePresence>
      </div>
    </div>
  );
}
