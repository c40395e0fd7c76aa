"use client";
// The setup wizard: the church's basic answers (started from the stored
// church profile), then one of the six site templates. Its last button
// makes the first draft; nothing is stored until the draft is saved.
import { Check, Monitor, Smartphone } from "lucide-react";
import { useState } from "react";

import { Button } from "@/components/common/button";
import { Field } from "@/components/common/field";
import { useChurchProfile } from "@/components/common/use-church-profile";
import type { SiteBasics } from "@/lib/website/draft";
import { siteTemplates, templateChipLabel, templateSizeGroups } from "@/lib/website/registry";

const GROUP_TONES: Record<string, { ring: string; soft: string; badge: string }> = {
  emerald: { ring: "border-success ring-2 ring-success/30", soft: "bg-success-soft", badge: "bg-success" },
  blue: { ring: "border-cyan ring-2 ring-cyan/30", soft: "bg-cyan-soft", badge: "bg-cyan" },
  violet: { ring: "border-violet ring-2 ring-violet/30", soft: "bg-violet/10", badge: "bg-violet" },
};

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

export function SetupWizard({ onApply }: { onApply: (basics: SiteBasics, templateId: string) => void }) {
  const { raw } = useChurchProfile();
  const [step, setStep] = useState<0 | 1>(0);
  const [basics, setBasics] = useState<SiteBasics | null>(null);
  const [chosen, setChosen] = useState<string | null>(null);
  const [hovered, setHovered] = useState<string | null>(null);
  const answers: SiteBasics = basics ?? {
    churchName: text(raw?.church_name),
    churchAddress: text(raw?.church_address),
    churchContact: text(raw?.church_phone),
    churchServiceTime: "",
  };
  const set = (key: keyof SiteBasics, value: string) => setBasics({ ...answers, [key]: value });

  return (
    <div className="flex h-full flex-col items-center overflow-y-auto bg-page-alt px-6 py-10 break-keep" data-site-wizard>
      <ol className="mb-8 flex items-center gap-3 text-[13px] font-semibold">
        {["기본 정보", "템플릿 선택"].map((label, i) => (
          <li key={label} className={`flex items-center gap-2 rounded-full px-4 py-1.5 ${step === i ? "bg-text text-card" : "bg-card text-text-tertiary"}`}>
            <span>{i + 1}</span> {label}
          </li>
        ))}
      </ol>
      {step === 0 ? (
        <section className="w-full max-w-lg rounded-2xl border border-line bg-card p-8" data-wizard-step="basics">
          <h2 className="text-lg font-bold text-text">교회 기본 정보</h2>
          <p className="mt-1 text-[13px] text-text-secondary">홈페이지에 표시될 정보를 입력해주세요.</p>
          <div className="mt-6 flex flex-col gap-4">
            <Field label="교회 이름" required>
              {(p) => <input {...p} autoFocus value={answers.churchName} placeholder="예: OO교회" onChange={(e) => set("churchName", e.target.value)} data-wizard-name />}
            </Field>
            <Field label="교회 주소">
              {(p) => <input {...p} value={answers.churchAddress} placeholder="예: 서울시 OO구 OO로 123" onChange={(e) => set("churchAddress", e.target.value)} />}
            </Field>
            <Field label="연락처">
              {(p) => <input {...p} type="tel" value={answers.churchContact} placeholder="02-000-0000" onChange={(e) => set("churchContact", e.target.value)} />}
            </Field>
            <Field label="예배 시간">
              {(p) => <input {...p} value={answers.churchServiceTime} placeholder="주일 오전 11:00" onChange={(e) => set("churchServiceTime", e.target.value)} />}
            </Field>
          </div>
          <Button variant="primary" className="mt-8 w-full" disabled={!answers.churchName.trim()} onClick={() => (setBasics(answers), setStep(1))}>
            다음: 템플릿 선택
          </Button>
        </section>
      ) : (
        <section className="w-full max-w-4xl" data-wizard-step="templates">
          <h2 className="text-center text-xl font-bold text-text">홈페이지 템플릿을 선택하세요</h2>
          <p className="mt-1 text-center text-[13px] text-text-secondary">교회 규모와 화면 전환 방식에 따라 최적의 구성을 제공합니다.</p>
          {templateSizeGroups.map((group) => {
            const tone = GROUP_TONES[group.color];
            return (
              <div key={group.sizeLabel} className="mt-8">
                <h3 className="mb-3 flex items-center gap-2 text-[15px] font-bold text-text">
                  <span aria-hidden>{group.icon}</span> {group.sizeLabel}
                  <span className="text-[12px] font-normal text-text-tertiary">{group.audience}</span>
                </h3>
                <div className="grid grid-cols-2 gap-4">
                  {siteTemplates
                    .filter((t) => t.sizeLabel === group.sizeLabel)
                    .map((t) => {
                      const selected = chosen === t.id;
                      const Icon = t.scrollStyle === "fullpage" ? Monitor : Smartphone;
                      return (
                        <button
                          type="button"
                          key={t.id}
                          onClick={() => setChosen(t.id)}
                          onMouseEnter={() => setHovered(t.id)}
                          onMouseLeave={() => setHovered(null)}
                          aria-pressed={selected}
                          data-template={t.id}
                          className={`relative rounded-2xl border p-5 text-left transition-colors ${selected ? `${tone.ring} ${tone.soft}` : hovered === t.id ? "border-line bg-hover" : "border-line bg-card"}`}
                        >
                          {selected ? (
                            <span className={`absolute top-3 right-3 flex h-6 w-6 items-center justify-center rounded-full text-card ${tone.badge}`}>
                              <Check size={14} aria-hidden />
                            </span>
                          ) : null}
                          <div className="flex items-center gap-2 text-[14px] font-bold text-text">
                            <Icon size={16} aria-hidden /> {t.scrollLabel}
                            <span className="rounded-full bg-fill px-2 py-0.5 text-[11px] font-semibold text-text-secondary">{t.sectionCount}개 섹션</span>
                          </div>
                          <p className="mt-2 text-[12px] text-text-secondary">{t.desc}</p>
                          <div className="mt-3 flex flex-wrap gap-1.5">
                            {t.sections
                              .filter((s) => s !== "header" && s !== "footer")
                              .map((s) => (
                                <span key={s} className="rounded-md bg-fill px-2 py-0.5 text-[11px] text-text-secondary">{templateChipLabel(s)}</span>
                              ))}
                          </div>
                        </button>
                      );
                    })}
                </div>
              </div>
            );
          })}
          <div className="mt-8 flex justify-between">
            <Button onClick={() => setStep(0)}>이전</Button>
            <Button variant="primary" disabled={!chosen} onClick={() => chosen && onApply(answers, chosen)} data-wizard-create>
              홈페이지 생성하기
            </Button>
          </div>
        </section>
      )}
    </div>
  );
}
