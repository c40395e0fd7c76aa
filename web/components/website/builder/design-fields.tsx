"use client";
// The design settings every section offers: ground and text colours, the
// sermons' layout, and a background image reduced before it is stored.
import { ImagePlus } from "lucide-react";
import { useRef, useState, type DragEvent } from "react";

import type { WebsiteSection } from "@/lib/website/registry";
import { DESIGN_FIELD_SHOWN, isSixDigitHex } from "@/lib/website/rules";

import { reduceBackgroundImage } from "./background-image";

function ColourField({ label, value, shown, onChange }: { label: string; value: unknown; shown: string; onChange: (v: string) => void }) {
  const text = typeof value === "string" && value ? value : shown;
  return (
    <label className="flex flex-col gap-1 text-[12px] font-semibold text-text-secondary">
      {label}
      <span className="flex items-center gap-2">
        <input type="color" value={isSixDigitHex(text) ? text : shown} onChange={(e) => onChange(e.target.value)} className="h-8 w-10 cursor-pointer rounded border border-line" aria-label={`${label} 선택`} />
        <input value={text} onChange={(e) => onChange(e.target.value)} className="min-w-0 flex-1 rounded-md border border-line bg-card px-2.5 py-1.5 font-mono text-[12px] text-text" aria-label={label} />
      </span>
    </label>
  );
}

export function DesignFields({
  section,
  setSetting,
  onImage,
}: {
  section: WebsiteSection;
  setSetting: (key: string, value: unknown) => void;
  /** Stores a reduced image on the section that was selected when the file was chosen. */
  onImage: (sectionId: string, dataUrl: string) => void;
}) {
  const input = useRef<HTMLInputElement>(null);
  const [over, setOver] = useState(false);
  const s = section.settings;
  const image = typeof s.backgroundImage === "string" && s.backgroundImage ? s.backgroundImage : null;

  const take = async (file: File | undefined) => {
    if (!file) return;
    const target = section.id;
    const url = await reduceBackgroundImage(file);
    if (url) onImage(target, url);
  };
  const onDrop = (e: DragEvent) => {
    e.preventDefault();
    setOver(false);
    void take(e.dataTransfer.files[0]);
  };

  return (
    <div className="flex flex-col gap-3">
      <ColourField label="배경 색상" value={s.backgroundColor} shown={DESIGN_FIELD_SHOWN.backgroundColor} onChange={(v) => setSetting("backgroundColor", v)} />
      <ColourField label="텍스트 색상" value={s.textColor} shown={DESIGN_FIELD_SHOWN.textColor} onChange={(v) => setSetting("textColor", v)} />
      {section.type === "sermons" ? (
        <label className="flex flex-col gap-1 text-[12px] font-semibold text-text-secondary">
          레이아웃
          <select value={s.layout === "grid" ? "grid" : "featured"} onChange={(e) => setSetting("layout", e.target.value)} className="rounded-md border border-line bg-card px-2 py-1.5 text-[12px]">
            <option value="featured">강조형 (Hero + Grid)</option>
            <option value="grid">그리드형 (Equal Grid)</option>
          </select>
        </label>
      ) : null}
      <span className="text-[12px] font-semibold text-text-secondary">배경 이미지 (풀스크린)</span>
      <button
        type="button"
        onClick={() => input.current?.click()}
        onDragOver={(e) => (e.preventDefault(), setOver(true))}
        onDragLeave={() => setOver(false)}
        onDrop={onDrop}
        className={`group relative flex h-32 items-center justify-center overflow-hidden rounded-lg border-2 border-dashed text-center ${over ? "border-brand bg-brand-soft" : "border-line"} ${image ? "bg-text" : ""}`}
        data-background-drop
      >
        {image ? (
          <>
            <img src={image} alt="" className="absolute inset-0 h-full w-full object-cover opacity-60" />
            <span className="relative hidden text-[12px] font-semibold text-card group-hover:block">이미지 변경하기</span>
          </>
        ) : (
          <span className="flex flex-col items-center gap-1 px-3 text-[12px] text-text-secondary">
            <ImagePlus size={20} aria-hidden />
            클릭하거나 이미지를 끌어다 놓으세요
            <span className="text-[11px] text-text-tertiary">자동으로 최적화되어 배경에 적용됩니다</span>
          </span>
        )}
      </button>
      <input
        ref={input}
        type="file"
        accept="image/*"
        hidden
        onChange={(e) => {
          void take(e.target.files?.[0]);
          e.target.value = "";
        }}
        data-background-input
      />
      <button type="button" onClick={() => setSetting("backgroundImage", null)} className="self-start text-[12px] text-danger hover:underline">
        배경 이미지 삭제
      </button>
    </div>
  );
}
