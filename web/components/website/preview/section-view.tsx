"use client";
// The renderer of each section type; types without one draw the placeholder.
import type { ComponentType } from "react";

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

export function SectionView({ section, siteKey }: { section: WebsiteSection; siteKey: string }) {
  const Renderer = Object.prototype.hasOwnProperty.call(RENDERERS, section.type) ? RENDERERS[section.type] : null;
  if (!Renderer) return <PlaceholderSection type={section.type} />;
  return <Renderer content={section.content ?? {}} settings={section.settings ?? {}} siteKey={siteKey} />;
}
