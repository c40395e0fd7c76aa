"use client";
// "이전 주보 불러오기": the documents filed under the bulletin archive
// category; choosing one (after a confirmation) lays the stored bulletin of
// the date in its title over the working copy.
import { X } from "lucide-react";
import { useEffect, useState } from "react";

import { useLatestLoad } from "@/components/common/use-latest-load";

import {
  EDITOR_MESSAGES,
  dateInTitle,
  fetchArchivedRecord,
  layArchivedRecord,
  type BulletinDataPort,
  type BulletinWorkingCopy,
} from "@/lib/bulletin";
import type { Row } from "@/lib/data/types";
import { confirmDialog } from "@/lib/dialogs";

function badge(doc: Row): string {
  const fromTitle = dateInTitle(String(doc.title ?? ""));
  if (fromTitle) return fromTitle;
  const created = String(doc.created_at ?? "");
  return created.includes("T") ? created.split("T")[0] : "-";
}

function storedAt(value: unknown): string {
  const d = new Date(String(value ?? ""));
  if (Number.isNaN(d.getTime())) return "-";
  return d.toLocaleString("ko-KR", { year: "numeric", month: "2-digit", day: "2-digit", hour: "2-digit", minute: "2-digit" });
}

export function BulletinArchiveDialog({
  port,
  copy,
  onLoaded,
  onBusy,
  onClose,
  notify,
}: {
  port: BulletinDataPort;
  copy: BulletinWorkingCopy;
  onLoaded(copy: BulletinWorkingCopy): void;
  onBusy(busy: boolean): void;
  onClose(): void;
  notify(message: string): void;
}) {
  const [docs, setDocs] = useState<Row[]>([]);
  const [listing, setListing] = useState(true);
  const [loading, setLoading] = useState(false);
  const latest = useLatestLoad();

  useEffect(() => {
    const isLatest = latest();
    void port.getArchive().then((res) => {
      if (!isLatest()) return;
      setListing(false);
      if (res.error !== null) {
        console.error("이전 주보 목록 조회 실패:", res.error);
        notify(EDITOR_MESSAGES.archiveListFailed);
        return;
      }
      setDocs(res.data);
    });
  }, [port, notify, latest]);

  const load = async (doc: Row) => {
    const ok = await confirmDialog(
      "이전 주보를 불러오시겠습니까?\n현재 작성 중인 주보 에디터 내용이 모두 대체되며 복구할 수 없습니다.",
      { title: "주보 불러오기" },
    );
    if (!ok) return;
    setLoading(true);
    onBusy(true);
    try {
      const res = await fetchArchivedRecord(port, String(doc.title ?? ""));
      if (res.error !== null) {
        console.error(res.error);
        notify(res.error);
        return;
      }
      onLoaded(layArchivedRecord(res.data, copy));
      notify(EDITOR_MESSAGES.archiveLoaded(res.data.date));
      onClose();
    } finally {
      setLoading(false);
      onBusy(false);
    }
  };

  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center p-4" data-archive-dialog>
      <div className="absolute inset-0 bg-backdrop backdrop-blur-sm" onClick={onClose} aria-hidden />
      <div role="dialog" aria-modal="true" aria-label="이전 주보 불러오기" className="relative flex max-h-[80vh] w-full max-w-[672px] flex-col overflow-hidden rounded-2xl bg-card shadow-elevation-overlay animate-[rasu-pop-in_0.5s_ease-out]">
        <div className="flex items-start justify-between border-b border-line px-5 py-4">
          <div>
            <h2 className="text-base font-bold">이전 주보 불러오기</h2>
            <p className="text-xs text-text-tertiary">행정 문서함에 저장된 이전 주보의 데이터를 에디터로 불러옵니다.</p>
          </div>
          <button type="button" aria-label="닫기" onClick={onClose} className="rounded-md p-1 text-text-tertiary hover:bg-hover">
            <X size={18} />
          </button>
        </div>
        <div className="flex-1 overflow-y-auto px-5 py-4">
          {listing ? (
            <p className="text-sm text-text-tertiary">
              <span className="inline-block animate-spin">↻</span> 이전 주보 목록을 가져오는 중...
            </p>
          ) : docs.length === 0 ? (
            <div className="py-8 text-center text-sm text-text-tertiary">
              <p className="font-semibold text-text-secondary">저장된 이전 주보가 없습니다.</p>
              <p className="mt-1">주보를 발행하여 행정 문서함에 먼저 보관해 주세요.</p>
            </div>
          ) : (
            <ul className="flex flex-col gap-2">
              {docs.map((d) => (
                <li key={String(d.id)} className="flex items-center gap-3 rounded-lg border border-line p-3">
                  <div className="min-w-0 flex-1">
                    <div className="flex items-center gap-2">
                      <span className="truncate text-sm font-semibold" title={String(d.title ?? "")}>
                        {String(d.title ?? "")}
                      </span>
                      <span className="rounded bg-fill px-1.5 text-[11px]">{badge(d)}</span>
                    </div>
                    <div className="text-[11px] text-text-tertiary">
                      {(Number(d.file_size ?? 0) / 1024).toFixed(1)} KB • 보관일: {storedAt(d.created_at)}
                    </div>
                  </div>
                  <button type="button" disabled={loading} onClick={() => void load(d)} className="rounded-md border border-line px-2.5 py-1 text-xs disabled:opacity-40">
                    불러오기
                  </button>
                </li>
              ))}
            </ul>
          )}
        </div>
        <div className="flex justify-end border-t border-line px-5 py-3">
          <button type="button" onClick={onClose} className="rounded-md border border-line px-3 py-1.5 text-sm">
            닫기
          </button>
        </div>
      </div>
    </div>
  );
}
