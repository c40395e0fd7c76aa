"use client";
// One line of the weekly grid: four cells, the name suggestions under a
// focused name cell, the status and the delete button. Leaving the line
// (focus moving outside it) asks the grid to save it.
import { Trash2 } from "lucide-react";
import { type RefObject, memo, useRef, useState } from "react";

import { IconButton } from "@/components/common/icon-button";

import {
  GRID_COLUMNS,
  type GridColumn,
  type GridFocus,
  type GridMember,
  type GridRow,
  type MemberIndex,
  acceptCell,
  amountDisplay,
  cellLabel,
  checkGridRow,
  gridRowStatus,
  moveFocus,
  moveHighlight,
  nameSuggestions,
  pickSuggestion,
} from "@/lib/finance/weekly-grid";

const PLACEHOLDERS: Partial<Record<GridColumn, string>> = { name: "이름 입력", purpose: "십일조…", method: "현금" };

export const GridLine = memo(function GridLine({
  row,
  index,
  last,
  rowsRef,
  people,
  members,
  focusColumn,
  onFocus,
  onEdit,
  onAccept,
  onReplace,
  onLeave,
  onPaste,
  onMove,
  onRemove,
}: {
  row: GridRow;
  index: number;
  last: boolean;
  /** The grid's lines as they are now, read only in key handlers. */
  rowsRef: RefObject<readonly GridRow[]>;
  people: readonly GridMember[];
  members: MemberIndex;
  /** The focused column when this line holds the focus, else null. */
  focusColumn: GridColumn | null;
  onFocus: (index: number, column: GridColumn) => void;
  onEdit: (key: string, column: GridColumn, text: string) => void;
  onAccept: (key: string, column: GridColumn) => void;
  onReplace: (key: string, row: GridRow) => void;
  onLeave: (key: string) => void;
  onPaste: (e: React.ClipboardEvent, at: GridFocus) => void;
  onMove: (next: GridFocus) => void;
  onRemove: (key: string) => void;
}) {
  const lineRef = useRef<HTMLTableRowElement>(null);
  const [highlight, setHighlight] = useState(0);
  const holdsFocus = focusColumn !== null;
  const status = gridRowStatus(row, holdsFocus, members);
  const failing = holdsFocus ? null : checkGridRow(row);
  const suggestions = focusColumn === "name" ? nameSuggestions(people, row) : [];

  const pick = (i: number) => {
    const chosen = suggestions[Math.min(Math.max(i, 0), suggestions.length - 1)];
    if (!chosen) return;
    onReplace(row.key, pickSuggestion(row, chosen));
    setHighlight(0);
    onMove({ row: index, column: "purpose" });
  };

  const onKeyDown = (e: React.KeyboardEvent, column: GridColumn) => {
    if (suggestions.length > 0) {
      if (e.key === "ArrowDown" || e.key === "ArrowUp") {
        e.preventDefault();
        return setHighlight((h) => moveHighlight(h, e.key === "ArrowDown" ? 1 : -1, suggestions.length));
      }
      if (e.key === "Enter" || e.key === "Tab") {
        e.preventDefault();
        return pick(highlight);
      }
    }
    if (e.key === "Enter" || e.key === "ArrowDown" || e.key === "ArrowUp") {
      e.preventDefault();
      if (e.key !== "ArrowUp") onAccept(row.key, column);
      const accepted = acceptCell(row, column);
      const current = rowsRef.current.map((r) => (r.key === row.key ? accepted : r));
      onMove(moveFocus(e.key, e.shiftKey, { row: index, column }, current));
    }
  };

  return (
    <tr
      ref={lineRef}
      className="border-b border-line-soft"
      onBlur={(e) => {
        if (!lineRef.current?.contains(e.relatedTarget as Node | null)) onLeave(row.key);
      }}
      data-grid-line={index}
      data-status={status.text}
    >
      <td className="px-2 text-text-tertiary">{index + 1}</td>
      {GRID_COLUMNS.map(({ key: column }) => {
        const focused = focusColumn === column;
        const value = column === "amount" && !focused ? amountDisplay(row.amount) : row[column];
        return (
          <td key={column} className="relative px-1 py-1" style={failing === column ? { background: "var(--red-95)" } : undefined}>
            <input
              aria-label={cellLabel(index, column)}
              placeholder={last ? PLACEHOLDERS[column] : undefined}
              inputMode={column === "amount" ? "numeric" : undefined}
              className={`w-full rounded-md border border-transparent bg-transparent px-2 py-1 text-text outline-none ${column === "amount" ? "text-right tabular-nums" : ""}`}
              style={focused ? { outline: "2px solid var(--color-brand-primary)" } : undefined}
              value={value}
              onFocus={() => onFocus(index, column)}
              onChange={(e) => onEdit(row.key, column, e.target.value)}
              onBlur={() => onAccept(row.key, column)}
              onKeyDown={(e) => onKeyDown(e, column)}
              onPaste={(e) => onPaste(e, { row: index, column })}
              data-cell={`${index}:${column}`}
            />
            {column === "name" && suggestions.length > 0 ? (
              <ul role="listbox" aria-label="이름 후보" className="absolute left-1 right-1 top-full z-10 rounded-lg border border-line bg-card shadow-md">
                {suggestions.map((s, i) => (
                  <li
                    key={`${s.personId ?? "anon"}-${i}`}
                    role="option"
                    aria-selected={i === highlight}
                    className={`cursor-pointer px-2 py-1 ${i === highlight ? "bg-hover" : ""}`}
                    onMouseDown={(e) => {
                      e.preventDefault();
                      pick(i);
                    }}
                  >
                    <div className="text-text">{s.name}</div>
                    {s.detail ? <div className="text-[11px] text-text-tertiary">{s.detail}</div> : null}
                  </li>
                ))}
              </ul>
            ) : null}
          </td>
        );
      })}
      <td className={`px-2 text-[12px] ${status.tone === "danger" ? "text-danger" : "text-text-tertiary"}`} title={status.tooltip}>
        {status.text}
      </td>
      <td className="px-1">
        {row.name || row.amount || row.purpose || row.method || row.id ? (
          <IconButton icon={Trash2} size={15} tone="danger" label={`${index + 1}번째 줄 삭제`} onClick={() => onRemove(row.key)} />
        ) : null}
      </td>
    </tr>
  );
});
