"use client";
// The latest weekly bulletin of the hosted service. Its button names the
// public bulletin page ("/" + site key + "/bulletin"), which this front end
// does not have, so the button does not navigate.
import { BookOpen, Calendar, ExternalLink } from "lucide-react";

import { textOr } from "@/lib/website/rules";

import { cardTone, Reveal, RevealItem, SectionBody, sectionTone, str, type SectionProps } from "../section-kit";
import { NOT_HERE_TITLE } from "../site-link";
import { useSiteRead } from "../use-site-read";

export function BulletinSection({ content, settings, siteKey }: SectionProps) {
  const tone = sectionTone(settings, { background: "#f4f4f5", text: "#09090b" });
  const t = cardTone(tone.dark);
  const { data: bulletin, loading } = useSiteRead(
    siteKey,
    async (c) => {
      const res = await c.getBulletins();
      return res.data[0] ?? null;
    },
    null as Record<string, unknown> | null,
  );
  return (
    <div className="w-full" style={{ background: tone.background, color: tone.text }} data-bulletin-widget>
      <SectionBody>
        <Reveal className="flex flex-col items-center text-center">
          <RevealItem>
            <div className="mx-auto mb-6 flex h-16 w-16 items-center justify-center rounded-full bg-teal-500/15 text-teal-600">
              <BookOpen size={28} aria-hidden />
            </div>
            <h2 className="text-3xl font-bold break-keep md:text-4xl">{textOr(content.title, "온라인 주보")}</h2>
            <p className={`mt-4 text-lg break-keep ${t.muted}`}>
              {textOr(content.subtitle, "스마트 주보를 통해 이번 주 예배 순서와 교회 소식을 확인하세요.")}
            </p>
          </RevealItem>
          <RevealItem className={`mt-10 flex w-full max-w-3xl flex-col items-center justify-between gap-6 rounded-2xl p-8 text-left md:flex-row ${t.card}`}>
            {loading ? (
              <div className="w-full space-y-3">
                <div className="h-4 w-1/3 animate-pulse rounded bg-zinc-300/60" />
                <div className="h-6 w-2/3 animate-pulse rounded bg-zinc-300/60" />
              </div>
            ) : bulletin ? (
              <div>
                <p className="flex items-center gap-2 font-bold text-teal-600">
                  <Calendar size={16} aria-hidden /> {str(bulletin.date)}
                </p>
                <p className="mt-2 font-serif text-2xl break-keep">{textOr(bulletin.sermon_title, "이번 주 주보가 발행되었습니다")}</p>
                {str(bulletin.preacher) ? <p className={`mt-1 ${t.muted}`}>말씀: {str(bulletin.preacher)}</p> : null}
              </div>
            ) : (
              <div>
                <p className="text-xl font-bold">이번 주 주보</p>
                <p className={`mt-1 ${t.muted}`}>아직 발행된 주보가 없습니다.</p>
              </div>
            )}
            <span
              role="link"
              aria-disabled="true"
              title={NOT_HERE_TITLE}
              className="inline-flex shrink-0 cursor-default items-center gap-2 rounded-xl bg-teal-600 px-6 py-3 font-semibold text-white"
              data-inert-link
            >
              {textOr(content.buttonText, "주보 보기")} <ExternalLink size={16} aria-hidden />
            </span>
          </RevealItem>
        </Reveal>
      </SectionBody>
    </div>
  );
}
