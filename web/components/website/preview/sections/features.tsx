"use client";
import { BookOpen, Globe, Heart, Shield, Star, Users } from "lucide-react";

import { textOr, tint } from "@/lib/website/rules";

import { Reveal, RevealItem, SectionBody, items, sectionTone, str, type SectionProps } from "../section-kit";

const ICONS = [Heart, BookOpen, Users, Globe, Shield, Star];

export function FeaturesSection({ content, settings }: SectionProps) {
  const image = str(settings.backgroundImage);
  const tone = sectionTone(settings, { background: "#ffffff", text: "#0f172a" }, ["#1e3a8a"]);
  const dark = tone.dark || image !== "";
  const accent = textOr(settings.buttonBg, "#2563eb");
  const list = items<{ title?: unknown; description?: unknown }>(content.items);
  const card = image ? "bg-black/40 backdrop-blur border border-white/10" : dark ? "bg-white/5 border border-white/10" : "bg-white border border-zinc-200";
  return (
    <div className="relative w-full" style={{ background: tone.background, color: image ? "#ffffff" : tone.text }}>
      {image ? (
        <>
          <img src={image} alt="" className="absolute inset-0 h-full w-full object-cover" />
          <div className="absolute inset-0 bg-black/25" />
        </>
      ) : null}
      <SectionBody className="relative">
        <Reveal>
          <RevealItem className="mb-12 flex flex-col items-center text-center">
            <h2 className="text-3xl font-bold break-keep md:text-4xl">{textOr(content.title, "교회의 비전과 가치")}</h2>
            <div className="mt-6 h-1.5 w-24 rounded-full" style={{ background: accent }} />
          </RevealItem>
          {list.length === 0 ? (
            <RevealItem className="text-center opacity-50">등록된 비전(Features) 데이터가 없습니다.</RevealItem>
          ) : (
            <div className="grid grid-cols-1 gap-6 md:grid-cols-2 lg:grid-cols-3">
              {list.map((item, i) => {
                const Icon = ICONS[i % ICONS.length];
                return (
                  <RevealItem key={i} kind="zoom" className={`rounded-2xl p-8 ${card}`}>
                    <div className="mb-5 flex h-12 w-12 items-center justify-center rounded-xl" style={{ background: tint(accent, "15") }}>
                      <Icon size={24} style={{ color: accent }} aria-hidden />
                    </div>
                    <h3 className="text-xl font-bold break-keep">{str(item.title)}</h3>
                    <p className={`mt-3 break-keep ${dark ? "text-zinc-300" : "text-zinc-500"}`}>{str(item.description)}</p>
                  </RevealItem>
                );
              })}
            </div>
          )}
        </Reveal>
      </SectionBody>
    </div>
  );
}
