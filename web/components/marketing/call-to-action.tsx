// A closing band: a dark rounded panel with the title, an optional line, the
// download link and one outlined secondary link.
import { ArrowRight } from "lucide-react";
import Link from "next/link";

import { DownloadLink } from "./download-link";
import { Reveal } from "./motion";

interface CallToActionProps {
  title: string;
  desc?: string;
  secondaryHref: string;
  secondaryLabel: string;
}

export function CallToAction({ title, desc, secondaryHref, secondaryLabel }: CallToActionProps) {
  return (
    <section className="px-5 py-20">
      <Reveal className="ink-glow mx-auto max-w-5xl rounded-3xl px-6 py-16 text-center md:px-12">
        <h2 className="text-3xl font-bold tracking-tight text-on-ink md:text-4xl">{title}</h2>
        {desc && <p className="mx-auto mt-4 max-w-xl text-base leading-relaxed text-ink-text">{desc}</p>}
        <div className="mt-8 flex flex-col items-center justify-center gap-3 sm:flex-row">
          <DownloadLink />
          <Link
            href={secondaryHref}
            className="inline-flex items-center gap-1.5 rounded-xl border border-ink-line px-5 py-3 text-sm font-semibold text-on-ink transition-colors hover:bg-ink-card"
          >
            {secondaryLabel}
            <ArrowRight className="size-4" aria-hidden />
          </Link>
        </div>
      </Reveal>
    </section>
  );
}
