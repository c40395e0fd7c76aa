"use client";
// Registers one or more files in one category folder: each file is stored
// by the native side and recorded as a document row with its type,
// reference date, retention, uploader and integrity hash. Inside the app the
// choose button opens the native open dialog, so picked files are copied by
// the native side without passing through the page, and so are files the
// user dropped from the desktop (the window records their paths); files the
// native side knows nothing of (dragged from a browser, or the browser's
// file input outside the app) travel through the page.
import { FileText, Trash2, UploadCloud } from "lucide-react";
import { useEffect, useRef, useState, type DragEvent } from "react";

import { useDocumentStore } from "@/components/documents/use-document-store";
import { todayIso } from "@/lib/dates";
import {
  DEFAULT_UPLOADER,
  defaultDocumentType,
  documentTypesFor,
  nativePickAvailable,
  percentOf,
  pickUploadFiles,
  retentionCategory,
  retentionFor,
  showsProgress,
  uploadDocuments,
  type Progress,
  type UploadItem,
} from "@/lib/documents";

import { Modal } from "@/components/common/modal";

import { itemsOfDrop } from "./file-drop";

export interface DocumentUploadDialogProps {
  isOpen: boolean;
  onClose: () => void;
  onSuccess: () => void;
  categories: readonly string[];
  initialCategory?: string;
  initialFiles?: readonly UploadItem[];
}

const FALLBACK_CATEGORY = "기타";

const fieldClass =
  "w-full rounded-lg border border-line bg-card px-3 py-2 text-[13px] text-text disabled:opacity-60";
const labelClass = "mb-1 block text-[12px] font-semibold text-text-secondary";

function SelectField({
  id,
  label,
  value,
  options,
  onChange,
  disabled,
}: {
  id: string;
  label: string;
  value: string;
  options: readonly string[];
  onChange: (value: string) => void;
  disabled: boolean;
}) {
  return (
    <div>
      <label htmlFor={id} className={labelClass}>
        {label}
      </label>
      <select id={id} value={value} onChange={(e) => onChange(e.target.value)} disabled={disabled} className={fieldClass}>
        {options.map((name) => (
          <option key={name} value={name}>
            {name}
          </option>
        ))}
      </select>
    </div>
  );
}

function sizeInMb(bytes: number | null): string {
  return bytes === null ? "" : `${(bytes / 1024 / 1024).toFixed(2)} MB`;
}

function UploadProgress({ progress }: { progress: Progress }) {
  const percent = percentOf(progress);
  return (
    <div data-upload-progress={percent} role="status" aria-live="polite">
      <div className="mb-1 flex justify-between text-[12px] text-text-secondary">
        <span>파일을 보내는 중입니다</span>
        <span>
          {percent}% ({(progress.done / 1024 / 1024).toFixed(1)} / {(progress.total / 1024 / 1024).toFixed(1)} MB)
        </span>
      </div>
      <div
        className="h-2 overflow-hidden rounded-full bg-page-alt"
        role="progressbar"
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={percent}
      >
        <div className="h-full bg-brand transition-[width]" style={{ width: `${percent}%` }} />
      </div>
    </div>
  );
}

export function DocumentUploadDialog(props: DocumentUploadDialogProps) {
  if (!props.isOpen) return null;
  return <OpenUploadDialog {...props} />;
}

function OpenUploadDialog({ onClose, onSuccess, categories, initialCategory, initialFiles }: DocumentUploadDialogProps) {
  const db = useDocumentStore();
  const [files, setFiles] = useState<UploadItem[]>(() => [...(initialFiles ?? [])]);
  const [category, setCategoryState] = useState<string>(() => categories[0] ?? FALLBACK_CATEGORY);
  const [documentType, setDocumentType] = useState<string>(() => defaultDocumentType(categories[0] ?? FALLBACK_CATEGORY));
  const [documentDate, setDocumentDate] = useState<string>(() => todayIso());
  const [uploader, setUploader] = useState(DEFAULT_UPLOADER);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [progress, setProgress] = useState<Progress | null>(null);
  const [dragOver, setDragOver] = useState(false);
  const input = useRef<HTMLInputElement>(null);

  const setCategory = (next: string) => {
    setCategoryState(next);
    setDocumentType(defaultDocumentType(next));
  };

  // The opener's preselection wins whenever it names one of the choices; it
  // runs again only when the choices or the preselection change.
  const choicesKey = categories.join("\u0000");
  useEffect(() => {
    if (initialCategory && categories.includes(initialCategory)) {
      if (initialCategory !== category) setCategory(initialCategory);
    } else if ((category === "" || !categories.includes(category)) && categories.length > 0) {
      setCategory(categories[0]);
    }
  }, [choicesKey, initialCategory]);

  const addFiles = (list: FileList | null) => {
    if (!list || list.length === 0) return;
    const added = Array.from(list);
    setFiles((prev) => [...prev, ...added]);
  };

  const choose = async () => {
    if (!nativePickAvailable()) {
      input.current?.click();
      return;
    }
    const picked = await pickUploadFiles();
    if (picked.error !== null) setError(picked.error);
    else if (picked.data.length > 0) setFiles((prev) => [...prev, ...picked.data]);
  };

  const onDrop = (e: DragEvent) => {
    e.preventDefault();
    setDragOver(false);
    void itemsOfDrop(e).then((items) => {
      if (items.length > 0) setFiles((prev) => [...prev, ...items]);
    });
  };

  const submit = async () => {
    if (files.length === 0 || busy) return;
    setBusy(true);
    setError(null);
    setProgress(null);
    try {
      const res = await uploadDocuments(
        db,
        files,
        { category, documentType, documentDate, uploaderName: uploader },
        (p) => setProgress(showsProgress(p.total) ? p : null),
      );
      if (res.error === null) onSuccess();
      else setError(res.error);
    } finally {
      setBusy(false);
      setProgress(null);
    }
  };

  const types = documentTypesFor(category);
  const known = retentionCategory(category);
  return (
    <Modal
      title="새 로컬 문서 일괄 등록"
      onClose={onClose}
      width="max-w-[560px]"
      data-upload-dialog
      footer={
        <>
          <button
            type="button"
            onClick={onClose}
            disabled={busy}
            className="rounded-lg border border-line bg-card px-4 py-2 text-[13px] font-semibold text-text disabled:opacity-50"
          >
            취소
          </button>
          <button
            type="button"
            onClick={submit}
            disabled={files.length === 0 || busy}
            data-upload-submit
            className="rounded-lg bg-brand px-4 py-2 text-[13px] font-semibold text-on-brand disabled:opacity-50"
          >
            {busy ? "저장 중..." : `${files.length}개 파일 등록하기`}
          </button>
        </>
      }
    >
      {busy && progress ? <UploadProgress progress={progress} /> : null}

      {error ? (
        <div
          role="alert"
          data-upload-error
          className="whitespace-pre-line rounded-lg border border-danger bg-danger-soft px-3 py-2 text-[13px] text-danger"
        >
          {error}
        </div>
      ) : null}

      <SelectField
        id="upload-category"
        label="대분류 (저장할 카테고리 폴더)"
        value={category}
        options={categories.length === 0 ? [FALLBACK_CATEGORY] : categories}
        onChange={setCategory}
        disabled={busy}
      />

      <div className="grid grid-cols-1 gap-3 sm:grid-cols-3">
        <SelectField
          id="upload-type"
          label="문서 유형"
          value={documentType}
          options={types.map((t) => t.type)}
          onChange={setDocumentType}
          disabled={busy}
        />
        <div>
          <label htmlFor="upload-date" className={labelClass}>
            기준 일자
          </label>
          <input
            id="upload-date"
            type="date"
            value={documentDate}
            onChange={(e) => setDocumentDate(e.target.value)}
            disabled={busy}
            className={fieldClass}
          />
        </div>
        <div>
          <label htmlFor="upload-uploader" className={labelClass}>
            등록자 (업로더)
          </label>
          <input
            id="upload-uploader"
            type="text"
            value={uploader}
            onChange={(e) => setUploader(e.target.value)}
            placeholder="예: 홍길동 목사"
            disabled={busy}
            className={fieldClass}
          />
        </div>
      </div>

      {known ? (
        <div className="rounded-lg bg-page-alt px-3 py-2 text-[12px] text-text-secondary" data-retention-note>
          <p className="font-semibold text-text">보관 주기: {retentionFor(category, documentType).retention}</p>
          <p className="mt-0.5">{known.description}</p>
        </div>
      ) : null}

      <div>
        <span className={labelClass}>파일 다중 첨부</span>
        <button
          type="button"
          onClick={() => void choose()}
          onDragOver={(e) => {
            e.preventDefault();
            setDragOver(true);
          }}
          onDragLeave={() => setDragOver(false)}
          onDrop={onDrop}
          disabled={busy}
          className={`flex w-full flex-col items-center gap-1 rounded-xl border-2 border-dashed px-4 py-6 text-center transition-colors ${
            dragOver
              ? "border-brand bg-brand-soft"
              : "border-line hover:bg-hover"
          }`}
        >
          <UploadCloud size={26} className="text-brand" aria-hidden />
          <span className="text-[13px] font-semibold text-text">클릭하여 파일 여러 개 선택</span>
          <span className="text-[12px] text-text-tertiary">또는 여기에 파일들을 드래그 앤 드롭 하세요</span>
        </button>
        <input
          ref={input}
          type="file"
          multiple
          className="sr-only"
          tabIndex={-1}
          data-upload-input
          onChange={(e) => {
            addFiles(e.target.files);
            e.target.value = "";
          }}
        />
      </div>

      {files.length > 0 ? (
        <div>
          <p className={labelClass}>첨부된 파일 ({files.length}개)</p>
          <ul className="flex flex-col gap-1.5" data-upload-files>
            {files.map((file, index) => (
              <li
                key={`${index}-${file.name}`}
                className="flex items-center gap-2 rounded-lg border border-line px-3 py-2 text-[13px]"
              >
                <FileText size={15} className="shrink-0 text-text-tertiary" aria-hidden />
                <span className="min-w-0 flex-1 wrap-anywhere text-text">{file.name}</span>
                <span className="shrink-0 text-[12px] text-text-tertiary">{sizeInMb(file.size)}</span>
                <button
                  type="button"
                  onClick={() => setFiles((prev) => prev.filter((_, i) => i !== index))}
                  disabled={busy}
                  aria-label={`${file.name} 빼기`}
                  className="shrink-0 rounded p-1 text-text-tertiary hover:text-danger disabled:opacity-50"
                >
                  <Trash2 size={14} aria-hidden />
                </button>
              </li>
            ))}
          </ul>
        </div>
      ) : null}
    </Modal>
  );
}
