"use client";
// The manual column mapper: the sheet and header row, the defaults, the
// three indicators and a preview of the first 20 rows with one role menu
// per column. Guesses come from lib/finance/column-mapper.
import { useEffect, useMemo, useState } from "react";

import { Button } from "@/components/common/button";
import { controlClass } from "@/components/common/field";
import { todayIso } from "@/lib/dates";
import {
  COLUMN_ROLES,
  type ColumnMapping,
  type ColumnRole,
  DEFAULT_MAPPER_KIND,
  type MappedLine,
  PREVIEW_NOTE,
  PREVIEW_ROWS,
  applyButtonLabel,
  applyColumnMapping,
  columnLetter,
  columnOf,
  detectColumnRoles,
  mapperIndicators,
  mapperPreview,
  mappingFromDetection,
  setColumnRole,
} from "@/lib/finance/column-mapper";
import { DONATION_KINDS } from "@/lib/finance/vocabulary";


export function ColumnMapper({
  sheetNames,
  allSheetsData,
  onComplete,
  onCancel,
}: {
  sheetNames: readonly string[];
  allSheetsData: Readonly<Record<string, readonly (readonly string[])[]>>;
  onComplete: (lines: MappedLine[]) => void;
  onCancel: () => void;
}) {
  const [sheet, setSheet] = useState(sheetNames[0] ?? "");
  const [headerRow, setHeaderRow] = useState(0);
  const [mapping, setMapping] = useState<ColumnMapping>({});
  const [auto, setAuto] = useState<Record<number, "규칙">>({});
  const [defaultDate, setDefaultDate] = useState(() => todayIso(new Date()));
  const [defaultKind, setDefaultKind] = useState<string>(DEFAULT_MAPPER_KIND);
  const rows = useMemo(() => allSheetsData[sheet] ?? [], [allSheetsData, sheet]);

  useEffect(() => {
    if (rows.length === 0) return;
    const guessed = mappingFromDetection(detectColumnRoles(rows, headerRow));
    setMapping(guessed.mapping);
    setAuto(guessed.auto);
  }, [rows, headerRow]);

  const preview = mapperPreview(rows, headerRow);
  const width = preview.width;
  const indicators = mapperIndicators(mapping);
  const hasDate = columnOf(mapping, "date") !== null;
  const tone = (ok: boolean) => (ok ? "text-success" : "text-danger");

  return (
    <div className="flex flex-col gap-3" data-column-mapper>
      <h3 className="text-[14px] font-bold text-text">
        수동 열 매핑 <span className="font-normal text-text-secondary">— 자동 인식이 안 된 양식입니다. 아래에서 열 역할을 지정해주세요.</span>
      </h3>
      <div className="flex flex-wrap items-end gap-3 text-[12px]">
        {sheetNames.length > 1 ? (
          <label className="flex flex-col gap-1">
            시트 선택
            <select
              className={controlClass}
              value={sheet}
              onChange={(e) => {
                setSheet(e.target.value);
                setHeaderRow(0);
                setMapping({});
                setAuto({});
              }}
            >
              {sheetNames.map((n) => (
                <option key={n}>{n}</option>
              ))}
            </select>
          </label>
        ) : null}
        <label className="flex flex-col gap-1">
          헤더 행
          <select
            className={controlClass}
            value={headerRow}
            onChange={(e) => {
              setMapping({});
              setHeaderRow(Number(e.target.value));
            }}
          >
            {rows.slice(0, PREVIEW_ROWS).map((_, i) => (
              <option key={i} value={i}>
                {i + 1}행
              </option>
            ))}
          </select>
        </label>
        {!hasDate ? (
          <label className="flex flex-col gap-1">
            기본 날짜
            <input type="date" className={controlClass} value={defaultDate} onChange={(e) => setDefaultDate(e.target.value)} />
          </label>
        ) : null}
        <label className="flex flex-col gap-1">
          기본 헌금종류
          <select className={controlClass} value={defaultKind} onChange={(e) => setDefaultKind(e.target.value)}>
            {DONATION_KINDS.map((k) => (
              <option key={k}>{k}</option>
            ))}
          </select>
        </label>
      </div>
      <div className="flex gap-3 text-[12px] font-semibold" data-mapper-indicators>
        <span className={tone(indicators.name.startsWith("✓"))}>{indicators.name}</span>
        <span className={tone(indicators.amount.startsWith("✓"))}>{indicators.amount}</span>
        <span className={hasDate ? "text-success" : "text-text-secondary"}>{indicators.date}</span>
      </div>
      <div className="max-h-[320px] overflow-auto rounded-lg border border-line">
        <table className="text-[12px]">
          <thead className="sticky top-0 bg-card">
            <tr>
              <th className="px-2" />
              {Array.from({ length: width }, (_, col) => (
                <th key={col} className="px-1 py-1 text-left font-normal">
                  <select
                    aria-label={`열 ${columnLetter(col)} 역할`}
                    className="rounded border border-line bg-card px-1 py-0.5 text-[12px] text-text"
                    value={mapping[col] && mapping[col] !== "ignore" ? mapping[col] : ""}
                    onChange={(e) => {
                      setMapping((m) => setColumnRole(m, col, e.target.value as ColumnRole | ""));
                      setAuto({});
                    }}
                    data-column-role={col}
                  >
                    <option value="">열 {columnLetter(col)}</option>
                    {COLUMN_ROLES.map((r) => (
                      <option key={r.role} value={r.role}>
                        {r.label}
                      </option>
                    ))}
                  </select>
                  {auto[col] ? <div className="text-[11px] text-success">✓ 자동</div> : null}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {preview.rows.map((row) => (
              <tr key={row.number} className={row.header ? "bg-fill font-semibold" : ""}>
                <td className="px-2 text-text-tertiary">{row.number}</td>
                {Array.from({ length: width }, (_, col) => (
                  <td key={col} className={`whitespace-nowrap px-2 py-0.5 text-text ${mapping[col] && mapping[col] !== "ignore" ? "font-bold" : ""}`}>
                    {row.cells[col] ?? ""}
                  </td>
                ))}
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      <p className="text-[12px] text-text-secondary" data-preview-note>
        {PREVIEW_NOTE}
      </p>
      <div className="flex justify-end gap-2">
        <Button onClick={onCancel}>취소</Button>
        <Button
          variant="primary"
          disabled={!indicators.canApply}
          onClick={() => onComplete(applyColumnMapping(rows, headerRow, mapping, { date: defaultDate, kind: defaultKind }))}
          data-apply-mapping
        >
          {applyButtonLabel(rows, headerRow)}
        </Button>
      </div>
    </div>
  );
}
