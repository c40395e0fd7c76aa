"use client";
// The member table: windowed rows with a checkbox, the three in-place cells
// (phone, title, small group) and the edit button. A click on a row opens the
// member in view mode; a click on an editable cell edits it in place.
import { Loader2, Pencil } from "lucide-react";
import { useEffect, useRef } from "react";

import { compactControlClass } from "@/components/common/field";
import type { MemberRow } from "@/lib/data/rows";
import { CHURCH_TITLES, displayTitle } from "@/lib/members";
import { InitialBadge, RoleChip, dash } from "./member-bits";
import type { MemberSelection, CellField } from "./use-member-selection";
import { VirtualRows } from "@/components/common/virtual-rows";

export const ROW_HEIGHT = 52;
// Wider than a narrow window: the row box scrolls sideways and the edit
// column ("관리") stays pinned to its right edge, in reach at any scroll.
const PINNED = "sticky right-0 -mr-3 flex h-full items-center border-l border-line pl-1.5 pr-3";
const GRID = "grid min-w-[1000px] grid-cols-[40px_minmax(130px,1.3fr)_minmax(120px,1.1fr)_minmax(90px,0.9fr)_minmax(80px,0.8fr)_minmax(80px,0.8fr)_44px_minmax(110px,1fr)_minmax(140px,1.6fr)_52px] items-center gap-2 px-3";

function EditableCell({
  person,
  field,
  sel,
}: {
  person: MemberRow;
  field: CellField;
  sel: MemberSelection;
}) {
  const editing = sel.cell && sel.cell.id === person.id && sel.cell.field === field ? sel.cell : null;
  const escaped = useRef(false);
  if (editing) {
    if (field === "role") {
      return (
        <select
          autoFocus
          aria-label="직분 선택"
          className={compactControlClass}
          value={editing.value}
          onClick={(e) => e.stopPropagation()}
          onChange={(e) => void sel.commitCell(person, field, e.target.value)}
          onBlur={() => sel.setCell(null)}
          onKeyDown={(e) => e.key === "Escape" && sel.setCell(null)}
        >
          <option value="">선택</option>
          {CHURCH_TITLES.map((t) => (
            <option key={t} value={t}>
              {t}
            </option>
          ))}
        </select>
      );
    }
    return (
      <input
        autoFocus
        className={compactControlClass}
        value={editing.value}
        data-cell-input={field}
        onClick={(e) => e.stopPropagation()}
        onChange={(e) => sel.setCell({ ...editing, value: e.target.value })}
        onKeyDown={(e) => {
          if (e.key === "Enter") (e.target as HTMLInputElement).blur();
          if (e.key === "Escape") {
            escaped.current = true;
            sel.setCell(null);
          }
        }}
        onBlur={() => {
          if (escaped.current) {
            escaped.current = false;
            return;
          }
          void sel.commitCell(person, field, editing.value);
        }}
      />
    );
  }
  const shown =
    field === "role" ? (
      person.role ? <RoleChip role={person.role} label={displayTitle(person)} /> : "-"
    ) : (
      dash(person[field])
    );
  return (
    <button
      type="button"
      title="클릭하여 수정"
      data-cell={field}
      className="w-full truncate rounded px-1 py-1 text-left hover:bg-hover"
      onClick={(e) => {
        e.stopPropagation();
        sel.startCell(person, field);
      }}
    >
      {shown}
    </button>
  );
}

export function MemberTable({
  rows,
  loading,
  sel,
  openId,
  onOpen,
  onEdit,
  empty,
}: {
  rows: readonly MemberRow[];
  loading: boolean;
  sel: MemberSelection;
  openId: string | null;
  onOpen: (p: MemberRow) => void;
  onEdit: (p: MemberRow) => void;
  empty: React.ReactNode;
}) {
  const hasRows = rows.length > 0;
  useEffect(() => {
    // Read by the list benchmark: when rows were first in the document.
    if (hasRows && performance.getEntriesByName("people:first-rows").length === 0) performance.mark("people:first-rows");
  }, [hasRows]);
  const header = (
    <div
      role="row"
      className={`${GRID} sticky top-0 z-10 h-10 border-b border-line bg-page-alt text-[12px] font-semibold text-text-secondary`}
    >
      <span role="columnheader">
        <input type="checkbox" aria-label="지금 목록 모두 선택" checked={sel.allSelected} onChange={sel.toggleAll} disabled={loading} data-select-all />
      </span>
      {["이름", "연락처", "직분", "소속", "구역", "성별", "생년월일", "주소"].map((h) => (
        <span role="columnheader" key={h}>
          {h}
        </span>
      ))}
      <span role="columnheader" className={`${PINNED} bg-page-alt`}>
        관리
      </span>
    </div>
  );

  const renderRow = (p: MemberRow) => {
    const picked = sel.selectedSet.has(p.id);
    const highlight = picked || p.id === openId;
    return (
      <div
        role="row"
        data-member-row={p.id}
        data-member-name={p.name}
        style={{ height: ROW_HEIGHT }}
        onClick={() => onOpen(p)}
        className={`${GRID} cursor-pointer border-b border-line text-[13px] text-text ${highlight ? "bg-brand-soft" : "bg-card hover:bg-hover"}`}
      >
        <span role="cell" onClick={(e) => e.stopPropagation()}>
          <input type="checkbox" aria-label={`${p.name} 선택`} checked={picked} onChange={() => sel.toggle(p.id)} data-select-row />
        </span>
        <span role="cell" className="flex min-w-0 items-center gap-2">
          <InitialBadge name={p.name} />
          <span className="min-w-0">
            <span className="block truncate font-semibold">{p.name}</span>
            {p.church_title && p.church_title !== p.role ? (
              <span className="block truncate text-[11px] text-text-tertiary">{p.church_title}</span>
            ) : null}
          </span>
        </span>
        <span role="cell" className="min-w-0">
          <EditableCell person={p} field="phone" sel={sel} />
        </span>
        <span role="cell" className="min-w-0">
          <EditableCell person={p} field="role" sel={sel} />
        </span>
        <span role="cell" className="truncate">
          {dash(p.department)}
        </span>
        <span role="cell" className="min-w-0">
          <EditableCell person={p} field="small_group" sel={sel} />
        </span>
        <span role="cell">{p.gender === "M" ? "남" : p.gender === "F" ? "여" : "-"}</span>
        <span role="cell" className="truncate">
          {p.birth_date ? `${p.birth_date}${Number(p.birth_date_is_lunar ?? 0) ? " (음)" : ""}` : "-"}
        </span>
        <span role="cell" className="truncate" title={p.address ?? undefined}>
          {dash(p.address)}
        </span>
        <span role="cell" className={`${PINNED} ${highlight ? "bg-brand-soft" : "bg-card"}`}>
          <button
            type="button"
            title="교인 정보 수정"
            aria-label={`${p.name} 정보 수정`}
            className="rounded-md p-1.5 text-text-tertiary hover:bg-hover"
            onClick={(e) => {
              e.stopPropagation();
              onEdit(p);
            }}
          >
            <Pencil size={15} aria-hidden />
          </button>
        </span>
      </div>
    );
  };

  if (loading && rows.length === 0) {
    return (
      <div role="table" className="overflow-x-auto rounded-xl border border-line">
        {header}
        <div className="flex items-center justify-center gap-2 py-12 text-[13px] text-text-secondary">
          <Loader2 size={16} className="animate-spin" aria-hidden />
          데이터를 불러오는 중...
        </div>
      </div>
    );
  }
  if (rows.length === 0) {
    return (
      <div role="table" className="overflow-x-auto rounded-xl border border-line">
        {header}
        {empty}
      </div>
    );
  }
  return (
    <div role="table" className="overflow-hidden rounded-xl border border-line">
      <VirtualRows
        items={rows}
        rowHeight={ROW_HEIGHT}
        keyOf={(p) => p.id}
        recycle
        render={renderRow}
        header={header}
        className="h-[calc(100vh-300px)] min-h-[320px]"
        data-member-rows={String(rows.length)}
      />
    </div>
  );
}
