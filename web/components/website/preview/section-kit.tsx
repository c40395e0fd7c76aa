"use client";
// The shared look of the preview's sections: the one-time reveal as a
// section comes into view (children one after another, rising or zooming
// in), the centred heading, the ground and text colours with their
// fallbacks, the card tones of light and dark grounds, and the initial
// avatar.
import { motion, type Variants } from "framer-motion";
import type { CSSProperties, ReactNode } from "react";

import { avatarColours, isDarkGround, textOr } from "@/lib/website/rules";

const EASE = [0.21, 0.47, 0.32, 0.98] as const;

const container: Variants = { hidden: {}, visible: { transition: { staggerChildren: 0.15 } } };
const rise: Variants = {
  hidden: { opacity: 0, y: 40 },
  visible: { opacity: 1, y: 0, transition: { duration: 0.7, ease: EASE } },
};
const zoom: Variants = {
  hidden: { opacity: 0, scale: 0.95 },
  visible: { opacity: 1, scale: 1, transition: { duration: 0.6, ease: EASE } },
};

/** A content block that reveals its children once, 50 px inside the viewport. */
export function Reveal({ children, className, style }: { children: ReactNode; className?: string; style?: CSSProperties }) {
  return (
    <motion.div
      className={className}
      style={style}
      initial="hidden"
      whileInView="visible"
      viewport={{ once: true, margin: "-50px" }}
      variants={container}
    >
      {children}
    </motion.div>
  );
}

/** One child of a Reveal: rises (default) or zooms in. */
export function RevealItem({
  children,
  kind = "rise",
  className,
  style,
}: {
  children: ReactNode;
  kind?: "rise" | "zoom";
  className?: string;
  style?: CSSProperties;
}) {
  return (
    <motion.div className={className} style={style} variants={kind === "zoom" ? zoom : rise}>
      {children}
    </motion.div>
  );
}

export interface SectionTone {
  background: string;
  text: string;
  dark: boolean;
}

/** The section's ground and text with their fallbacks, and whether it draws dark. */
export function sectionTone(
  settings: Record<string, unknown>,
  fallback: { background: string; text: string },
  darkExtra: readonly string[] = [],
): SectionTone {
  const background = textOr(settings.backgroundColor, fallback.background);
  return { background, text: textOr(settings.textColor, fallback.text), dark: isDarkGround(background, darkExtra) };
}

/** Card, border and secondary-text classes of a light or dark section. */
export function cardTone(dark: boolean): { card: string; muted: string; border: string } {
  return dark
    ? { card: "bg-white/5 border border-white/10", muted: "text-zinc-400", border: "border-white/10" }
    : { card: "bg-white border border-zinc-200", muted: "text-zinc-500", border: "border-zinc-200" };
}

/** The centred title with the subtitle under it when set. */
export function SectionHeading({ title, subtitle, muted }: { title: string; subtitle?: unknown; muted: string }) {
  return (
    <RevealItem className="mb-12 text-center">
      <h2 className="text-3xl font-bold tracking-tight break-keep md:text-4xl">{title}</h2>
      {typeof subtitle === "string" && subtitle ? <p className={`mt-4 text-lg break-keep ${muted}`}>{subtitle}</p> : null}
    </RevealItem>
  );
}

const AVATAR_SIZES = { small: "h-16 w-16 text-xl", medium: "h-24 w-24 text-3xl", large: "h-32 w-32 text-5xl md:h-40 md:w-40" };

/** The name's first character on a round tile coloured from the name. */
export function InitialAvatar({ name, dark, size }: { name: string; dark: boolean; size: keyof typeof AVATAR_SIZES }) {
  const colours = avatarColours(name, dark);
  return (
    <div
      className={`flex shrink-0 items-center justify-center rounded-full font-bold ${AVATAR_SIZES[size]}`}
      style={{ background: colours.background, color: colours.color }}
      aria-hidden
    >
      {name.charAt(0)}
    </div>
  );
}

/** The contents of a section, at most 72 rem wide, with room around. */
export function SectionBody({ children, className = "" }: { children: ReactNode; className?: string }) {
  return <div className={`mx-auto w-full max-w-6xl px-6 py-20 ${className}`}>{children}</div>;
}

export interface SectionProps {
  content: Record<string, unknown>;
  settings: Record<string, unknown>;
  siteKey: string;
}

/** A content value as text ("" when missing or not text). */
export function str(value: unknown): string {
  return typeof value === "string" ? value : "";
}

/** A content list as objects. */
export function items<T extends object = Record<string, unknown>>(value: unknown): T[] {
  return Array.isArray(value) ? (value.filter((v) => v !== null && typeof v === "object") as T[]) : [];
}
