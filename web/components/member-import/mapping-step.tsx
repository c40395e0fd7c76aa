"use client";
// The second step: each distinct column of the file and the member field it
// fills; automatic links are marked, and any of them can be changed.
import { Button } from "@/components/common/button";
import { PERSON_FIELDS } from "@/lib/data/person-fields";
import { mappingState, type ColumnMapping } from "@/lib/member-import/mapping";
import type { ParsedSheet } from "@/lib/member-import/sheets";

const IGNORE = "";

export function MappingStep({
  sheets,
  mappings,
  activeSheet,
  onSheet,
  onField,
  onBack,
  onNext,
}: {
  sheets: readonly ParsedSheet[];
  mappings: readonly ColumnMapping[];
  activeSheet: number;
  onSheet: (index: number) => void;
  onField: (header: string, field: string | null) => void;
  onBack: () => void;
  onNext: () => void;
}) {
  return (
    <div className="flex flex-col gap-4" data-import-step="mapping">
      <div className="flex flex-wrap items-end justify-between gap-3">
        <div>
          <h2 className="text-[18px] font-bold text-text">엑셀 열 연결 확인</h2>
          <p className="mt-1 text-[13px] text-text-secondary">
            자동으로 연결한 항목을 확인하고, 연결되지 않았거나 잘못 연결된 열은 직접 선택해주세요.
          </p>
        </div>
        <div className="flex gap-2">
          <Button onClick={onBack} data-mapping-back>
            이전
          </Button>
          <Button variant="primary" onClick={onNext} data-mapping-next>
            다음 단계
          </Button>
        </div>
      </div>

      {sheets.length > 1 ? (
        <div className="flex flex-wrap gap-1.5" role="tablist" aria-label="시트">
          {sheets.map((sheet, i) => (
            <button
              key={sheet.name}
              type="button"
              role="tab"
              aria-selected={i === activeSheet}
              onClick={() => onSheet(i)}
              className={`flex items-center gap-1.5 rounded-lg border px-3 py-1.5 text-[12px] font-semibold ${
                i === activeSheet ? "border-brand bg-brand-soft text-brand" : "border-line bg-card text-text-secondary hover:bg-hover"
              }`}
              data-sheet-tab={sheet.name}
            >
              {sheet.name}
              {sheet.tag ? <span className="rounded bg-warning-soft px-1.5 text-[11px] text-warning">{sheet.tag.status}</span> : null}
              <span className="font-normal">({sheet.rows.length}행)</span>
            </button>
          ))}
        </div>
      ) : null}

      <div className="overflow-auto rounded-lg border border-line">
        <table className="w-full min-w-[560px] text-[13px]">
          <thead className="bg-page-alt text-left text-[12px] text-text-secondary">
            <tr>
              <th className="px-3 py-2 font-semibold">기존 엑셀 열 이름</th>
              <th className="px-3 py-2 font-semibold">라수 DB 표준 열</th>
              <th className="px-3 py-2 font-semibold">상태</th>
            </tr>
          </thead>
          <tbody>
            {mappings.map((m) => (
              <tr key={m.excelHeader} className="border-t border-line" data-mapping-row={m.excelHeader}>
                <td className="px-3 py-2 font-semibold text-text">{m.excelHeader}</td>
                <td className="px-3 py-2">
                  <select
                    value={m.mappedField ?? IGNORE}
                    onChange={(e) => onField(m.excelHeader, e.target.value === IGNORE ? null : e.target.value)}
                    aria-label={`${m.excelHeader} 열의 연결 항목`}
                    className="w-full rounded-lg border border-line bg-card px-2 py-1.5 text-[13px] text-text"
                  >
                    <option value={IGNORE}>-- 무시 (가져오지 않음) --</option>
                    {PERSON_FIELDS.map((f) => (
                      <option key={f.key} value={f.key}>
                        {f.label}
                      </option>
                    ))}
                  </select>
                </td>
                <td className="px-3 py-2">
                  <span
                    className={`text-[12px] font-semibold ${
                      m.mappedField === null ? "text-text-tertiary" : m.confidence === "high" ? "text-success" : "text-brand"
                    }`}
                    data-mapping-state
                  >
                    {mappingState(m)}
                  </span>
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </div>
  );
}
