"use client";
// The documents of the selected folder, with their retention and expiry and
// the row actions shown while the pointer is over a row.
import { AlertTriangle, FolderInput, FolderOpen, ShieldCheck, Trash2 } from "lucide-react";
import type { ReactNode } from "react";

import { expiryStatus, isHtmlDocument, type ExpiryTone, type LocalDocument } from "@/lib/documents";

const TONE_CLASS: Record<ExpiryTone, string> = {
  expired: "text-danger",
  soon: "text-warning",
  normal: "text-text-tertiary",
};

function Expiry({ date }: { date: string }) {
  const { tone, warn } = expiryStatus(date);
  return (
    <span className={`mt-0.5 flex items-center gap-1 text-[11px] ${TONE_CLASS[tone]}`} data-expiry={tone}>
      {warn ? <AlertTriangle size={12} aria-label="만료 임박" data-expiry-warning /> : null}
      {date} 만료
    </span>
  );
}

function ActionButton({
  label,
  onClick,
  disabled,
  pulsing,
  danger,
  children,
}: {
  label: string;
  onClick: () => void;
  disabled?: boolean;
  pulsing?: boolean;
  danger?: boolean;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      onClick={onClick}
      disabled={disabled}
      className={`rounded-md p-1.5 text-text-tertiary hover:bg-hover disabled:opacity-50 ${
        danger ? "hover:text-danger" : "hover:text-text"
      } ${pulsing ? "animate-pulse" : ""}`}
    >
      {children}
    </button>
  );
}

export function DocumentTable({
  documents,
  checkingId,
  checkPercent = null,
  onOpen,
  onVerify,
  onMove,
  onOpenFolder,
  onDelete,
}: {
  documents: readonly LocalDocument[];
  checkingId: string | null;
  /** Percent of the running check, for a file large enough to show it. */
  checkPercent?: number | null;
  onOpen: (doc: LocalDocument) => void;
  onVerify: (doc: LocalDocument) => void;
  onMove: (doc: LocalDocument) => void;
  onOpenFolder: (doc: LocalDocument) => void;
  onDelete: (doc: LocalDocument) => void;
}) {
  if (documents.length === 0) {
    return (
      <div className="py-16 text-center" data-documents-empty>
        <p className="text-[14px] font-semibold text-text-secondary">등록된 행정 문서가 없습니다.</p>
        <p className="mt-1 text-[12px] text-text-tertiary">상단의 &apos;새 문서 등록&apos; 버튼을 눌러 문서를 추가해주세요.</p>
      </div>
    );
  }
  const th = "px-3 py-2.5 text-left text-[12px] font-semibold text-text-tertiary";
  return (
    <table className="w-full border-collapse" data-documents-table>
      <thead>
        <tr className="border-b border-line">
          <th className={th}>문서 제목 (등록자)</th>
          <th className={th}>문서 유형</th>
          <th className={th}>기준 일자</th>
          <th className={th}>보관 주기</th>
          <th className={`${th} text-right`}>관리</th>
        </tr>
      </thead>
      <tbody>
        {documents.map((doc) => {
          const html = isHtmlDocument(doc);
          const checking = checkingId === doc.id;
          return (
            <tr
              key={doc.id}
              data-document-id={doc.id}
              data-document-title={doc.title}
              className="group border-b border-line-soft align-top hover:bg-page-alt"
            >
              <td className="px-3 py-3">
                <button
                  type="button"
                  onClick={() => onOpen(doc)}
                  title={html ? "문서 열람/편집" : "파일이 있는 폴더 열기 — 한글·워드에서 편집"}
                  className="text-left"
                  data-document-open
                >
                  <span className="block text-[13px] font-semibold text-text group-hover:underline">
                    {doc.title}
                  </span>
                  <span className="mt-0.5 block text-[11px] text-text-tertiary">
                    등록자: {doc.uploader_name || "알 수 없음"}
                  </span>
                </button>
              </td>
              <td className="px-3 py-3 text-[13px] text-text-secondary">{doc.document_type || doc.category}</td>
              <td className="px-3 py-3 text-[13px] text-text-secondary">{doc.document_date || "-"}</td>
              <td className="px-3 py-3 text-[13px] text-text-secondary" data-retention>
                <span>{doc.retention_period || "-"}</span>
                {doc.expiration_date ? <Expiry date={doc.expiration_date} /> : null}
              </td>
              <td className="px-3 py-3">
                <div
                  className="flex justify-end gap-0.5 opacity-0 transition-opacity group-hover:opacity-100 focus-within:opacity-100"
                  data-row-actions
                >
                  {checking && checkPercent !== null ? (
                    <span className="self-center px-1 text-[11px] text-text-tertiary" data-check-progress={checkPercent}>
                      {checkPercent}%
                    </span>
                  ) : null}
                  {html ? null : (
                    <ActionButton label="원본 무결성 검증" onClick={() => onVerify(doc)} disabled={checking} pulsing={checking}>
                      <ShieldCheck size={15} aria-hidden />
                    </ActionButton>
                  )}
                  <ActionButton label="분류(폴더) 이동" onClick={() => onMove(doc)}>
                    <FolderInput size={15} aria-hidden />
                  </ActionButton>
                  {html ? null : (
                    <ActionButton label="파일이 있는 폴더 열기" onClick={() => onOpenFolder(doc)}>
                      <FolderOpen size={15} aria-hidden />
                    </ActionButton>
                  )}
                  <ActionButton label="삭제" onClick={() => onDelete(doc)} danger>
                    <Trash2 size={15} aria-hidden />
                  </ActionButton>
                </div>
              </td>
            </tr>
          );
        })}
      </tbody>
    </table>
  );
}
