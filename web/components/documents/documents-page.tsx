"use client";
// The church's document store as the user sees it: category folders on the
// left, and the documents of the chosen folder or one HTML document in the
// editor on the right.
import { FilePlus2, Upload } from "lucide-react";

import { DocumentEditor } from "./document-editor";
import { DocumentTable } from "./document-table";
import { DocumentUploadDialog } from "./document-upload-dialog";
import { fileDropHandlers } from "./file-drop";
import { FolderList } from "./folder-list";
import { MoveDialog } from "./move-dialog";
import { useDocumentsPage } from "./use-documents-page";

const LIST_DROP = "\u0000list";

export function DocumentsPage() {
  const page = useDocumentsPage();
  const listDrop = fileDropHandlers(
    () => page.setDropTarget(LIST_DROP),
    () => page.setDropTarget(null),
    (files) => page.dropFiles(files, null),
  );

  return (
    <section className="flex flex-col gap-4" aria-label="교회 행정 문서함" data-records-page>
      <div className="flex flex-wrap items-center justify-between gap-3">
        <p className="text-[13px] text-text-secondary">
          문서를 직접 작성하거나 저장된 서류의 본문을 눌러 수정할 수 있습니다. 한글·워드 파일은 파일로 등록해 보관합니다.
        </p>
        <div className="flex gap-2">
          <button
            type="button"
            onClick={page.newDocument}
            disabled={page.saving}
            className="inline-flex items-center gap-1.5 rounded-lg border border-line bg-card px-3.5 py-2 text-[13px] font-semibold text-text disabled:opacity-50"
          >
            <FilePlus2 size={14} aria-hidden />새 문서 작성
          </button>
          <button
            type="button"
            onClick={page.openUploadButton}
            className="inline-flex items-center gap-1.5 rounded-lg bg-brand px-3.5 py-2 text-[13px] font-semibold text-on-brand"
            data-open-upload
          >
            <Upload size={14} aria-hidden />
            파일 등록
          </button>
        </div>
      </div>

      <div className="flex flex-col items-start gap-4 md:flex-row">
        <FolderList
          folders={page.folders}
          selected={page.selected}
          dropTarget={page.dropTarget}
          onSelect={page.selectFolder}
          onDropTarget={page.setDropTarget}
          onDropFiles={page.dropFiles}
          onAddFolder={page.addFolder}
        />

        {page.editor ? (
          <DocumentEditor editor={page.editor} folders={page.folders} />
        ) : (
          <div className="flex min-w-0 flex-1 flex-col rounded-2xl border border-line bg-card">
            <h2 className="border-b border-line px-4 py-3 text-[15px] font-bold text-text" data-selected-folder>
              {page.selected}
            </h2>
            <div
              {...listDrop}
              className={`min-h-[320px] overflow-x-auto rounded-b-2xl px-2 ${
                page.dropTarget === LIST_DROP ? "bg-brand-soft ring-2 ring-inset ring-brand" : ""
              }`}
              data-documents-area
            >
              {page.loading ? (
                <p className="py-16 text-center text-[13px] text-text-tertiary">불러오는 중...</p>
              ) : (
                <DocumentTable
                  documents={page.documents}
                  checkingId={page.checkingId}
                  checkPercent={page.checkPercent}
                  onOpen={page.openDocument}
                  onVerify={page.verify}
                  onMove={page.setMoveDoc}
                  onOpenFolder={page.openFolder}
                  onDelete={page.remove}
                />
              )}
            </div>
          </div>
        )}
      </div>

      {page.upload ? (
        <DocumentUploadDialog
          isOpen
          onClose={page.closeUpload}
          onSuccess={page.uploadDone}
          categories={page.categories}
          initialCategory={page.upload.category}
          initialFiles={page.upload.files}
        />
      ) : null}

      {page.moveDoc ? (
        <MoveDialog
          doc={page.moveDoc}
          categories={page.categories}
          moving={page.moving}
          onChoose={page.move}
          onClose={page.closeMove}
        />
      ) : null}
    </section>
  );
}
