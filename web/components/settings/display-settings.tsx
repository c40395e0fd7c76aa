"use client";
// The display tab: three sizes for the whole dashboard, applied at once as
// the web view's zoom and kept for this computer only (lib/display-scale.ts).
import { useEffect, useState } from "react";

import { FormCard } from "@/components/common/form-card";
import { readUiScale, setUiScale, UI_SCALE_OPTIONS, type UiScaleKey } from "@/lib/display-scale";

export function DisplaySettings() {
  const [selected, setSelected] = useState<UiScaleKey>("normal");
  useEffect(() => setSelected(readUiScale()), []);

  const choose = (key: UiScaleKey) => {
    setSelected(key);
    void setUiScale(key);
  };

  return (
    <FormCard title="화면 글자 크기" className="break-keep" data-display-settings>
      <p className="text-[13px] text-text-secondary">
        메뉴·표·버튼이 모두 함께 커지거나 작아져요. 이 컴퓨터에서만 적용되고, 같은 교회의 다른 컴퓨터는 각자 고를 수 있어요.
      </p>
      <div role="radiogroup" aria-label="화면 글자 크기" className="grid grid-cols-1 gap-3 sm:grid-cols-3">
        {UI_SCALE_OPTIONS.map((o) => {
          const checked = o.key === selected;
          return (
            <button
              key={o.key}
              type="button"
              role="radio"
              aria-checked={checked}
              onClick={() => choose(o.key)}
              className={`flex flex-col items-start gap-1 rounded-lg border p-4 text-left ${checked ? "border-brand bg-brand-soft" : "border-line bg-card hover:bg-hover"}`}
              data-scale-option={o.key}
            >
              <span className="font-bold text-text" style={{ fontSize: `${Math.round(14 * o.factor)}px` }}>
                {o.label} 가나다
              </span>
              <span className="text-[12px] text-text-secondary">
                {Math.round(o.factor * 100)}% · {o.description}
              </span>
            </button>
          );
        })}
      </div>
    </FormCard>
  );
}
