"use client";
// The start guide card: three first steps checked against the real data. On
// the home page it can be collapsed and disappears once everything is done;
// on the settings page's guide tab (alwaysShow) it always stays open.
import Link from "next/link";

import { Button } from "@/components/common/button";
import {
  GUIDE_MESSAGES,
  GUIDE_STEPS,
  guideHidden,
  stepLinkText,
  stepStatusWord,
  toggleDeferred,
} from "@/lib/onboarding/guide";
import { useOnboardingGuide } from "@/components/onboarding/use-onboarding-guide";

const STATUS_TONE: Record<string, string> = {
  완료: "bg-success-soft text-success",
  "확인 필요": "bg-warning-soft text-warning",
};

export function OnboardingGuide({ alwaysShow = false }: { alwaysShow?: boolean }) {
  const g = useOnboardingGuide();
  if (guideHidden(alwaysShow, g.ready, g.doneCount, g.error)) return null;
  const expanded = alwaysShow || !g.display.collapsed;
  const controlsOff = g.saving || !g.ready || g.error !== null;
  const trusted = g.ready && g.error !== "read";

  return (
    <section aria-label="라수 시작 가이드" className="flex flex-col gap-3 rounded-xl border border-line bg-card p-5 break-keep" data-onboarding-guide>
      <header className="flex flex-wrap items-center justify-between gap-2">
        <h2 className="text-[15px] font-bold text-text" data-guide-heading>
          라수 시작하기 · {g.ready ? `${g.doneCount}/3 완료` : "확인 중"}
        </h2>
        {alwaysShow ? null : (
          <Button
            onClick={() => void g.save({ ...g.display, collapsed: !g.display.collapsed })}
            disabled={controlsOff}
            aria-expanded={expanded}
            data-guide-toggle
          >
            {expanded ? "접기 · 나중에 이어하기" : "펼쳐서 이어하기"}
          </Button>
        )}
      </header>
      {g.profileError ? (
        <p role="alert" className="rounded-lg bg-warning-soft px-3 py-2 text-[13px] text-warning">
          {GUIDE_MESSAGES.profile}
        </p>
      ) : null}
      {g.error ? (
        <div role="alert" className="flex flex-wrap items-center justify-between gap-2 rounded-lg bg-danger-soft px-3 py-2 text-[13px] text-danger" data-guide-error={g.error}>
          <span>{GUIDE_MESSAGES[g.error]}</span>
          <Button onClick={() => void g.read()} disabled={g.saving}>
            다시 확인
          </Button>
        </div>
      ) : null}
      {expanded ? (
        <>
          <p className="text-[13px] text-text-secondary">
            세 단계로 시작하세요. 이미 등록한 자료는 다시 넣을 필요가 없습니다. 필수서류와 재정 자료는 이후 필요한 때 준비할 수 있습니다.
          </p>
          <ol className="flex flex-col divide-y divide-line border-t border-line">
            {GUIDE_STEPS.map((step, i) => {
              const done = g.done[step.key];
              const deferred = g.display.deferred.includes(step.key);
              const word = stepStatusWord(done, deferred, trusted);
              return (
                <li key={step.key} className="flex flex-col gap-1.5 py-3" data-guide-step={step.key}>
                  <p className="flex flex-wrap items-center gap-2 text-[14px] font-semibold text-text">
                    <span>
                      {i + 1}. {step.label}
                    </span>
                    <span className={`rounded-full px-2 py-0.5 text-[11px] font-semibold ${STATUS_TONE[word] ?? "bg-fill text-text-secondary"}`} data-guide-status>
                      {word}
                    </span>
                  </p>
                  <p className="text-[12px] text-text-secondary">{step.prepare}</p>
                  <p className="text-[12px] text-text-tertiary">{step.doneWhen}</p>
                  <div className="flex flex-wrap items-center gap-3 text-[13px]">
                    <Link prefetch={false} href={step.href} className="font-semibold text-brand">
                      {stepLinkText(step.key, done)}
                    </Link>
                    {step.key === "people" ? (
                      <Link prefetch={false} href="/dashboard/people?create=1" className="font-semibold text-brand">
                        파일 없이 직접 등록
                      </Link>
                    ) : null}
                    {done ? null : (
                      <Button onClick={() => void g.save(toggleDeferred(g.display, step.key))} disabled={controlsOff} data-guide-defer>
                        {deferred ? "지금 진행으로 변경" : "나중에 하기"}
                      </Button>
                    )}
                  </div>
                </li>
              );
            })}
          </ol>
          <p className="text-[12px] text-text-tertiary">
            가이드는 설정 → 시작 가이드에서 언제든 다시 볼 수 있습니다. 교회 기본정보는 현재 앱의 별도 설정에 저장되어 DB 백업 파일에는 포함되지 않습니다.
          </p>
        </>
      ) : null}
    </section>
  );
}
