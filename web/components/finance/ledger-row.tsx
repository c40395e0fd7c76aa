"use client";
// One line of the ledger table: date, donor with badge, kind chip, method,
// amount, and the actions (처리 완료 in the queue view, edit, delete).
import { Pencil, Trash2 } from "lucide-react";

import { IconButton } from "@/components/common/icon-button";
import type { LedgerDonation } from "@/lib/finance/data";
import { formatKrw } from "@/lib/format";
import { TONE_TOKENS, donorLabel, initialBadge, isPendingStatus, kindTone } from "@/lib/finance/vocabulary";

export const LEDGER_GRID = "grid grid-cols-[96px_minmax(120px,1fr)_120px_80px_120px_150px] items-center gap-2 px-3";

export function LedgerRow({
  row,
  queueView,
  completing,
  onComplete,
  onEdit,
  onDelete,
}: {
  row: LedgerDonation;
  queueView: boolean;
  completing: boolean;
  onComplete: (id: string) => void;
  onEdit: (row: LedgerDonation) => void;
  onDelete: (id: string) => void;
}) {
  const name = donorLabel(row.person_id, row.person_name);
  const badge = initialBadge(row.person_name);
  const tone = TONE_TOKENS[kindTone(row.purpose)];
  return (
    <div className={`${LEDGER_GRID} h-full border-b border-line-soft text-[13px] text-text`} data-ledger-row={row.id}>
      <span>{(row.transaction_date ?? "").slice(0, 10)}</span>
      <span className="flex min-w-0 items-center gap-2">
        <span
          className="flex h-6 w-6 shrink-0 items-center justify-center rounded-full text-[11px] font-bold"
          style={{ background: `var(${badge.background})`, color: `var(${badge.text})` }}
          aria-hidden
        >
          {badge.initial}
        </span>
        <span className="truncate" data-donor-name>
          {name}
        </span>
      </span>
      <span>
        <span className="rounded-full px-2 py-0.5 text-[12px]" style={{ background: `var(${tone.background})`, color: `var(${tone.text})` }}>
          {row.purpose || "기타"}
        </span>
      </span>
      <span className="text-text-secondary">{row.payment_method || "-"}</span>
      <span className="text-right font-semibold" data-amount={row.amount ?? 0}>
        {formatKrw(row.amount)}
      </span>
      <span className="flex items-center justify-end gap-1">
        {queueView && isPendingStatus(row.status) ? (
          <button
            type="button"
            disabled={completing}
            onClick={() => onComplete(row.id)}
            className="rounded-md border border-line px-2 py-0.5 text-[12px] text-brand hover:bg-hover disabled:opacity-50"
          >
            {completing ? "처리 중" : "처리 완료"}
          </button>
        ) : null}
        <IconButton icon={Pencil} size={15} label="수정" onClick={() => onEdit(row)} />
        <IconButton icon={Trash2} size={15} label="삭제" tone="danger" onClick={() => onDelete(row.id)} />
      </span>
    </div>
  );
}
