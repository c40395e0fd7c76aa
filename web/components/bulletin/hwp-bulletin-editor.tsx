"use client";
// HWP mode of the bulletin page: the church's own HWP/HWPX bulletin opened
// in the HWP studio (a frame), edited on its canvas and in the linked text
// panel, proofread beside it, and saved as a verified "-편집본" copy. The
// file opened is never overwritten. Loaded only when HWP mode is chosen.
//
// The studio's notices (edits, Ctrl+O/S/P taken from it) arrive as window
// messages of its frame and origin only; the panels reach the document
// through its proof bridge.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { createPortal } from "react-dom";

import { HWP_FILE_ACCEPT, HWP_TEXT } from "@/lib/bulletin/hwp-host";
import { listenDocumentNotices, postTools, sendProofRequest } from "@/lib/bulletin/hwp-kit-client";
import type { ProofReadResult } from "@/lib/bulletin/hwp-kit-protocol";
import type { ProofreadingAccess } from "@/lib/bulletin/text-fields";
import { confirmDialog } from "@/lib/dialogs";

import { LinkedTextPanel } from "./linked-text-panel";
import { ProofreadingPanel } from "./proofreading-panel";
import { useHwpFiles } from "./use-hwp-files";
import { useHwpGuards } from "./use-hwp-guards";
import { useHwpState } from "./use-hwp-state";
import { useHwpStudio } from "./use-hwp-studio";
import type { BridgeSend } from "./use-linked-texts";

const BUTTON = "inline-flex items-center gap-1.5 rounded-lg border border-line bg-card px-3 py-1.5 text-xs font-semibold text-text hover:bg-hover disabled:cursor-not-allowed disabled:opacity-40";
const PRIMARY = "inline-flex items-center gap-1.5 rounded-lg bg-brand px-3 py-1.5 text-xs font-semibold text-on-brand hover:bg-brand-strong disabled:cursor-not-allowed disabled:opacity-40";

export default function HwpBulletinEditor({
  onClose,
  embedded = false,
  fieldsTarget = null,
}: {
  onClose: () => void;
  embedded?: boolean;
  fieldsTarget?: HTMLElement | null;
}) {
  const state = useHwpState();
  const { busy, busyRef, setBusy, dirty, dirtyRef, setDirty, fileName, fileNameRef, loaded, status, setStatus, changeKey, raise } = state;
  const area = useRef<HTMLDivElement>(null);
  const fileInput = useRef<HTMLInputElement>(null);
  const [panelShown, setPanelShown] = useState(!embedded);
  const [expanded, setExpanded] = useState(false);
  const restoreRef = useRef<() => void>(() => {});
  const studio = useHwpStudio(area, setStatus, () => restoreRef.current());
  const files = useHwpFiles(state, studio.editorRef, fileInput);
  useEffect(() => {
    restoreRef.current = () => void files.restore();
  }, [files]);
  useHwpGuards(state);
  const ready = studio.editor !== null;

  // The studio's notices, from its frame and origin only.
  const handlers = useRef({ files, setDirty, raise, setStatus, loaded });
  useEffect(() => {
    handlers.current = { files, setDirty, raise, setStatus, loaded };
  });
  useEffect(() => {
    const editor = studio.editor;
    if (!editor) return;
    return listenDocumentNotices(editor.element, editor.origin, (action) => {
      const h = handlers.current;
      if (action === "changed") {
        if (h.loaded && !busyRef.current) h.setDirty(true);
      } else if (action === "proof-changed") h.raise();
      else if (action === "open") void h.files.chooseAnother();
      else if (action === "save") void h.files.saveCopy();
      else if (action === "print") h.setStatus(HWP_TEXT.print);
    });
  }, [studio.editor, busyRef]);

  const send: BridgeSend = useCallback(
    async <T,>(action: string, fields: Record<string, unknown> = {}) => {
      const editor = studio.editorRef.current;
      if (!editor || fileNameRef.current === "") return { data: null, error: HWP_TEXT.openFirst };
      return sendProofRequest<T>(editor.element, editor.origin, action, fields);
    },
    [studio.editorRef, fileNameRef],
  );

  const access: ProofreadingAccess = useMemo(
    () => ({
      read: () => send<ProofReadResult>("read"),
      replace: async (before, after, revision) => {
        if (busyRef.current) return { error: HWP_TEXT.savingFirst };
        setBusy(true);
        try {
          const res = await send("replace", { query: before, replacement: after, revision });
          if (res.error !== null) return { error: res.error };
          setDirty(true);
          raise();
          return { error: null };
        } finally {
          setBusy(false);
        }
      },
      find: async (before, revision) => {
        const res = await send("find", { query: before, revision });
        return { error: res.error };
      },
    }),
    [send, busyRef, setBusy, setDirty, raise],
  );

  const onLinkedEdited = useCallback(() => {
    setDirty(true);
    raise();
    setStatus(HWP_TEXT.linkedEdited);
  }, [setDirty, raise, setStatus]);

  const close = useCallback(async () => {
    if (busyRef.current) return;
    if (dirtyRef.current && !(await confirmDialog(HWP_TEXT.askClose))) return;
    onClose();
  }, [busyRef, dirtyRef, onClose]);

  const toggleTools = () => {
    const next = !expanded;
    setExpanded(next);
    const editor = studio.editorRef.current;
    if (editor) postTools(editor.element, editor.origin, next);
  };

  return (
    <section aria-label="내 주보 편집기" data-hwp-editor data-busy={busy ? "true" : "false"} className="flex min-h-0 flex-1 flex-col gap-2 p-3 break-keep">
      <header className="flex flex-wrap items-center gap-2">
        <h2 className="text-sm font-bold">
          내 한글 주보 <small className="ml-1 rounded bg-fill px-1 text-[10px] font-semibold text-text-tertiary">시험판</small>
        </h2>
        <span className="min-w-0 flex-1 truncate text-xs text-text-secondary" data-hwp-file>
          {fileName || "한글 주보 파일"}
          {dirty ? " · 변경 내용 확인 필요" : ""}
        </span>
        <button type="button" className={BUTTON} disabled={busy} onClick={() => void close()}>
          라수 양식
        </button>
        <button type="button" className={BUTTON} disabled={!ready || busy} onClick={() => void files.chooseAnother()}>
          {loaded ? "다른 주보 열기" : "기존 주보 열기"}
        </button>
        {loaded && (
          <button type="button" className={BUTTON} aria-pressed={panelShown} onClick={() => setPanelShown((v) => !v)}>
            문구 검사
          </button>
        )}
        <button type="button" className={PRIMARY} disabled={!loaded || busy} onClick={() => void files.saveCopy()} data-hwp-save>
          사본 저장
        </button>
      </header>
      {loaded && (
        <div className="flex flex-wrap items-center gap-2 text-xs text-text-tertiary">
          <span className="flex-1">바꿀 글자를 눌러 수정하세요. 그림·표는 선택한 뒤 편집할 수 있습니다.</span>
          <button type="button" className={BUTTON} onClick={toggleTools}>
            {expanded ? "간단히 보기" : "도구 더 보기"}
          </button>
        </div>
      )}
      <input ref={fileInput} type="file" accept={HWP_FILE_ACCEPT} hidden onChange={files.onChosen} data-hwp-chooser />
      <div className="flex min-h-0 flex-1 gap-3">
        <div className="relative flex min-h-[420px] min-w-0 flex-1 flex-col overflow-hidden rounded-lg border border-line bg-card">
          <div
            ref={area}
            className={`min-h-0 flex-1 ${loaded ? "" : "invisible"} ${busy ? "pointer-events-none opacity-60" : ""}`}
            aria-busy={busy}
            data-hwp-frame-area
          />
          {!loaded && (
            <div className="absolute inset-0 flex flex-col items-center justify-center gap-3 p-6 text-center">
              <h3 className="text-base font-bold">쓰던 주보로 시작하세요</h3>
              <p className="text-sm text-text-secondary">
                지난주 한글 주보를 열고, 이번 주 내용만 바꾸세요.
                <br />
                편집한 주보는 사본으로 저장할 수 있습니다.
              </p>
              <button type="button" className={PRIMARY} disabled={!ready || busy} onClick={() => void files.chooseAnother()}>
                {busy ? "주보를 여는 중…" : ready ? "한글 주보 선택" : "편집기 준비 중…"}
              </button>
              <p className="text-xs text-text-tertiary">HWP · HWPX 지원 · 파일은 이 기기에서 처리합니다</p>
              <button type="button" className="text-xs font-semibold text-brand underline" onClick={() => void close()}>
                기존 주보가 없나요? 라수 양식 보기
              </button>
            </div>
          )}
        </div>
        {loaded && panelShown && (
          <ProofreadingPanel key={fileName} access={access} changeKey={changeKey} disabled={busy} onClose={() => setPanelShown(false)} />
        )}
      </div>
      {loaded && <p className="text-[11px] text-text-tertiary">일부 글꼴·배치가 다를 수 있습니다. 원본은 보관하고 인쇄 전 사본을 확인해 주세요.</p>}
      <p role="status" className="text-xs text-text-secondary" data-hwp-status>
        {status}
      </p>
      {fieldsTarget &&
        createPortal(<LinkedTextPanel key={fileName} send={send} changeKey={changeKey} loaded={loaded} onEdited={onLinkedEdited} />, fieldsTarget)}
    </section>
  );
}
