"use client";
import { Calendar, Church, Clock, MapPin, Sun, Users } from "lucide-react";

import { textOr } from "@/lib/website/rules";

import { cardTone, items, Reveal, RevealItem, SectionBody, SectionHeading, sectionTone, str, type SectionProps } from "../section-kit";

const ICONS: Record<string, typeof Sun> = { sun: Sun, calendar: Calendar, users: Users, church: Church };

interface Service {
  id?: unknown;
  name?: unknown;
  time?: unknown;
  location?: unknown;
}

export function ServiceTimesSection({ content, settings }: SectionProps) {
  const tone = sectionTone(settings, { background: "#ffffff", text: "#09090b" });
  const t = cardTone(tone.dark);
  const categories = items<{ id?: unknown; name?: unknown; icon?: unknown; services?: unknown }>(content.categories);
  return (
    <div className="w-full" style={{ background: tone.background, color: tone.text }}>
      <SectionBody>
        <Reveal>
          <SectionHeading title={textOr(content.title, "예배 안내")} subtitle={content.subtitle} muted={t.muted} />
          {categories.length === 0 ? (
            <RevealItem className={`text-center ${t.muted}`}>등록된 예배 안내가 없습니다.</RevealItem>
          ) : (
            <div className="grid grid-cols-1 gap-6 md:grid-cols-2 lg:grid-cols-3">
              {categories.map((category, i) => {
                const Icon = ICONS[str(category.icon)] ?? Clock;
                return (
                  <RevealItem key={str(category.id) || i} className={`rounded-2xl p-6 ${t.card}`}>
                    <div className="mb-4 flex items-center gap-3">
                      <div className={`flex h-10 w-10 items-center justify-center rounded-xl ${tone.dark ? "bg-white/10" : "bg-zinc-100"}`}>
                        <Icon size={20} aria-hidden />
                      </div>
                      <h3 className="text-lg font-bold break-keep">{str(category.name)}</h3>
                    </div>
                    <ul className={`divide-y ${tone.dark ? "divide-white/10" : "divide-zinc-100"}`}>
                      {items<Service>(category.services).map((service, j) => (
                        <li key={str(service.id) || j} className="py-3">
                          <div className="flex items-baseline justify-between gap-3">
                            <span className="font-medium break-keep">{str(service.name)}</span>
                            <span className="shrink-0 text-sm font-semibold text-blue-600">{str(service.time)}</span>
                          </div>
                          {str(service.location) ? (
                            <p className={`mt-1 flex items-center gap-1 text-sm ${t.muted}`}>
                              <MapPin size={12} aria-hidden /> {str(service.location)}
                            </p>
                          ) : null}
                        </li>
                      ))}
                    </ul>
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
