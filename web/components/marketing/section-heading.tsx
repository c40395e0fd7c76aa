// A section's eyebrow pill, heading and paragraph, revealed on scroll.
import type { ReactNode } from "react";

import { Reveal } from "./motion";

interface SectionHeadingProps {
  eyebrow?: string;
  title: ReactNode;
  children?: ReactNode;
  align?: "center" | "left";
  tone?: "light" | "ink";
}

export function SectionHeading({ eyebrow, title, children, align = "center", tone = "light" }: SectionHeadingProps) {
  const centred = align === "center";
  return (
    <Reveal className={centred ? "mx-auto max-w-2xl text-center" : "max-w-xl"}>
      {eyebrow && <span className="eyebrow-pill">{eyebrow}</span>}
      <h2 className={`mt-4 text-3xl font-bold leading-tight tracking-tight md:text-4xl ${tone === "ink" ? "text-on-ink" : "text-text"}`}>{title}</h2>
      {children && <p className={`mt-4 text-base leading-relaxed ${tone === "ink" ? "text-ink-text" : "text-text-secondary"}`}>{children}</p>}
    </Reveal>
  );
}
