"use client";
// The renderer of each section type; types without one draw the placeholder.
import { memo, type ComponentType } from "react";

import type { WebsiteSection } from "@/lib/website/registry";

import type { SectionProps } from "./section-kit";
import { BulletinSection } from "./sections/bulletin";
import { CalendarSection } from "./sections/calendar";
import { ContactFormSection } from "./sections/contact-form";
import { FeaturesSection } from "./sections/features";
import { GallerySection } from "./sections/gallery";
import { HeroSection } from "./sections/hero";
import { LocationSection } from "./sections/location";
import { OfferingSection } from "./sections/offering";
import { PlaceholderSection } from "./sections/placeholder";
import { PrayerBoardSection } from "./sections/prayer-board";
import { SermonsSection } from "./sections/sermons";
import { ServiceTimesSection } from "./sections/service-times";
import { SmallGroupBoardSection } from "./sections/small-group-board";
import { StaffIntroSection } from "./sections/staff-intro";

const RENDERERS: Record<string, ComponentType<SectionProps>> = {
  hero: HeroSection,
  features: FeaturesSection,
  location: LocationSection,
  serviceTimes: ServiceTimesSection,
  offering: OfferingSection,
  staffIntro: StaffIntroSection,
  sermons: SermonsSection,
  bulletin: BulletinSection,
  gallery: GallerySection,
  calendar: CalendarSection,
  prayerBoard: PrayerBoardSection,
  smallGroupBoard: SmallGroupBoardSection,
  contactForm: ContactFormSection,
};

/** Structural equality of two JSON values. */
function same(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (a === null || b === null || typeof a !== "object" || typeof b !== "object" || Array.isArray(a) !== Array.isArray(b)) return false;
  const ka = Object.keys(a);
  if (ka.length !== Object.keys(b).length) return false;
  return ka.every((k) => same((a as Record<string, unknown>)[k], (b as Record<string, unknown>)[k]));
}

function SectionViewOf({ section, siteKey }: { section: WebsiteSection; siteKey: string }) {
  const Renderer = Object.prototype.hasOwnProperty.call(RENDERERS, section.type) ? RENDERERS[section.type] : null;
  if (!Renderer) return <PlaceholderSection type={section.type} />;
  return <Renderer content={section.content ?? {}} settings={section.settings ?? {}} siteKey={siteKey} />;
}

/**
 * A section drawn anew only when its type, content or settings changed: each
 * builder message brings a fresh copy of every section, and a keystroke
 * changes one of them.
 */
export const SectionView = memo(
  SectionViewOf,
  (before, after) =>
    before.siteKey === after.siteKey &&
    before.section.type === after.section.type &&
    same(before.section.content, after.section.content) &&
    same(before.section.settings, after.section.settings),
);
