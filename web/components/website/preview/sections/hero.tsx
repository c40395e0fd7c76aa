"use client";
// The main banner in its three variants: minimal (the fallback), cinematic
// and split. The button's "BULLETIN" link names the public bulletin page,
// which this front end does not have: that button does not navigate.
import { heroButtonHref, textOr } from "@/lib/website/rules";

import { Reveal, RevealItem, sectionTone, str, type SectionProps } from "../section-kit";
import { SiteLink } from "../site-link";

// Default backgrounds of the cinematic and split variants (refused by the
// app's security policy, so the ground colour shows inside the app).
const STOCK_CINEMATIC = "https://images.unsplash.com/photo-1438232992991-995b7058bbb3?w=2000&q=80";
const STOCK_SPLIT = "https://images.unsplash.com/photo-1519491050282-cf00c82424b4?w=2000&q=80";

export function HeroSection({ content, settings }: SectionProps) {
  const tone = sectionTone(settings, { background: "#f8fafc", text: "#0f172a" });
  const buttonBg = textOr(settings.buttonBg, "#2563eb");
  const buttonTextColor = textOr(settings.buttonText, "#ffffff");
  const image = str(settings.backgroundImage);
  const subtitle = str(content.subtitle);
  const buttonText = str(content.buttonText);
  const href = heroButtonHref(content.buttonLink);
  const variant = str(settings.variant);

  if (variant === "cinematic") {
    return (
      <div className="relative flex min-h-screen w-full items-center justify-center overflow-hidden" style={{ background: tone.background }}>
        <img src={image || STOCK_CINEMATIC} alt="" className="absolute inset-0 h-full w-full object-cover" onError={(e) => (e.currentTarget.style.display = "none")} />
        <div className="absolute inset-0 bg-black/20" />
        <Reveal className="relative z-10 mx-auto max-w-4xl px-6 text-center text-white">
          <RevealItem>
            <h1 className="text-5xl font-extrabold break-keep drop-shadow-lg md:text-7xl">{textOr(content.title, "환영합니다")}</h1>
          </RevealItem>
          {subtitle ? (
            <RevealItem>
              <p className="mt-6 text-xl font-light break-keep md:text-2xl">{subtitle}</p>
            </RevealItem>
          ) : null}
          {buttonText ? (
            <RevealItem className="mt-10">
              <SiteLink href={href} className="inline-block rounded-full px-8 py-4 text-lg font-semibold transition-transform hover:scale-105" style={{ background: buttonBg, color: buttonTextColor }}>
                {buttonText}
              </SiteLink>
            </RevealItem>
          ) : null}
        </Reveal>
      </div>
    );
  }

  if (variant === "split") {
    return (
      <div className="flex min-h-screen w-full flex-col md:flex-row">
        <div className="flex flex-1 items-center px-8 py-16 md:px-16" style={{ background: tone.background, color: tone.text }}>
          <Reveal className="max-w-xl">
            <RevealItem>
              <h1 className="text-4xl font-black break-keep md:text-6xl">{textOr(content.title, "오직 말씀으로")}</h1>
            </RevealItem>
            {subtitle ? (
              <RevealItem>
                <p className="mt-6 text-lg break-keep opacity-80">{subtitle}</p>
              </RevealItem>
            ) : null}
            {buttonText ? (
              <RevealItem className="mt-8">
                <SiteLink href={href} className="inline-block rounded-md px-6 py-3 font-semibold" style={{ background: buttonBg, color: buttonTextColor }}>
                  {buttonText}
                </SiteLink>
              </RevealItem>
            ) : null}
          </Reveal>
        </div>
        <div className="relative min-h-[50vh] flex-1 bg-zinc-200">
          <img src={image || STOCK_SPLIT} alt="" className="absolute inset-0 h-full w-full object-cover" onError={(e) => (e.currentTarget.style.display = "none")} />
        </div>
      </div>
    );
  }

  const textColor = image ? "#ffffff" : tone.text;
  return (
    <div
      className="relative flex min-h-screen w-full items-center justify-center overflow-hidden"
      style={{ background: tone.background, color: textColor }}
    >
      {image ? (
        <>
          <img src={image} alt="" className="absolute inset-0 h-full w-full object-cover" />
          <div className="absolute inset-0 bg-black/20" />
        </>
      ) : (
        <div className="absolute inset-0 bg-gradient-to-b from-transparent to-black/5" />
      )}
      <Reveal className="relative z-10 mx-auto flex max-w-3xl flex-col items-center px-6 text-center">
        <RevealItem kind="zoom">
          <div className="mb-8 h-1 w-24 rounded-full" style={{ background: buttonBg }} />
        </RevealItem>
        <RevealItem kind="zoom">
          <h1 className="text-4xl font-light break-keep md:text-6xl">{textOr(content.title, "평안을 전합니다")}</h1>
        </RevealItem>
        {subtitle ? (
          <RevealItem kind="zoom">
            <p className="mt-6 text-lg break-keep opacity-80 md:text-xl">{subtitle}</p>
          </RevealItem>
        ) : null}
        {buttonText ? (
          <RevealItem kind="zoom" className="mt-10">
            <SiteLink
              href={href}
              className={`inline-block rounded-full border px-8 py-3 font-medium ${image ? "border-white bg-white/10 text-white" : "bg-transparent"}`}
              style={image ? undefined : { borderColor: tone.text, color: tone.text }}
            >
              {buttonText}
            </SiteLink>
          </RevealItem>
        ) : null}
      </Reveal>
    </div>
  );
}
