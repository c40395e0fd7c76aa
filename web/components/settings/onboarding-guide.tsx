"use client";
// The start guide card (라수 시작하기): three first steps checked against
// the real data. On the home page (no options) it disappears once every step
// is done; with alwaysShow (the settings page) it never hides or collapses.
import Link from "next/link";

import { GUIDE_MESSAGES, GUIDE_STEPS, doneCount, guideHidden, stepLinkText, stepStatusWord } from "@/lib/onboarding/guide";
import { useOnboardingGuide } from "@/lib/onboarding/use-onboarding-guide";

const LINK = "text-[12px] font-semibold text-brand";
const SMALL_BUTTON = "rounded-lg border border-line bg-card px-3 py-1 text-[12px] text-text-secondary hover:bg-hover disabled:opacity-50";

export function OnboardingGuide({ alwaysShow = false }: { alwaysShow?: boolean }) {
  const g = useOnboardingGuide();
  const errorText = g.error === "save" ? GUIDE_MESSAGES.saveError : g.error === "read" ? GUIDE_MESSAGES.readError : null;
  if (guideHidden(alwaysShow, g.ready, g.status, errorText)) return null;
  const expanded = alwaysShow || !g.display.collapsed;
  const locked = g.saving || !g.ready || g.error !== null;
  return (
    <section aria-label="라수 시작 가이드" className="flex flex-col gap-3 rounded-2xl border border-line bg-card p-4" data-onboarding-guide>
      <div className="flex flex-wrap items-center justify-between gap-2">
        <h2 className="text-[15px] font-bold text-text">
          라수 시작하기 · {g.ready && g.status ? `${doneCount(g.status)}/3 완료` : "확인 중"}
        </h2>
        {!alwaysShow ? (
          <button
            type="button"
            className={SMALL_BUTTON}
            aria-expanded={expanded}
            disabled={locked}
            onClick={() => void g.save({ ...g.display, collapsed: !g.display.collapsed })}
          >
            {expanded ? "접기 · 나중에 이어하기" : "펼쳐서 이어하기"}
          </button>
        ) : null}
      </div>
      {g.profileError ? (
        <p role="alert" className="text-[12px] text-danger">
          {GUIDE_MESSAGES.profileError}
        </p>
      ) : null}
      {errorText ? (
        <div role="alert" className="flex flex-wrap items-center gap-2 text-[12px] text-danger">
          <span>{errorText}</span>
          <button type="button" className={SMALL_BUTTON} disabled={g.saving} onClick={() => void g.read()}>
            다시 확인
          </button>
        </div>
      ) : null}
      {expanded ? (
        <>
          <p className="break-keep text-[13px] text-text-secondary">{GUIDE_MESSAGES.intro}</p>
          <ol className="flex flex-col">
            {GUIDE_STEPS.map((step, i) => {
              const done = !!g.status?.[step.key];
              const deferred = g.display.deferred.includes(step.key);
              return (
                <li key={step.key} className="flex flex-col gap-1 border-t border-line-soft py-3 text-[13px]" data-guide-step={step.key}>
                  <div className="flex flex-wrap items-center gap-2">
                    <span className="font-semibold text-text">
                      {i + 1}. {step.label}
                    </span>
                    <span className="text-[12px] text-text-tertiary" data-step-status>
                      {stepStatusWord(g.ready, g.error === "read", done, deferred)}
                    </span>
                  </div>
                  <p className="break-keep text-text-secondary">{step.hint}</p>
                  <p className="break-keep text-[12px] text-text-tertiary">{step.rule}</p>
                  <div className="flex flex-wrap items-center gap-3">
                    <Link href={step.href} className={LINK}>
                      {stepLinkText(step.key, done)}
                    </Link>
                    {step.key === "people" ? (
                      <Link href="/dashboard/people?create=1" className={LINK}>
                        파일 없이 직접 등록
                      </Link>
                    ) : null}
                    {!done ? (
                      <button
                        type="button"
                        className={SMALL_BUTTON}
                        disabled={locked}
                        onClick={() =>
                          void g.save({
                            ...g.display,
                            deferred: deferred ? g.display.deferred.filter((k) => k !== step.key) : [...g.display.deferred, step.key],
                          })
                        }
                      >
                        {deferred ? "지금 진행으로 변경" : "나중에 하기"}
                      </button>
                    ) : null}
                  </div>
                </li>
              );
            })}
          </ol>
          <p className="break-keep text-[12px] text-text-tertiary">{GUIDE_MESSAGES.note}</p>
        </>
      ) : null}
    </section>
  );
}
