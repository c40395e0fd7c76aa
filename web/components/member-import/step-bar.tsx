// The wizard's four steps in order: finished ones ticked, the current one in
// the brand colour, a line coloured when the step after it is finished.
import { Fragment } from "react";

export const WIZARD_STEPS = [
  { key: "upload", label: "파일 업로드" },
  { key: "mapping", label: "데이터 매핑" },
  { key: "preview", label: "검수 및 검증" },
  { key: "complete", label: "완료" },
] as const;

export type WizardStep = (typeof WIZARD_STEPS)[number]["key"];

export function StepBar({ current }: { current: WizardStep }) {
  const at = WIZARD_STEPS.findIndex((s) => s.key === current);
  return (
    <ol className="flex flex-wrap items-center gap-2" aria-label="가져오기 단계" data-step-bar>
      {WIZARD_STEPS.map((step, i) => {
        const done = i < at;
        const lit = i <= at;
        return (
          <Fragment key={step.key}>
            {i > 0 ? <li aria-hidden className={`h-px w-8 ${done ? "bg-brand" : "bg-line"}`} /> : null}
            <li className="flex items-center gap-2" aria-current={i === at ? "step" : undefined} data-step={step.key}>
              <span
                className={`flex h-7 w-7 shrink-0 items-center justify-center rounded-full text-[12px] font-bold ${
                  lit ? "bg-brand text-on-brand" : "border border-line bg-card text-text-tertiary"
                }`}
              >
                {done ? "✓" : i + 1}
              </span>
              <span className={`text-[13px] ${i === at ? "font-bold text-brand" : "text-text-secondary"}`}>{step.label}</span>
            </li>
          </Fragment>
        );
      })}
    </ol>
  );
}
