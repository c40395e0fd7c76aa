"use client";
// The expense table: date, category chip, vendor and description, method,
// status, amount and the actions (처리 완료 in the queue view, edit, delete).
import { Pencil, Receipt, Trash2 } from "lucide-react";

import { EmptyState } from "@/components/common/empty-state";
import { IconButton } from "@/components/common/icon-button";
import { VirtualRows } from "@/components/common/virtual-rows";
import type { ExpenseRow } from "@/lib/data/rows";
import { formatKrw } from "@/lib/format";
import { expenseStatusLabel } from "@/lib/finance/budgets";
import { TONE_TOKENS, expenseCategoryTone, isPendingStatus } from "@/lib/finance/vocabulary";

const ROW_HEIGHT = 48;
const GRID = "grid grid-cols-[96px_110px_minmax(140px,1fr)_76px_90px_120px_150px] items-center gap-2 px-3";

export function ExpenseTable({
  rows,
  queueView,
  completing,
  onComplete,
  onEdit,
  onDelete,
}: {
  rows: readonly ExpenseRow[];
  queueView: boolean;
  completing: ReadonlySet<string>;
  onComplete: (id: string) => void;
  onEdit: (row: ExpenseRow) => void;
  onDelete: (id: string) => void;
}) {
  return (
    <div className="min-w-[860px]">
      <div className={`${GRID} h-10 border-b border-line text-[12px] font-semibold text-text-secondary`}>
        <span>날짜</span>
        <span>분류</span>
        <span>거래처 / 내역</span>
        <span>수단</span>
        <span>상태</span>
        <span className="text-right">금액</span>
        <span className="text-right">관리</span>
      </div>
      {rows.length === 0 ? (
        <EmptyState icon={Receipt} title="아직 등록된 지출 내역이 없어요" description="상단의 [지출 등록] 으로 추가하세요" />
      ) : (
        <VirtualRows
          items={rows}
          rowHeight={ROW_HEIGHT}
          maxHeight={520}
          keyOf={(r: ExpenseRow) => r.id}
          render={(r) => {
            const tone = TONE_TOKENS[expenseCategoryTone(r.category)];
            const status = expenseStatusLabel(r.status);
            const head = r.vendor || r.description || "-";
            return (
              <div className={`${GRID} h-full border-b border-line-soft text-[13px] text-text`} data-expense-row={r.id}>
                <span>{(r.payment_date ?? "").slice(0, 10)}</span>
                <span>
                  <span className="rounded-full px-2 py-0.5 text-[12px]" style={{ background: `var(${tone.background})`, color: `var(${tone.text})` }}>
                    {r.category}
                  </span>
                </span>
                <span className="min-w-0">
                  <span className="block truncate">{head}</span>
                  {r.vendor && r.description ? <span className="block truncate text-[11px] text-text-secondary">{r.description}</span> : null}
                </span>
                <span className="text-text-secondary">{r.payment_method || "-"}</span>
                <span className={`inline-flex items-center gap-1 text-[12px] ${status.tone === "success" ? "text-success" : "text-warning"}`} data-expense-status>
                  <span className={`h-1.5 w-1.5 rounded-full ${status.tone === "success" ? "bg-success" : "bg-warning"}`} aria-hidden />
                  {status.text}
                </span>
                <span className="text-right font-semibold" data-amount={r.amount ?? 0}>
                  {formatKrw(r.amount)}
                </span>
                <span className="flex items-center justify-end gap-1">
                  {queueView && isPendingStatus(r.status) ? (
                    <button
                      type="button"
                      disabled={completing.has(r.id)}
                      onClick={() => onComplete(r.id)}
                      className="rounded-md border border-line px-2 py-0.5 text-[12px] text-brand hover:bg-hover disabled:opacity-50"
                    >
                      {completing.has(r.id) ? "처리 중" : "처리 완료"}
                    </button>
                  ) : null}
                  <IconButton icon={Pencil} size={15} label="수정" onClick={() => onEdit(r)} />
                  <IconButton icon={Trash2} size={15} label="삭제" tone="danger" onClick={() => onDelete(r.id)} />
                </span>
              </div>
            );
          }}
        />
      )}
    </div>
  );
}
