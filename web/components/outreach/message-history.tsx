"use client";
// "발송 내역": the stored preparation records, newest first, and one
// record's recipients with their personalised texts. A read that finishes
// after the tab was left is dropped.
import { useEffect, useState } from "react";

import { useDb } from "@/components/common/db-provider";
import type { MessageBatchRow } from "@/lib/data/rows";
import { koreanDateTime } from "@/lib/dates";
import { getMessageBatch, getMessageBatches, type MessageBatchWithRecipients } from "@/lib/outreach/messages-data";
import { MESSAGE_STATUS_LABELS } from "@/lib/outreach/messages";

const label = (status: string) => MESSAGE_STATUS_LABELS[status] ?? status;

export function MessageHistory() {
  const db = useDb();
  const [batches, setBatches] = useState<MessageBatchRow[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [detail, setDetail] = useState<MessageBatchWithRecipients | null>(null);

  useEffect(() => {
    let live = true;
    getMessageBatches(db)
      .then((res) => {
        if (!live) return;
        if (res.error) setError(res.error);
        else setBatches(res.data);
      })
      .catch(() => live && setError("문자 기록을 불러오지 못했습니다."))
      .finally(() => live && setLoading(false));
    return () => {
      live = false;
    };
  }, [db]);

  const open = async (id: string) => {
    try {
      const res = await getMessageBatch(db, id);
      if (res.error) setError(res.error);
      else if (res.data) setDetail(res.data);
    } catch {
      setError("상세 기록을 불러오지 못했습니다.");
    }
  };

  return (
    <div className="flex flex-col gap-3" data-message-history="">
      <p className="break-keep text-[13px] text-text-secondary">준비 기록은 실제 발송과 다릅니다. 요청 접수도 수신 완료를 뜻하지 않습니다.</p>
      {error ? (
        <p role="alert" className="text-[13px] text-danger">
          {error}
        </p>
      ) : null}
      {loading ? (
        <p className="text-[13px] text-text-tertiary">문자 기록을 불러오는 중...</p>
      ) : batches.length === 0 ? (
        error ? null : <p className="text-[13px] text-text-tertiary">저장된 문자 기록이 없습니다.</p>
      ) : (
        <div className="flex flex-col gap-2">
          {batches.map((b) => (
            <button key={b.id} type="button" onClick={() => void open(b.id)} data-batch={b.id} className="rounded-xl border border-line bg-card p-3 text-left hover:bg-hover">
              <div className="text-[12px] font-semibold text-text-secondary">
                {[koreanDateTime(b.created_at), b.message_type, `${b.recipient_count}명`, label(b.status)].join(" · ")}
              </div>
              <div className="mt-1 whitespace-pre-wrap break-keep text-[13px] text-text">{b.original_message}</div>
            </button>
          ))}
        </div>
      )}
      {detail ? (
        <section aria-label="문자 상세 기록" className="rounded-xl border border-line bg-card p-4">
          <div className="mb-2 flex items-center justify-between">
            <h3 className="text-[14px] font-bold text-text">대상자별 준비 메시지</h3>
            <button type="button" onClick={() => setDetail(null)} className="rounded-md border border-line px-2 py-1 text-[12px]">
              닫기
            </button>
          </div>
          <ul className="flex flex-col gap-2">
            {detail.recipients.map((r) => (
              <li key={r.id} className="rounded-lg bg-page-alt p-2 text-[13px]">
                <div className="text-[12px] text-text-secondary">{[r.person_name, r.phone, label(r.status)].join(" · ")}</div>
                <div className="whitespace-pre-wrap break-keep text-text">{r.final_message}</div>
              </li>
            ))}
          </ul>
        </section>
      ) : null}
    </div>
  );
}
