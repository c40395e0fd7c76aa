"use client";
// The third step: the counts, the choice for all duplicates, the checked
// rows, and the import button.
import { LoaderCircle } from "lucide-react";

import { Button } from "@/components/common/button";
import { canImport, previewCounts, type ValidatedRow } from "@/lib/member-import/validate";

import { PreviewTable } from "./preview-table";

export function PreviewStep({
  validating,
  rows,
  showSheet,
  importing,
  stage,
  onBack,
  onImport,
  onDecide,
  onDecideAll,
}: {
  validating: boolean;
  rows: readonly ValidatedRow[];
  showSheet: boolean;
  importing: boolean;
  stage: string | null;
  onBack: () => void;
  onImport: () => void;
  onDecide: (id: string, decision: "skip" | "update") => void;
  onDecideAll: (decision: "skip" | "update") => void;
}) {
  if (validating) {
    return (
      <div className="flex flex-col items-center gap-2 py-16 text-center" role="status" data-import-step="preview" data-validating>
        <LoaderCircle size={28} className="animate-spin text-brand" aria-hidden />
        <p className="text-[15px] font-bold text-text">데이터 검증 중...</p>
        <p className="text-[13px] text-text-secondary">기존 교인 데이터와 중복 검사를 진행하고 있습니다.</p>
      </div>
    );
  }

  const counts = previewCounts(rows);
  const duplicates = counts.duplicate + counts.update + counts.skip;
  return (
    <div className="flex flex-col gap-4" data-import-step="preview">
      <div className="flex flex-wrap items-end justify-between gap-3">
        <div>
          <h2 className="text-[18px] font-bold text-text">데이터 검수</h2>
          <p className="mt-1 text-[13px] text-text-secondary" data-preview-total>
            총 {counts.total}건의 데이터를 검증했습니다.
          </p>
        </div>
        <div className="flex gap-2">
          <Button onClick={onBack} disabled={importing} data-preview-back>
            매핑 수정
          </Button>
          <Button variant="primary" onClick={onImport} disabled={importing || !canImport(counts)} data-import-run>
            {importing ? (
              <>
                <LoaderCircle size={14} className="animate-spin" aria-hidden />
                <span role="status" data-import-stage>
                  {stage ?? "저장 중..."}
                </span>
              </>
            ) : (
              "DB에 일괄 저장"
            )}
          </Button>
        </div>
      </div>

      <div className="flex flex-wrap gap-2 text-[13px] font-semibold">
        <span className="rounded-lg bg-success-soft px-3 py-1.5 text-success" data-count="new">
          신규 {counts.new}건
        </span>
        {duplicates > 0 ? (
          <span className="rounded-lg bg-warning-soft px-3 py-1.5 text-warning" data-count="duplicate">
            중복 {duplicates}건{counts.update > 0 ? ` (덮어쓰기 ${counts.update})` : ""}
            {counts.skip > 0 ? ` (스킵 ${counts.skip})` : ""}
          </span>
        ) : null}
        {counts.error > 0 ? (
          <span className="rounded-lg bg-danger-soft px-3 py-1.5 text-danger" data-count="error">
            오류 {counts.error}건
          </span>
        ) : null}
      </div>

      {counts.duplicate > 0 ? (
        <div className="flex flex-wrap items-center gap-2 rounded-lg border border-line bg-page-alt px-3 py-2 text-[13px]" data-duplicate-choice>
          <span className="font-semibold text-text">중복 {counts.duplicate}건을 어떻게 처리할까요?</span>
          <Button onClick={() => onDecideAll("skip")} className="!px-3 !py-1" data-skip-all>
            중복 전체 스킵
          </Button>
          <Button onClick={() => onDecideAll("update")} className="!px-3 !py-1" data-update-all>
            중복 전체 덮어쓰기
          </Button>
        </div>
      ) : null}

      <PreviewTable rows={rows} showSheet={showSheet} onDecide={onDecide} />
    </div>
  );
}
