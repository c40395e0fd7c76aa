"use client";
// The website builder at /dashboard/website: while loading a spinner, then
// the setup wizard (no completed setup yet) or the editor: the section list
// with its palette, the live preview and the selected section's properties.
import { Loader2, Monitor, RefreshCw, Save, Smartphone, Wand2 } from "lucide-react";
import { useCallback, useMemo, useState } from "react";

import { newId } from "@/lib/data/values";
import { moveSection, paletteSection, replaceSection } from "@/lib/website/draft";
import type { SectionType, WebsiteSection } from "@/lib/website/registry";

import { PreviewCanvas } from "./preview-canvas";
import { SectionPropertiesPanel } from "./properties-panel";
import { SectionListPanel } from "./section-list-panel";
import { SetupWizard } from "./setup-wizard";
import { useSiteDraft } from "./use-site-draft";

const PREVIEW_PATH = "/preview";

// One formatter for the page: making one per call costs the web view milliseconds each time.
let savedAtFormat: Intl.DateTimeFormat | null = null;

function statusLine(message: string | null, updatedAt: string | null): string {
  if (message) return message;
  if (updatedAt) {
    const d = new Date(updatedAt);
    savedAtFormat ??= new Intl.DateTimeFormat("ko-KR", { dateStyle: "medium", timeStyle: "medium" });
    if (!Number.isNaN(d.getTime())) return `마지막 저장: ${savedAtFormat.format(d)}`;
  }
  return "아직 저장하지 않은 초안입니다.";
}

export function WebsiteBuilder() {
  const [frameUrl, setFrameUrl] = useState(PREVIEW_PATH);
  const onSaved = useCallback(() => setFrameUrl(`${PREVIEW_PATH}?t=${Date.now()}`), []);
  const { state, applyTemplate, save, setSections, showWizard } = useSiteDraft(onSaved);
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [viewMode, setViewMode] = useState<"desktop" | "mobile">("desktop");

  const selected = state.sections.find((s) => s.id === selectedId) ?? null;
  const change = useCallback((id: string, fn: (s: WebsiteSection) => WebsiteSection) => setSections((list) => replaceSection(list, id, fn)), [setSections]);
  const websiteId = state.websiteId;
  const add = useCallback(
    (type: SectionType) => {
      if (!websiteId) return;
      const id = newId();
      setSections((list) => [...list, paletteSection(type, websiteId, list, () => id)]);
      setSelectedId(id);
    },
    [setSections, websiteId],
  );
  const remove = useCallback(
    (id: string) => {
      setSections((list) => list.filter((s) => s.id !== id));
      setSelectedId((current) => (current === id ? null : current));
    },
    [setSections],
  );
  const move = useCallback((active: string, over: string | null) => setSections((list) => moveSection(list, active, over)), [setSections]);
  // The list shows only ids and types: typing in the panel does not redraw it.
  const rowKey = state.sections.map((s) => `${s.id}\u0000${s.type}`).join("\u0001");
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const rows = useMemo(() => state.sections.map(({ id, type }) => ({ id, type })), [rowKey]);

  const frame = "-mx-4 -my-5 flex flex-col overflow-hidden md:-mx-7 md:-my-6";
  const height = { height: "calc(100vh - 3.5rem)" };

  if (state.loading) {
    return (
      <div className={`${frame} items-center justify-center gap-3 text-text-secondary`} style={height} data-website-builder="loading">
        <RefreshCw size={24} className="animate-spin" aria-hidden />
        <p className="text-[13px]">빌더 불러오는 중...</p>
      </div>
    );
  }

  if (state.setupCompleted === false) {
    return (
      <div className={frame} style={height} data-website-builder="wizard">
        <SetupWizard onApply={applyTemplate} />
      </div>
    );
  }

  const saveDisabled = state.saving || state.loading || state.loadFailed;
  const viewButton = (mode: "desktop" | "mobile") =>
    `flex items-center gap-1.5 rounded-md px-3 py-1.5 text-[12px] font-semibold ${viewMode === mode ? "bg-card text-text shadow-sm" : "text-text-tertiary"}`;
  return (
    <div className={`${frame} flex-row break-keep`} style={height} data-website-builder="editor">
      <SectionListPanel
        sections={rows}
        selectedId={selectedId}
        onSelect={setSelectedId}
        onMove={move}
        onDelete={remove}
        onAdd={add}
      />
      <main className="flex min-w-0 flex-1 flex-col bg-page-alt">
        <div className="flex flex-wrap items-center gap-2 border-b border-line bg-card px-4 py-2.5">
          <div className="flex rounded-lg bg-fill p-0.5" role="group" aria-label="미리보기 크기">
            <button type="button" className={viewButton("desktop")} aria-pressed={viewMode === "desktop"} onClick={() => setViewMode("desktop")}>
              <Monitor size={14} aria-hidden /> 데스크탑 뷰
            </button>
            <button type="button" className={viewButton("mobile")} aria-pressed={viewMode === "mobile"} onClick={() => setViewMode("mobile")}>
              <Smartphone size={14} aria-hidden /> 모바일 뷰
            </button>
          </div>
          <div className="ml-auto flex gap-2">
            <button
              type="button"
              disabled={state.saving}
              onClick={showWizard}
              className="flex items-center gap-1.5 rounded-lg border border-line bg-card px-3 py-1.5 text-[12px] font-semibold text-text hover:bg-hover disabled:opacity-50"
            >
              <Wand2 size={14} aria-hidden /> 마법사 다시 실행
            </button>
            <button
              type="button"
              disabled={saveDisabled}
              onClick={() => void save()}
              className="flex items-center gap-1.5 rounded-lg bg-brand px-3 py-1.5 text-[12px] font-semibold text-on-brand disabled:opacity-50"
              data-save-draft
            >
              {state.saving ? <Loader2 size={14} className="animate-spin" aria-hidden /> : <Save size={14} aria-hidden />} 초안 저장
            </button>
          </div>
          <p className="w-full text-[12px] text-text-secondary" role="status" data-draft-status>
            {statusLine(state.message, state.updatedAt)}
          </p>
        </div>
        <div className="min-h-0 flex-1 p-4">
          <PreviewCanvas sections={state.sections} selectedId={selectedId} viewMode={viewMode} frameUrl={frameUrl} />
        </div>
      </main>
      {selected ? (
        <SectionPropertiesPanel
          key={selected.id}
          section={selected}
          sections={state.sections}
          onChange={(fn) => change(selected.id, fn)}
          onImage={(id, url) => change(id, (s) => ({ ...s, settings: { ...s.settings, backgroundImage: url } }))}
          onClose={() => setSelectedId(null)}
        />
      ) : null}
    </div>
  );
}
