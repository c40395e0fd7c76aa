"use client";
// The A4 canvas with click-to-edit: a bar that stays on top with the status
// line, the field select and, while a field is chosen, its text, "적용" and
// the cancel button; below it the canvas itself.
import { useRef, type ReactNode } from "react";

import { fieldOptionLabel, type BulletinTextField } from "@/lib/bulletin";
import { type CanvasTextEditor as EditorModel } from "@/components/bulletin/use-canvas-text-editor";
import { CANVAS_STATUS } from "@/components/bulletin/use-canvas-text-editor";

export function CanvasTextEditor({
  fields,
  model,
  disabled,
  children,
}: {
  fields: readonly BulletinTextField[];
  model: EditorModel;
  disabled: boolean;
  children: ReactNode;
}) {
  const canvas = useRef<HTMLDivElement>(null);
  return (
    <div className="flex min-h-0 flex-1 flex-col">
      <div className="sticky top-0 z-10 flex flex-col gap-1.5 border-b border-line bg-card px-3 py-2">
        <div className="flex flex-wrap items-center gap-2">
          <p role="status" className="min-w-0 flex-1 text-xs text-text-secondary" data-canvas-status>
            {model.status}
          </p>
          <select
            aria-label="캔버스 수정 항목"
            className="max-w-64 rounded-md border border-line px-2 py-1 text-xs"
            value={model.chosen === null ? "" : String(model.chosen)}
            disabled={disabled}
            onChange={(e) => model.choose(e.target.value === "" ? null : Number(e.target.value))}
          >
            <option value="">항목 선택</option>
            {fields.map((f, i) => (
              <option key={i} value={i}>
                {fieldOptionLabel(f, i + 1)}
              </option>
            ))}
          </select>
        </div>
        {model.chosen !== null && (
          <div className="flex items-start gap-2">
            <textarea
              aria-label="선택한 주보 문구"
              rows={2}
              className="min-w-0 flex-1 rounded-md border border-line px-2 py-1 text-sm"
              value={model.draft}
              onChange={(e) => model.setDraft(e.target.value)}
            />
            <button
              type="button"
              disabled={model.stale || disabled}
              onClick={model.apply}
              className="rounded-md bg-brand px-3 py-1.5 text-xs font-bold text-on-brand disabled:opacity-40"
            >
              적용
            </button>
            <button type="button" aria-label="문구 편집 취소" onClick={model.cancel} className="rounded-md border border-line px-2 py-1.5 text-xs">
              취소
            </button>
          </div>
        )}
        {model.chosen !== null && model.stale && (
          <p role="alert" className="text-xs text-danger">
            {CANVAS_STATUS.stale}
          </p>
        )}
      </div>
      <div
        ref={canvas}
        data-bulletin-canvas
        className="min-h-0 flex-1 cursor-text overflow-auto p-5"
        onClick={(e) => {
          if (!disabled && canvas.current) model.clickCanvas(e.target, canvas.current);
        }}
      >
        <style>{"@media print { #bulletin-print-area { zoom: 1 !important; } }"}</style>
        {children}
      </div>
    </div>
  );
}
