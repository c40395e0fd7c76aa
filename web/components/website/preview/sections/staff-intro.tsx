"use client";
import { textOr } from "@/lib/website/rules";

import { cardTone, InitialAvatar, items, Reveal, RevealItem, SectionBody, SectionHeading, sectionTone, str, type SectionProps } from "../section-kit";

interface Member {
  id?: unknown;
  name?: unknown;
  role?: unknown;
  description?: unknown;
  imageUrl?: unknown;
}

function Photo({ member, dark, size }: { member: Member; dark: boolean; size: "small" | "large" }) {
  const url = str(member.imageUrl);
  if (url) {
    return <img src={url} alt={str(member.name)} className={`rounded-full object-cover ${size === "large" ? "h-32 w-32 md:h-40 md:w-40" : "h-16 w-16"}`} />;
  }
  return <InitialAvatar name={str(member.name)} dark={dark} size={size} />;
}

export function StaffIntroSection({ content, settings }: SectionProps) {
  const tone = sectionTone(settings, { background: "#ffffff", text: "#09090b" });
  const t = cardTone(tone.dark);
  const members = items<Member>(content.members);
  const [first, ...rest] = members;
  const badge = `rounded-full px-3 py-1 text-xs font-semibold ${tone.dark ? "bg-white/10" : "bg-zinc-100"}`;
  return (
    <div className="w-full" style={{ background: tone.background, color: tone.text }}>
      <SectionBody>
        <Reveal>
          <SectionHeading title={textOr(content.title, "섬기는 사람들")} subtitle={content.subtitle} muted={t.muted} />
          {!first ? (
            <RevealItem className={`text-center ${t.muted}`}>등록된 교역자 정보가 없습니다.</RevealItem>
          ) : (
            <>
              <RevealItem kind="zoom" className={`flex flex-col items-center gap-8 rounded-3xl p-8 md:flex-row md:p-12 ${t.card}`}>
                <Photo member={first} dark={tone.dark} size="large" />
                <div className="text-center md:text-left">
                  <div className="flex flex-wrap items-center justify-center gap-3 md:justify-start">
                    <h3 className="text-2xl font-bold">{str(first.name)}</h3>
                    {str(first.role) ? <span className={badge}>{str(first.role)}</span> : null}
                  </div>
                  {str(first.description) ? (
                    <p className={`mt-4 text-lg break-keep ${t.muted}`}>“{str(first.description)}”</p>
                  ) : null}
                </div>
              </RevealItem>
              {rest.length > 0 ? (
                <div className="mt-6 grid grid-cols-2 gap-6 md:grid-cols-3 lg:grid-cols-4">
                  {rest.map((member, i) => (
                    <RevealItem key={str(member.id) || i} kind="zoom" className={`flex flex-col items-center rounded-2xl p-6 text-center ${t.card}`}>
                      <Photo member={member} dark={tone.dark} size="small" />
                      <h4 className="mt-4 font-bold">{str(member.name)}</h4>
                      {str(member.role) ? <span className={`mt-2 ${badge}`}>{str(member.role)}</span> : null}
                      {str(member.description) ? <p className={`mt-3 text-sm break-keep ${t.muted}`}>{str(member.description)}</p> : null}
                    </RevealItem>
                  ))}
                </div>
              ) : null}
            </>
          )}
        </Reveal>
      </SectionBody>
    </div>
  );
}
