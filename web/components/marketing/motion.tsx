"use client";

// The product pages' motion, built on framer-motion's lazy core (only these
// pages load it). `MotionRoot` wraps a page tree once; the pieces below take
// their figures from lib/marketing/motion. Visitors who asked their system
// for less motion get the fades without the movement.
import { LazyMotion, MotionConfig, domAnimation, m, type Variants } from "framer-motion";
import type { ReactNode } from "react";

import { REVEAL_VIEWPORT_MARGIN, RISE, STAGGER } from "@/lib/marketing/motion";

export function MotionRoot({ children }: { children: ReactNode }) {
  return (
    <LazyMotion features={domAnimation} strict>
      <MotionConfig reducedMotion="user">{children}</MotionConfig>
    </LazyMotion>
  );
}

interface RiseProps {
  children: ReactNode;
  className?: string;
  delay?: number;
  distance?: number;
  duration?: number;
}

/** Fades in and rises on load (hero content). */
export function Rise({ children, className, delay = 0, distance = RISE.distance, duration = RISE.duration }: RiseProps) {
  return (
    <m.div
      className={className}
      initial={{ opacity: 0, y: distance }}
      animate={{ opacity: 1, y: 0 }}
      transition={{ duration, delay, ease: "easeOut" }}
    >
      {children}
    </m.div>
  );
}

const VIEWPORT = { once: true, margin: REVEAL_VIEWPORT_MARGIN } as const;

/** Fades in and rises once, when it has come into the view. */
export function Reveal({ children, className, delay = 0 }: Omit<RiseProps, "distance" | "duration">) {
  return (
    <m.div
      className={className}
      initial={{ opacity: 0, y: RISE.distance }}
      whileInView={{ opacity: 1, y: 0 }}
      viewport={VIEWPORT}
      transition={{ duration: RISE.duration, delay, ease: "easeOut" }}
    >
      {children}
    </m.div>
  );
}

const group: Variants = { hidden: {}, shown: { transition: { staggerChildren: STAGGER } } };
const item: Variants = {
  hidden: { opacity: 0, y: RISE.distance },
  shown: { opacity: 1, y: 0, transition: { duration: RISE.duration, ease: "easeOut" } },
};

/** A grid whose `StaggerItem`s reveal one after another once it comes into the view. */
export function Stagger({ children, className }: { children: ReactNode; className?: string }) {
  return (
    <m.div className={className} variants={group} initial="hidden" whileInView="shown" viewport={VIEWPORT}>
      {children}
    </m.div>
  );
}

export function StaggerItem({ children, className }: { children: ReactNode; className?: string }) {
  return (
    <m.div className={className} variants={item}>
      {children}
    </m.div>
  );
}

/** Bobs up by `distance` px and back once per `period` s, without end. */
export function Bob({ children, className, distance, period, delay }: { children: ReactNode; className?: string; distance: number; period: number; delay: number }) {
  return (
    // The whole transform rather than `y`: the browser's own animation runs
    // it, not a script on every frame.
    <m.div
      className={className}
      animate={{ transform: ["translateY(0px)", `translateY(${-distance}px)`, "translateY(0px)"] }}
      transition={{ duration: period, delay, repeat: Infinity, ease: "easeInOut" }}
    >
      {children}
    </m.div>
  );
}

/**
 * A dot that runs `distance` px down from the top of its (relatively
 * positioned) parent once per `period` s, without end; moved by transform,
 * so nothing is laid out again on its way.
 */
export function RunningDot({ period, distance, className }: { period: number; distance: number; className?: string }) {
  return (
    <m.span
      aria-hidden
      className={`absolute left-1/2 top-0 -ml-1 size-2 rounded-full ${className ?? ""}`}
      initial={{ opacity: 0 }}
      animate={{ transform: ["translateY(0px)", `translateY(${distance}px)`], opacity: [0, 1, 0] }}
      transition={{ duration: period, repeat: Infinity, ease: "easeInOut" }}
    />
  );
}
