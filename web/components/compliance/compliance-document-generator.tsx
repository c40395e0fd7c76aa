"use client";
// The document generator, as a dialog (the compliance page) or inline beside
// a list (the documents page): the requirement's document as an editable A4
// page, printed as shown (edits included) and stored in the document store,
// which marks the requirement done.
import { CheckCircle2, Loader2, Printer, X } from "lucide-react";
import { useEffect, useRef, useState } from "react";

import { Button } from "@/components/common/button";
import { IconButton } from "@/components/common/icon-button";
import type { ChurchProfile } from "@/lib/church-profile";
import type { ComplianceItem } from "@/lib/compliance/catalogue";
import { DOCUMENT_FONT, DOCUMENT_STYLE } from "@/lib/compliance/document";
import { generatorHint } from "@/lib/compliance/generated";
import { fillProgressively, type FillProgress } from "@/lib/compliance/progressive-fill";
import { useDocumentGenerator } from "@/components/compliance/use-document-generator";
import { messageDialog } from "@/lib/dialogs";
import { printLongDocument } from "@/lib/print";
import { markLatest } from "@/lib/timing-marks";

const BODY_CLASS = "bg-paper p-8 text-paper-ink";

export function ComplianceDocumentGenerator({
  item,
  churchProfile,
  onClose,
  onComplete,
  mode = "modal",
}: {
  item: ComplianceItem;
  churchProfile: ChurchProfile;
  onClose: () => void;
  onComplete: (itemKey: string) => void;
  mode?: "modal" | "inline";
}) {
  const gen = useDocumentGenerator(item, churchProfile, onComplete);
  const body = useRef<HTMLDivElement>(null);
  const inline = mode === "inline";
  const containerId = inline ? "doc-print-area" : "doc-print-area-modal";

  // The body is filled once per built document (long tables in batches, so
  // the page never freezes), then left to the user's edits. Until the user
  // edits it, the built HTML itself is what is printed and stored: ready at
  // once, even while the rows are still going in, and never read back out
  // of thousands of rows on screen.
  const [fill, setFill] = useState<FillProgress | null>(null);
  const edited = useRef(false);
  useEffect(() => {
    edited.current = false;
    if (!body.current || gen.html === null) return;
    return fillProgressively(body.current, gen.html, setFill, () => {
      setFill(null);
      markLatest("generator:filled");
    });
  }, [gen.html]);
  const content = () => (edited.current && body.current ? body.current.innerHTML : (gen.html ?? ""));

  const store = async () => {
    const saved = await gen.save(content());
    if (saved.error) await messageDialog("문서함 저장에 실패했습니다. 다시 시도해주세요.", { kind: "error" });
  };

  const ready = gen.html !== null && !gen.loadError;
  const hint = fill
    ? `문서를 채우는 중... (${fill.shown.toLocaleString("ko-KR")} / ${fill.total.toLocaleString("ko-KR")}행)`
    : gen.kind
      ? generatorHint(gen.kind, gen.count, mode)
      : "";
  const [printing, setPrinting] = useState(false);
  const print = async () => {
    const markup = gen.printable(content());
    if (markup === null) return;
    setPrinting(true);
    const printed = await printLongDocument(markup, [DOCUMENT_STYLE], { pageSize: "A4", margin: "15mm", title: item.item_name });
    setPrinting(false);
    if (printed.error) await messageDialog(printed.error, { kind: "error" });
  };

  const actions = (
    <div className="flex items-center gap-2">
      <Button onClick={() => void print()} disabled={printing} data-generator-print>
        <Printer size={14} aria-hidden /> {printing ? "인쇄 중..." : inline ? "인쇄" : "인쇄 (PDF)"}
      </Button>
      {gen.saved ? (
        <span className="inline-flex items-center gap-1 rounded-full bg-success-soft px-3 py-1 text-[12px] font-semibold text-success" data-generator-saved>
          <CheckCircle2 size={14} aria-hidden /> {inline ? "저장됨" : "문서함에 저장됨"}
        </span>
      ) : (
        <Button variant="primary" onClick={store} disabled={gen.saving} data-generator-save>
          {gen.saving ? "저장 중..." : inline ? "문서함에 저장" : "편집 내용 저장 & 완료"}
        </Button>
      )}
    </div>
  );

  const sheet = (
    <>
      <style>{DOCUMENT_STYLE}</style>
      {gen.loadError ? (
        <div role="alert" className="flex flex-col items-center gap-2 py-12 text-center break-keep" data-generator-error>
          <p className="text-[14px] font-bold text-danger">데이터 로딩 실패</p>
          <p className="text-[13px] text-text-secondary">{gen.loadError}</p>
          <p className="text-[12px] text-text-tertiary">교적 관리에서 교인 데이터가 등록되어 있는지 확인해 주세요.</p>
        </div>
      ) : gen.html === null ? (
        <p className="flex items-center justify-center gap-2 py-12 text-[13px] text-text-secondary">
          <Loader2 size={16} className="animate-spin" aria-hidden /> 교적 데이터를 불러오는 중...
        </p>
      ) : null}
      <div
        id="print-area"
        ref={body}
        role="textbox"
        aria-multiline="true"
        aria-label="서류 본문 편집"
        contentEditable={!gen.saving && gen.html !== null && fill === null}
        spellCheck={false}
        suppressContentEditableWarning
        onInput={() => {
          edited.current = true;
          gen.setSaved(false);
        }}
        hidden={!ready}
        className={BODY_CLASS}
        style={{ fontFamily: DOCUMENT_FONT, lineHeight: 1.6 }}
        data-generator-body
      />
    </>
  );

  if (inline) {
    return (
      <div className="flex h-full min-h-0 flex-col break-keep" data-document-generator="inline">
        <div className="flex flex-wrap items-start justify-between gap-3 border-b border-line px-4 py-3">
          <div className="min-w-0">
            <h2 className="text-[16px] font-bold text-text">{item.item_name}</h2>
            <p className="text-[12px] text-text-secondary" data-generator-line>
              {item.legal_basis} · {gen.docNumber}
            </p>
          </div>
          {ready ? (
            <div className="flex flex-wrap items-center gap-3">
              <p className="text-[12px] text-text-secondary" data-generator-hint>{hint}</p>
              {actions}
            </div>
          ) : null}
        </div>
        <div className="min-h-0 flex-1 overflow-y-auto bg-page p-4">
          <div id={containerId} className="mx-auto w-[210mm] max-w-full bg-paper shadow-elevation-md" style={{ minHeight: "297mm" }}>
            {sheet}
          </div>
        </div>
      </div>
    );
  }

  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-backdrop p-4" data-document-generator>
      <div role="dialog" aria-modal="true" aria-label="서류 자동 생성" className="flex max-h-[95vh] w-full max-w-[900px] flex-col overflow-hidden rounded-2xl bg-card shadow-elevation-overlay">
        <div className="flex items-start justify-between gap-3 border-b border-line px-5 py-4">
          <div className="min-w-0 break-keep">
            <h2 className="text-[16px] font-bold text-text">서류 자동 생성</h2>
            <p className="text-[12px] text-text-secondary" data-generator-line>
              {item.item_name} · {item.legal_basis} · {gen.docNumber}
            </p>
          </div>
          <IconButton icon={X} label="닫기" onClick={onClose} />
        </div>
        {ready ? (
          <div className="flex flex-wrap items-center justify-between gap-2 border-b border-line px-5 py-2">
            <p className="text-[12px] text-text-secondary" data-generator-hint>{hint}</p>
            {actions}
          </div>
        ) : null}
        <div id={containerId} className="max-h-[70vh] overflow-y-auto bg-page p-4">
          {sheet}
        </div>
      </div>
    </div>
  );
}
