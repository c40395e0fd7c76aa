"use client";
// "주보 디자인 선택": the eight designs with live thumbnails of the sample
// bulletin and a full-size preview; applying stores the choice for the editor.
// The page gives the print rules once for its nine renderings.
//
// The thumbnails are built once the frame is open and the preview one frame
// after them (usePickerStages says why); until then the cards show their
// names over empty thumbnails of the same size.
import Link from "next/link";
import { Check, ChevronLeft, Sparkles } from "lucide-react";
import { memo, useEffect, useRef, useState } from "react";

import { bulletinDesigns, pickerStart, readStoredDesign, storeDesignChoice, type BulletinDesign, type DesignId } from "@/lib/bulletin";
import { useFitScale } from "@/components/bulletin/use-fit-scale";
import { usePickerStages } from "@/components/bulletin/use-picker-stages";

import { designRenderers, pickerRenderer } from "./designs/renderers";
import { PrintRules, PrintRulesGiven } from "./designs/sheet";

const CONFIRM_MS = 2000;
/** The width the preview's sheets are laid out at (the editor's canvas). */
const PREVIEW_WIDTH = 1000;

/**
 * A design's sample bulletin laid out at five times the thumbnail's width and
 * scaled to a fifth. The card shows the first sheet only (the second lies
 * below its clipped edge), so the later sheets are hidden: they are neither
 * styled, laid out nor painted, which spares the page's first frame.
 */
const Thumbnail = memo(function Thumbnail({ id, live }: { id: DesignId; live: boolean }) {
  const Renderer = designRenderers[id];
  return (
    <div
      className="relative overflow-hidden rounded-[10px] border border-line bg-paper [&_.a4-sheet~.a4-sheet]:hidden!"
      style={{ aspectRatio: "297 / 210" }}
      aria-hidden="true"
      data-thumbnail={id}
    >
      {live && (
        <div className="pointer-events-none absolute left-0 top-0" style={{ width: "500%", transform: "scale(0.2)", transformOrigin: "top left" }} inert>
          <PrintRulesGiven.Provider value>
            <Renderer />
          </PrintRulesGiven.Provider>
        </div>
      )}
    </div>
  );
});

function DesignCard({ design, chosen, applied, live, onChoose }: { design: BulletinDesign; chosen: boolean; applied: boolean; live: boolean; onChoose(): void }) {
  return (
    <button
      type="button"
      onClick={onChoose}
      aria-pressed={chosen}
      data-design-card={design.id}
      className="flex flex-col gap-2 rounded-xl bg-card p-2.5 text-left"
      style={
        chosen
          ? { border: `2px solid ${design.primaryColor}`, boxShadow: "var(--shadow-md)" }
          : { border: "1px solid var(--line-default)", boxShadow: "var(--shadow-sm)" }
      }
    >
      <Thumbnail id={design.id} live={live} />
      <div className="flex items-center gap-1.5">
        <span className="flex h-[18px] w-[18px] shrink-0 items-center justify-center rounded" style={{ background: design.primaryColor }}>
          {chosen && <Check size={12} className="text-on-brand" />}
        </span>
        <span className="text-sm font-bold">{design.name}</span>
        {applied && <span className="rounded bg-brand-soft px-1.5 text-[11px] font-semibold text-brand-strong">사용 중</span>}
      </div>
      <p className="text-xs text-text-secondary">{design.description}</p>
      <p className="text-[11px] text-text-tertiary">본문 글꼴 · {design.fontLabel}</p>
    </button>
  );
}

export function BulletinDesignPicker() {
  // The stored choice is read before the first render (the dashboard renders
  // its pages only in the window, never into the exported HTML), so the
  // preview is built once, in that design, not first in the default one.
  const [start] = useState(() => pickerStart(readStoredDesign()));
  const [chosen, setChosen] = useState<DesignId>(start.chosen);
  const [applied, setApplied] = useState<DesignId | null>(start.applied);
  const [confirmed, setConfirmed] = useState(false);
  const timer = useRef<number | null>(null);
  const stages = usePickerStages();
  const previewBox = useRef<HTMLDivElement>(null);
  const previewScale = useFitScale(previewBox, PREVIEW_WIDTH);

  useEffect(() => {
    return () => {
      if (timer.current !== null) window.clearTimeout(timer.current);
    };
  }, []);

  const entry = bulletinDesigns.find((d) => d.id === chosen) ?? bulletinDesigns[0];
  // Called as a function (renderers are stateless), so a change of design
  // keeps the preview's container and sheets in place.
  const preview = stages.preview ? pickerRenderer(chosen)({}) : null;

  const apply = () => {
    storeDesignChoice(chosen);
    setApplied(chosen);
    setConfirmed(true);
    if (timer.current !== null) window.clearTimeout(timer.current);
    timer.current = window.setTimeout(() => setConfirmed(false), CONFIRM_MS);
  };

  return (
    <div data-design-picker className="-mx-4 -my-5 flex flex-col overflow-hidden break-keep md:-mx-7 md:-my-6" style={{ height: "calc(100vh - 3.5rem)" }}>
      <PrintRules />
      <div className="flex h-[52px] shrink-0 items-center gap-3 border-b border-line px-6">
        <Link href="/dashboard/bulletin" className="inline-flex items-center gap-0.5 text-sm text-text-secondary hover:text-text">
          <ChevronLeft size={16} /> 주보 관리로
        </Link>
        <span className="h-4 w-px bg-line" />
        <h1 className="font-display text-[14px] font-bold">주보 디자인 선택</h1>
        <span className="rounded-full bg-fill px-2 py-0.5 text-[11px]">{bulletinDesigns.length}가지 템플릿</span>
        <span className="flex-1" />
        <Link href="/dashboard/bulletin?mode=canvas" className="text-xs text-text-secondary underline-offset-2 hover:underline">
          내 한글 주보 편집
        </Link>
        {confirmed && (
          <span className="inline-flex items-center gap-1 text-xs font-semibold text-success animate-[rasu-pop-in_0.3s_ease-out]" data-applied-notice>
            <Check size={14} /> 적용 완료!
          </span>
        )}
        <span className="text-xs text-text-secondary">
          선택: <b data-chosen-name>{entry.name}</b>
        </span>
        <button
          type="button"
          onClick={apply}
          disabled={chosen === applied}
          data-apply-design
          className="rounded-lg bg-brand px-3 py-1.5 text-xs font-bold text-on-brand disabled:opacity-50"
        >
          {chosen === applied ? "적용됨" : "이 디자인 적용"}
        </button>
      </div>
      <div className="flex min-h-0 flex-1">
        <div className="w-[440px] shrink-0 overflow-y-auto border-r border-line p-5 xl:w-[520px]">
          <h2 className="text-sm font-bold">디자인 템플릿</h2>
          <p className="mb-3 text-xs text-text-tertiary">분위기에 맞는 한 가지를 골라 적용하세요</p>
          <div className="grid grid-cols-2 gap-3">
            {bulletinDesigns.map((d) => (
              <DesignCard key={d.id} design={d} chosen={d.id === chosen} applied={d.id === applied} live={stages.thumbnails} onChoose={() => setChosen(d.id)} />
            ))}
          </div>
          <div className="mt-4 flex gap-2 rounded-xl bg-brand-soft p-3 text-xs text-text-secondary">
            <Sparkles size={16} className="shrink-0 text-brand" />
            <p>
              디자인을 선택하고 <b>“이 디자인 적용”</b>을 누르면, 주보 관리에서 이 템플릿으로 표시됩니다. 콘텐츠 편집과 인쇄는 주보 관리에서 진행합니다.
            </p>
          </div>
        </div>
        <div className="min-w-0 flex-1 overflow-y-auto bg-page-alt p-7" data-picker-preview={chosen}>
          <div ref={previewBox} className="mx-auto max-w-[1000px]">
            <div style={{ width: PREVIEW_WIDTH, zoom: previewScale }} data-preview-scale={previewScale}>
              <PrintRulesGiven.Provider value>{preview}</PrintRulesGiven.Provider>
            </div>
          </div>
        </div>
      </div>
    </div>
  );
}
