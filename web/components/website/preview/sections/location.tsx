"use client";
import { Clock, MapPin, Navigation, Phone } from "lucide-react";

import { mapSearchUrl, textOr } from "@/lib/website/rules";

import { cardTone, Reveal, RevealItem, SectionBody, sectionTone, str, type SectionProps } from "../section-kit";

export function LocationSection({ content, settings }: SectionProps) {
  const tone = sectionTone(settings, { background: "#ffffff", text: "#0f172a" });
  const image = str(settings.backgroundImage);
  const accent = textOr(settings.buttonBg, "#2563eb");
  const address = textOr(content.address, "주소를 입력해주세요");
  const times = textOr(content.serviceTimes, "주일 오전 11:00");
  const contact = textOr(content.contact, "02-123-4567");
  const t = cardTone(tone.dark);
  return (
    <div className="relative w-full" style={{ background: tone.background, color: tone.text }}>
      {image ? (
        <>
          <img src={image} alt="" className="absolute inset-0 h-full w-full object-cover" />
          <div className="absolute inset-0 bg-black/20" />
        </>
      ) : null}
      <SectionBody className="relative">
        <Reveal>
          <RevealItem className="mb-12 flex flex-col items-center text-center">
            <h2 className="text-3xl font-bold break-keep md:text-4xl">{textOr(content.title, "오시는 길")}</h2>
            <div className="mt-6 h-1.5 w-24 rounded-full" style={{ background: accent }} />
          </RevealItem>
          <div className="grid grid-cols-1 gap-8 lg:grid-cols-2">
            <RevealItem className={`flex h-[250px] flex-col items-center justify-center gap-2 rounded-2xl sm:h-[400px] ${t.card}`}>
              <MapPin size={36} style={{ color: accent }} aria-hidden />
              <p className="font-semibold">지도 영역입니다.</p>
              <p className={`text-sm ${t.muted}`}>실제 서비스에서는 Google Maps API가 연동됩니다.</p>
              <span className={`mt-2 rounded-full px-4 py-1.5 text-sm ${t.card}`}>{address}</span>
            </RevealItem>
            <RevealItem className="flex flex-col gap-4">
              <div className={`space-y-6 rounded-2xl p-8 ${t.card}`}>
                <div>
                  <h3 className="flex items-center gap-2 font-bold"><MapPin size={18} aria-hidden /> 교회 주소</h3>
                  <p className={`mt-2 break-keep ${t.muted}`}>{address}</p>
                </div>
                <div>
                  <h3 className="flex items-center gap-2 font-bold"><Clock size={18} aria-hidden /> 예배 시간</h3>
                  <p className={`mt-2 whitespace-pre-line break-keep ${t.muted}`}>{times}</p>
                </div>
                <div>
                  <h3 className="flex items-center gap-2 font-bold"><Phone size={18} aria-hidden /> 연락처</h3>
                  <p className={`mt-2 ${t.muted}`}>{contact}</p>
                </div>
              </div>
              <a
                href={mapSearchUrl(address)}
                target="_blank"
                rel="noopener noreferrer"
                className="flex w-full items-center justify-center gap-2 rounded-xl py-4 font-semibold text-white"
                style={{ background: accent }}
              >
                <Navigation size={18} aria-hidden /> 카카오맵으로 길찾기
              </a>
            </RevealItem>
          </div>
        </Reveal>
      </SectionBody>
    </div>
  );
}
