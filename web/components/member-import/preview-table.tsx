"use client";
// The checked rows: status, sheet (with several sheets), every member field
// and the decision buttons of duplicates. Windowed, so a file of 10,000 rows
// paints only the rows in view.
import { VirtualRows } from "@/components/common/virtual-rows";
import { PERSON_FIELDS } from "@/lib/data/person-fields";
import { STATUS_LABELS, type RowStatus, type ValidatedRow } from "@/lib/member-import/validate";

const ROW_HEIGHT = 36;

const STATUS_TONES: Record<RowStatus, string> = {
  new: "bg-success-soft text-success",
  duplicate: "bg-warning-soft text-warning",
  update: "bg-brand-soft text-brand",
  skip: "bg-page-alt text-text-tertiary",
  error: "bg-danger-soft text-danger",
};

function cellText(key: string, value: unknown): string {
  if (key === "birth_date_is_lunar" && typeof value === "boolean") return value ? "음력" : "양력";
  if (value === undefined || value === null || value === "") return "-";
  return String(value);
}

export function PreviewTable({
  rows,
  showSheet,
  onDecide,
}: {
  rows: readonly ValidatedRow[];
  showSheet: boolean;
  onDecide: (id: string, decision: "skip" | "update") => void;
}) {
  const columns = ["72px", ...(showSheet ? ["110px"] : []), ...PERSON_FIELDS.map((f) => (f.key === "address" ? "220px" : "120px")), "150px"];
  const grid = { gridTemplateColumns: columns.join(" "), width: "max-content" } as const;

  const header = (
    <div className="sticky top-0 z-[1] grid border-b border-line bg-page-alt text-[12px] font-semibold text-text-secondary" style={grid}>
      <span className="px-2 py-2">
        상태
      </span>
      {showSheet ? (
        <span className="px-2 py-2">
          시트
        </span>
      ) : null}
      {PERSON_FIELDS.map((f) => (
        <span key={f.key} className="truncate px-2 py-2" title={f.label}>
          {f.label}
        </span>
      ))}
      <span className="px-2 py-2">
        처리
      </span>
    </div>
  );

  const renderRow = (row: ValidatedRow) => {
    const decidable = row.status === "duplicate" || row.status === "update" || row.status === "skip";
    return (
      <div
        className="grid items-center border-b border-line text-[12px] text-text"
        style={{ ...grid, height: ROW_HEIGHT }}
       
        data-preview-row={row.id}
        data-status={row.status}
      >
        <span className="px-2">
          <span className={`rounded px-1.5 py-0.5 text-[11px] font-bold ${STATUS_TONES[row.status]}`} title={row.errorMessage}>
            {STATUS_LABELS[row.status]}
          </span>
        </span>
        {showSheet ? (
          <span className="truncate px-2" title={row.sheetSource}>
            {row.sheetSource}
          </span>
        ) : null}
        {PERSON_FIELDS.map((f) => (
          <span key={f.key} className="truncate px-2" title={cellText(f.key, row.data[f.key])}>
            {cellText(f.key, row.data[f.key])}
          </span>
        ))}
        <span className="flex gap-1 px-2">
          {decidable ? (
            <>
              <button
                type="button"
                onClick={() => onDecide(row.id, "skip")}
                className={`rounded border px-2 py-0.5 text-[11px] ${row.status === "skip" ? "border-text-tertiary bg-page-alt" : "border-line bg-card hover:bg-hover"}`}
              >
                스킵
              </button>
              <button
                type="button"
                disabled={!row.existingPerson}
                onClick={() => onDecide(row.id, "update")}
                className={`rounded border px-2 py-0.5 text-[11px] disabled:opacity-40 ${row.status === "update" ? "border-brand bg-brand-soft text-brand" : "border-line bg-card hover:bg-hover"}`}
              >
                덮어쓰기
              </button>
            </>
          ) : null}
        </span>
      </div>
    );
  };

  return (
    <VirtualRows
      items={rows}
      rowHeight={ROW_HEIGHT}
      keyOf={(row) => row.id}
      render={renderRow}
      header={header}
      className="h-[min(56vh,520px)] min-h-[240px] rounded-lg border border-line"
      data-preview-table
    />
  );
}
