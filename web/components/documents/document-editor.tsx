"use client";
// The HTML document editor: a toolbar over an editable A4 sheet.
import { ArrowLeft, Printer, Save } from "lucide-react";
import { useLayoutEffect } from "react";

import { editorCategoryChoices, printDocumentElement, sanitizeDocumentHtml } from "@/lib/documents";

import type { DocumentsPageModel } from "./use-documents-page";

export const EDIT_AREA_ID = "doc-edit-area";

type Editor = NonNullable<DocumentsPageModel["editor"]>;

export function DocumentEditor({ editor, folders }: { editor: Editor; folders: readonly string[] }) {
  const { doc, openedAt, area } = editor;

  // Each opened document loads its stored body afresh, cleaned of scripts.
  useLayoutEffect(() => {
    if (area.current) area.current.innerHTML = sanitizeDocumentHtml(doc.content);
    // Only opening another document reloads the body; a save keeps it.
  }, [openedAt]);

  const choices = editorCategoryChoices(folders, doc.category);
  const failed = editor.status.includes("실패");
  const button =
    "inline-flex items-center gap-1.5 rounded-lg px-3 py-2 text-[13px] font-semibold disabled:opacity-50";

  return (
    <div className="flex min-w-0 flex-1 flex-col gap-3" data-document-editor>
      <div className="flex flex-wrap items-end gap-3 rounded-2xl border border-line bg-card p-3">
        <button
          type="button"
          onClick={editor.backToList}
          className={`${button} border border-line bg-card text-text`}
        >
          <ArrowLeft size={14} aria-hidden />
          목록으로
        </button>
        <label className="flex min-w-[200px] flex-1 flex-col gap-1">
          <span className="text-[11px] font-semibold text-text-tertiary">문서 제목</span>
          <input
            type="text"
            value={editor.title}
            onChange={(e) => editor.setTitle(e.target.value)}
            disabled={editor.saving}
            className="rounded-lg border border-line px-3 py-2 text-[13px] text-text"
            data-editor-title
          />
        </label>
        <label className="flex flex-col gap-1">
          <span className="text-[11px] font-semibold text-text-tertiary">문서 분류</span>
          <select
            value={editor.category}
            onChange={(e) => editor.setCategory(e.target.value)}
            disabled={editor.saving}
            className="rounded-lg border border-line bg-card px-3 py-2 text-[13px] text-text"
            data-editor-category
          >
            {choices.map((name) => (
              <option key={name} value={name}>
                {name}
              </option>
            ))}
          </select>
        </label>
        <div className="flex flex-col gap-0.5 text-[12px]">
          {editor.dirty ? (
            <span className="font-semibold text-warning" data-editor-dirty>
              저장하지 않은 변경사항
            </span>
          ) : null}
          <span className="text-text-tertiary">
            {doc.document_type || doc.category} · {doc.document_date || "-"}
          </span>
          {editor.status ? (
            <span
              className={failed ? "text-danger" : "text-success"}
              data-editor-status
            >
              {editor.status}
            </span>
          ) : null}
        </div>
        <div className="ml-auto flex gap-2">
          <button
            type="button"
            onClick={editor.save}
            disabled={editor.saving}
            className={`${button} bg-brand text-on-brand`}
            data-editor-save
          >
            <Save size={14} aria-hidden />
            {editor.saving ? "저장 중..." : "저장"}
          </button>
          <button
            type="button"
            onClick={() => printDocumentElement(`#${EDIT_AREA_ID}`, editor.title)}
            className={`${button} border border-line bg-card text-text`}
          >
            <Printer size={14} aria-hidden />
            인쇄
          </button>
        </div>
      </div>
      <div className="overflow-auto rounded-2xl bg-fill p-6">
        <div
          id={EDIT_AREA_ID}
          ref={area}
          contentEditable={!editor.saving}
          suppressContentEditableWarning
          onInput={editor.markChanged}
          aria-label="문서 본문"
          className="mx-auto bg-paper text-[14px] text-paper-ink shadow-elevation-md outline-none"
          style={{
            width: "210mm",
            maxWidth: "100%",
            minHeight: "297mm",
            padding: "32px",
            fontFamily: "'Noto Sans KR', 'Malgun Gothic', sans-serif",
            lineHeight: 1.6,
          }}
        />
      </div>
    </div>
  );
}
