"use client";
// The import's review: the three counters, "미등록 전체 익명 처리" and "다른
// 파일 올리기", and the table of donation lines (only the rows in view are
// drawn, so thousands of lines stay quick), each with its way to resolve it;
// then the table of the expense lines read from the same workbook.
import { Button } from "@/components/common/button";
import { VirtualRows } from "@/components/common/virtual-rows";
import { formatKrw, groupKo } from "@/lib/format";
import {
  type ImportExpenseRow,
  type ImportRow,
  candidateLabel,
  reviewCounts,
  statusLabel,
} from "@/lib/finance/offering-import";


const ROW_HEIGHT = 44;
const EXPENSE_ROW_HEIGHT = 32;
const GRID = "grid grid-cols-[48px_64px_minmax(88px,1fr)_120px_100px_100px_minmax(200px,1.6fr)] items-center gap-2 px-3";

function background(row: ImportRow): string {
  if (row.status === "valid") return "bg-card";
  if (row.status === "ambiguous") return "bg-warning-soft";
  return "bg-danger-soft";
}

function Resolution({ row, onAnonymize, onChoose }: { row: ImportRow; onAnonymize: (id: string) => void; onChoose: (id: string, personId: string) => void }) {
  if (row.status === "ambiguous") {
    return (
      <select
        aria-label={`${row.name} 본인 선택`}
        className="w-full rounded-md border border-line bg-card px-2 py-1 text-[12px] text-text"
        value=""
        onChange={(e) => e.target.value && onChoose(row.id, e.target.value)}
        data-choose-member={row.id}
      >
        <option value="">본인 선택...</option>
        {(row.possibleMatches ?? []).map((m) => (
          <option key={m.id} value={m.id}>
            {candidateLabel(m)}
          </option>
        ))}
      </select>
    );
  }
  if (row.status === "missing") {
    return (
      <span className="flex items-center gap-2">
        <span className="text-danger">{row.errorMessage}</span>
        <button type="button" className="rounded-md border border-line bg-card px-2 py-0.5 text-[12px] text-text hover:bg-hover" onClick={() => onAnonymize(row.id)}>
          익명 처리
        </button>
      </span>
    );
  }
  return <span className={row.status === "valid" ? "text-text-secondary" : "text-danger"}>{row.errorMessage}</span>;
}

export function OfferingReview({
  rows,
  onAnonymizeAll,
  onAnonymize,
  onChoose,
  onOtherFile,
}: {
  rows: readonly ImportRow[];
  onAnonymizeAll: () => void;
  onAnonymize: (id: string) => void;
  onChoose: (id: string, personId: string) => void;
  onOtherFile: () => void;
}) {
  const counts = reviewCounts(rows);
  return (
    <section className="flex flex-col gap-3" data-import-review={rows.length}>
      <div className="flex flex-wrap items-center gap-2">
        <h3 className="mr-2 text-[15px] font-bold text-text">데이터 무결성 검증 결과</h3>
        <span className="rounded-full bg-success-soft px-2.5 py-0.5 text-[12px] font-semibold text-success" data-count-valid={counts.valid}>
          정상 {groupKo(counts.valid)}건
        </span>
        <span className="rounded-full bg-warning-soft px-2.5 py-0.5 text-[12px] font-semibold text-warning" data-count-ambiguous={counts.ambiguous}>
          충돌(동명이인) {groupKo(counts.ambiguous)}건
        </span>
        <span className="rounded-full bg-danger-soft px-2.5 py-0.5 text-[12px] font-semibold text-danger" data-count-unmatched={counts.unmatched}>
          미등록/오류 {groupKo(counts.unmatched)}건
        </span>
        <span className="ml-auto flex gap-2">
          {counts.unmatched > 0 ? (
            <Button onClick={onAnonymizeAll} data-anonymize-all>
              미등록 전체 익명 처리
            </Button>
          ) : null}
          <Button onClick={onOtherFile} data-other-file>
            다른 파일 올리기
          </Button>
        </span>
      </div>
      <div className="overflow-x-auto rounded-xl border border-line">
        <div className="min-w-[760px] text-[12px]">
          <div className={`${GRID} h-9 border-b border-line bg-fill font-semibold text-text-secondary`}>
            <span>행</span>
            <span>상태</span>
            <span>성명 (엑셀)</span>
            <span>연락처 (엑셀)</span>
            <span>헌금종류</span>
            <span className="text-right">금액</span>
            <span>해결 방안</span>
          </div>
          <VirtualRows
            items={rows}
            rowHeight={ROW_HEIGHT}
            maxHeight={360}
            keyOf={(r) => r.id}
            render={(r) => (
              <div className={`${GRID} h-full border-b border-line-soft text-text ${background(r)}`} data-import-line={r.id} data-line-status={r.status}>
                <span className="text-text-tertiary">{r.originalRow}</span>
                <span className="font-semibold">{statusLabel(r.status)}</span>
                <span className="truncate" title={r.name}>
                  {r.name}
                </span>
                <span className="truncate" title={r.phone}>
                  {r.phone || "-"}
                </span>
                <span className="truncate" title={r.purpose}>
                  {r.purpose}
                </span>
                <span className="text-right tabular-nums">{Number.isFinite(r.amount) ? groupKo(r.amount) : "-"}</span>
                <Resolution row={r} onAnonymize={onAnonymize} onChoose={onChoose} />
              </div>
            )}
          />
        </div>
      </div>
    </section>
  );
}

export function OfferingExpenseTable({ rows }: { rows: readonly ImportExpenseRow[] }) {
  const total = rows.reduce((sum, r) => sum + (Number.isFinite(r.amount) ? r.amount : 0), 0);
  const grid = "grid grid-cols-[100px_120px_minmax(120px,1fr)_110px] items-center gap-2 px-3";
  return (
    <section className="flex flex-col gap-2" data-import-expenses={rows.length}>
      <h3 className="text-[15px] font-bold text-text">
        지출 내역 ({groupKo(rows.length)}건, 총 {groupKo(total)}원)
      </h3>
      <div className="rounded-xl border border-line text-[12px]">
        <div className={`${grid} h-8 border-b border-line bg-fill font-semibold text-text-secondary`}>
          <span>부서</span>
          <span>항목</span>
          <span>내용</span>
          <span className="text-right">금액</span>
        </div>
        <VirtualRows
          items={rows}
          rowHeight={EXPENSE_ROW_HEIGHT}
          maxHeight={240}
          keyOf={(r) => r.id}
          render={(r) => (
            <div className={`${grid} h-full border-b border-line-soft text-text`}>
              <span className="truncate" title={r.category}>
                {r.category}
              </span>
              <span className="truncate" title={r.sub_category}>
                {r.sub_category}
              </span>
              <span className="truncate" title={r.description}>
                {r.description}
              </span>
              <span className="text-right tabular-nums">{Number.isFinite(r.amount) ? formatKrw(r.amount) : "-"}</span>
            </div>
          )}
        />
      </div>
    </section>
  );
}
