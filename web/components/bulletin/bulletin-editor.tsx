"use client";
// The bulletin editor page: the top bar, the form column and the canvas
// column (the chosen design on the A4 canvas, or the phone preview), and the
// proofreading panel at the right edge. The working copy and its record live
// in useBulletinDocument; the design choice in useDesignChoice; the
// click-to-edit in useCanvasTextEditor. HWP mode hands the canvas column to
// the HWP host (loaded only then) and the form column to its linked texts.
import dynamic from "next/dynamic";
import Link from "next/link";
import { Loader2, Minus, Plus } from "lucide-react";
import { useCallback, useDeferredValue, useEffect, useMemo, useRef, useState } from "react";

import { HWP_CHOICE, HWP_LABEL, LEGACY_DESIGN, LEGACY_LABEL, ZOOM_MAX, ZOOM_MIN, bulletinDesigns, bulletinTextFields, createBulletinPort, createProofreadingAccess, openingDate, proofreadingText, zoomLabel, type BulletinDesignProps, type BulletinTextField, type BulletinWorkingCopy } from "@/lib/bulletin";
import { useDesignChoice } from "@/components/bulletin/use-design-choice";
import { useCanvasZoom } from "@/components/bulletin/use-canvas-zoom";
import { useCanvasTextEditor } from "@/components/bulletin/use-canvas-text-editor";
import { useBulletinDocument } from "@/components/bulletin/use-bulletin-document";
import { useChurchProfile } from "@/components/common/use-church-profile";
import { useDb } from "@/components/common/db-provider";
import { printElement } from "@/lib/print";

import { BulletinArchiveDialog } from "./archive-dialog";
import { CanvasTextEditor } from "./canvas-text-editor";
import { renderDesign } from "./designs/renderers";
import { EDITOR_TABS, EditorForm, type EditorTab } from "./editor-form";
import { MobileBulletinPreview } from "./mobile-preview";
import { ProofreadingPanel } from "./proofreading-panel";

const HwpBulletinEditor = dynamic(() => import("./hwp-bulletin-editor"), {
  ssr: false,
  loading: () => <div className="flex flex-1 items-center justify-center p-6 text-sm text-text-tertiary">편집기를 준비하고 있습니다.</div>,
});

/** The page's plain message box. */
function notify(message: string): void {
  window.alert(message);
}

const BUTTON_SHAPE = "inline-flex items-center gap-1.5 rounded-lg border px-3 py-1.5 text-xs font-semibold disabled:cursor-not-allowed disabled:opacity-40";
const BUTTON = `${BUTTON_SHAPE} border-line bg-card text-text hover:bg-hover`;
const PRIMARY_BUTTON = `${BUTTON_SHAPE} border-transparent bg-brand text-on-brand hover:bg-brand-strong`;

function designProps(copy: BulletinWorkingCopy, churchName: string, address: string, phone: string): BulletinDesignProps {
  return {
    date: copy.date,
    volumeNumber: copy.volumeNumber,
    churchName,
    ...(address !== "" ? { churchAddress: address } : {}),
    ...(phone !== "" ? { churchPhone: phone } : {}),
    churchMotto: copy.churchMotto,
    newsText: copy.news,
    sermonTitle: copy.sermonTitle,
    preacher: copy.preacher,
    bibleVerse: copy.passage,
    offering: copy.offering,
    mainWorshipCols: copy.mainWorshipCols,
    mainWorshipRows: copy.mainWorshipRows,
    otherServices: copy.otherServices,
    volunteerCols: copy.volunteerCols,
    volunteerRows: copy.volunteerRows,
  };
}

function textOf(value: unknown): string {
  return typeof value === "string" ? value.trim() : "";
}

export function BulletinEditor({ dateParam, modeParam }: { dateParam: string | null; modeParam: string | null }) {
  const db = useDb();
  const port = useMemo(() => createBulletinPort(db), [db]);
  const date = useMemo(() => openingDate(dateParam), [dateParam]);
  const doc = useBulletinDocument(port, date, notify);
  const choice = useDesignChoice(modeParam);
  const profile = useChurchProfile();
  const churchName = profile.loaded ? profile.churchName : "";

  const [view, setView] = useState<"a4" | "mobile">("a4");
  const [tab, setTab] = useState<EditorTab>("basic");
  const [selectedRow, setSelectedRow] = useState<number | null>(null);
  const [archiveOpen, setArchiveOpen] = useState(false);
  const [archiveBusy, setArchiveBusy] = useState(false);

  const column = useRef<HTMLDivElement>(null);
  const a4Shown = view === "a4" && !choice.hwpMode;
  const zoom = useCanvasZoom(column, a4Shown);

  const fields = useMemo(() => bulletinTextFields(doc.copy), [doc.copy]);
  const canvasEditor = useCanvasTextEditor(fields, doc.update);

  // Proofreading of the working copy's fields (no "위치 찾기": the fields have no place to show).
  const [proofOpen, setProofOpen] = useState(false);
  const fieldsNow = useRef<readonly BulletinTextField[]>(fields);
  useEffect(() => {
    fieldsNow.current = fields;
  }, [fields]);
  const { update, touch: touchCopy } = doc;
  const proofAccess = useMemo(() => createProofreadingAccess(() => fieldsNow.current, update, touchCopy), [update, touchCopy]);
  const proofKey = useMemo(() => proofreadingText(fields), [fields]);

  // HWP mode fills the form column with its own panel.
  const [fieldsTarget, setFieldsTarget] = useState<HTMLDivElement | null>(null);

  // The canvas follows the copy one render behind typing, so a keystroke never waits for the sheets.
  const shownCopy = useDeferredValue(doc.copy);
  const address = textOf(profile.raw?.church_address);
  const phone = textOf(profile.raw?.church_phone);
  const sheets = useMemo(
    () => renderDesign(choice.design, designProps(shownCopy, churchName, address, phone)),
    [choice.design, shownCopy, churchName, address, phone],
  );

  useEffect(() => {
    document.title = "주보 관리 · 라수";
  }, []);

  const print = useCallback(() => {
    printElement("#bulletin-print-area", { pageSize: "A4 landscape", margin: "0", title: "주보 인쇄" });
  }, []);

  const busy = doc.loading || doc.saving || archiveBusy;
  const touch = doc.touch;

  return (
    <div
      data-bulletin-editor
      data-loading={doc.loading ? "true" : "false"}
      className="flex flex-col gap-3 break-keep animate-[rasu-pop-in_0.5s_ease-out]"
      style={{ height: "calc(100vh - 7rem)", minHeight: 480 }}
      onPointerDownCapture={touch}
      onInputCapture={touch}
      onKeyDownCapture={touch}
    >
      <div className="flex flex-wrap items-center gap-2">
        <p className="min-w-[16rem] flex-1 text-sm text-text-secondary">라수 양식으로 만들거나, 쓰던 한글 주보를 가져와 편집하세요.</p>
        <button type="button" className={BUTTON} disabled={choice.hwpMode} aria-pressed={proofOpen && !choice.hwpMode} onClick={() => setProofOpen((v) => !v)}>
          문구 검사
        </button>
        <button type="button" className={BUTTON} onClick={choice.enterHwp}>
          내 한글 주보 편집
        </button>
        <span className="inline-flex items-center gap-1 text-xs text-text-tertiary">
          <span className="h-2 w-2 rounded-full bg-success" /> 편집 후 저장해 주세요
        </span>
        <Link className={BUTTON} href="/dashboard/sermons">
          설교 영상 연결
        </Link>
        <Link className={BUTTON} href="/dashboard/website">
          홈페이지·앱에 올리기
        </Link>
        <button type="button" className={BUTTON} disabled={choice.hwpMode || doc.loading} onClick={() => setArchiveOpen(true)}>
          불러오기
        </button>
        <button type="button" className={BUTTON} disabled={choice.hwpMode || view !== "a4"} onClick={print} data-print-button>
          인쇄
        </button>
        <button
          type="button"
          className={PRIMARY_BUTTON}
          disabled={busy || choice.hwpMode}
          onClick={() => void doc.save(churchName)}
          data-save-button
        >
          {doc.saving ? (
            <>
              <span className="inline-block animate-spin">↻</span> 저장 중...
            </>
          ) : (
            "저장"
          )}
        </button>
      </div>

      <div className="flex min-h-0 flex-1 flex-col gap-3 overflow-y-auto lg:flex-row lg:overflow-hidden">
        <div className="flex w-full shrink-0 flex-col gap-3 lg:w-[340px] lg:min-w-[300px] lg:max-w-[380px] lg:overflow-y-auto">
          {choice.hwpMode ? (
            <div ref={setFieldsTarget} className="flex flex-col gap-3" data-hwp-fields />
          ) : (
            <>
              <div className="rounded-xl border border-line p-3">
                <label htmlFor="bulletin-canvas-design" className="text-xs font-bold text-text-secondary">
                  주보 디자인
                </label>
                <select
                  id="bulletin-canvas-design"
                  className="mt-1 w-full rounded-md border border-line px-2 py-1.5 text-sm"
                  value={choice.design}
                  onChange={(e) => choice.choose(e.target.value)}
                >
                  <option value={LEGACY_DESIGN}>{LEGACY_LABEL}</option>
                  {bulletinDesigns.map((d) => (
                    <option key={d.id} value={d.id}>
                      {d.name}
                    </option>
                  ))}
                  <option value={HWP_CHOICE}>{HWP_LABEL}</option>
                </select>
                <p className="mt-1 text-[11px] text-text-tertiary">고른 디자인은 다른 것을 고를 때까지 그대로 유지됩니다.</p>
              </div>
              <div role="tablist" className="flex gap-3 border-b border-line">
                {EDITOR_TABS.map((t) => (
                  <button
                    key={t.key}
                    type="button"
                    role="tab"
                    aria-selected={tab === t.key}
                    onClick={() => setTab(t.key)}
                    className={`-mb-px border-b-2 px-1 pb-2 text-sm ${tab === t.key ? "border-brand font-bold text-brand" : "border-transparent text-text-tertiary"}`}
                  >
                    {t.label}
                  </button>
                ))}
              </div>
              <fieldset disabled={busy} className="min-w-0">
                {doc.loading && (
                  <p className="mb-2 inline-flex items-center gap-1 text-xs text-text-tertiary">
                    <Loader2 size={12} className="animate-spin" /> 주보를 불러오는 중...
                  </p>
                )}
                <EditorForm
                  copy={doc.copy}
                  update={doc.update}
                  tab={tab}
                  churchName={profile.loaded ? profile.churchName : null}
                  selectedRow={selectedRow}
                  onSelectRow={setSelectedRow}
                  donorBusy={doc.donorBusy}
                  onBuildDonors={() => void doc.buildDonorList()}
                />
              </fieldset>
            </>
          )}
        </div>

        <div ref={column} className="flex min-h-[520px] min-w-0 flex-1 flex-col overflow-hidden lg:min-h-0 rounded-xl border border-line bg-page-alt">
          <div className="flex flex-wrap items-center gap-2 border-b border-line bg-card px-3 py-2">
            <span className="text-sm font-bold">{view === "mobile" ? "모바일 미리보기" : "주보 캔버스"}</span>
            <span className="flex-1" />
            {a4Shown && (
              <div className="flex items-center gap-1">
                <button type="button" className={BUTTON} title="축소" aria-label="축소" disabled={zoom.zoom <= ZOOM_MIN} onClick={zoom.zoomOut}>
                  <Minus size={12} />
                </button>
                <button type="button" className="w-12 text-center text-xs font-semibold" title="기본 크기로 복원" onClick={zoom.reset} data-zoom-label>
                  {zoomLabel(zoom.zoom)}
                </button>
                <button type="button" className={BUTTON} title="확대" aria-label="확대" disabled={zoom.zoom >= ZOOM_MAX} onClick={zoom.zoomIn}>
                  <Plus size={12} />
                </button>
              </div>
            )}
            <div className="flex overflow-hidden rounded-lg border border-line">
              {(
                [
                  ["a4", "라수 양식"],
                  ["mobile", "모바일"],
                ] as const
              ).map(([key, label]) => (
                <button
                  key={key}
                  type="button"
                  aria-pressed={view === key}
                  disabled={choice.hwpMode}
                  onClick={() => setView(key)}
                  className={`px-2.5 py-1 text-xs disabled:opacity-40 ${view === key ? "bg-brand font-bold text-on-brand" : ""}`}
                >
                  {label}
                </button>
              ))}
            </div>
          </div>
          {choice.hwpMode ? (
            <HwpBulletinEditor embedded fieldsTarget={fieldsTarget} onClose={choice.leaveHwp} />
          ) : view === "mobile" ? (
            <div className="flex-1 overflow-auto p-5">
              <MobileBulletinPreview copy={doc.copy} />
            </div>
          ) : (
            <CanvasTextEditor fields={fields} model={canvasEditor} disabled={busy}>
              <div id="bulletin-print-area" data-design={choice.design} style={{ width: 1000, minWidth: 1000, paddingBottom: 48, zoom: zoom.zoom }}>
                {sheets}
              </div>
            </CanvasTextEditor>
          )}
        </div>
        {proofOpen && !choice.hwpMode && (
          <ProofreadingPanel access={proofAccess} changeKey={proofKey} disabled={doc.saving || archiveBusy} onClose={() => setProofOpen(false)} />
        )}
      </div>
      {archiveOpen && (
        <BulletinArchiveDialog
          port={port}
          copy={doc.copy}
          onLoaded={doc.replace}
          onBusy={setArchiveBusy}
          onClose={() => setArchiveOpen(false)}
          notify={notify}
        />
      )}
    </div>
  );
}
