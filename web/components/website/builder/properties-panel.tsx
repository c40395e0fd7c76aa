"use client";
import { Settings2, X } from "lucide-react";

import type { WebsiteSection } from "@/lib/website/registry";

import { ContentEditor } from "./content-editors";
import { DesignFields } from "./design-fields";

export function SectionPropertiesPanel({
  section,
  sections,
  onChange,
  onImage,
  onClose,
}: {
  section: WebsiteSection;
  sections: readonly WebsiteSection[];
  onChange: (change: (section: WebsiteSection) => WebsiteSection) => void;
  onImage: (sectionId: string, dataUrl: string) => void;
  onClose: () => void;
}) {
  const setContent = (key: string, value: unknown) => onChange((s) => ({ ...s, content: { ...s.content, [key]: value } }));
  const setSetting = (key: string, value: unknown) => onChange((s) => ({ ...s, settings: { ...s.settings, [key]: value } }));
  return (
    <aside className="flex w-80 shrink-0 flex-col border-l border-line bg-card" data-properties-panel={section.id}>
      <div className="flex items-center gap-2 border-b border-line px-4 py-3">
        <Settings2 size={16} className="text-text-secondary" aria-hidden />
        <h2 className="flex-1 text-[14px] font-bold text-text">속성 편집</h2>
        <button type="button" aria-label="닫기" onClick={onClose} className="rounded p-1 text-text-tertiary hover:bg-hover">
          <X size={16} aria-hidden />
        </button>
      </div>
      <div className="min-h-0 flex-1 overflow-y-auto p-4">
        <h3 className="mb-3 text-[12px] font-bold text-text-tertiary">콘텐츠 내용 ({section.type})</h3>
        <div className="flex flex-col gap-3">
          <ContentEditor section={section} sections={sections} setContent={setContent} />
        </div>
        <h3 className="mt-6 mb-3 text-[12px] font-bold text-text-tertiary">디자인 설정</h3>
        <DesignFields section={section} setSetting={setSetting} onImage={onImage} />
      </div>
    </aside>
  );
}
