"use client";
// The weekly entry grid: one Sunday's offerings typed or pasted line by
// line. A line saves when the cursor leaves it; "입력 중 {n}줄 저장" saves
// every unsaved line in one write. Changing the date with unsaved lines
// asks first. A long grid (a pasted sheet) draws only the lines in view;
// every line's state stays in the grid's rows. Rules and messages are in
// lib/finance/weekly-grid.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";

import { Button } from "@/components/common/button";
import { controlClass } from "@/components/common/field";
import { useRowWindow, type VisibleRange } from "@/components/common/virtual-rows";
import { confirmDialog } from "@/lib/dialogs";
import { groupKo } from "@/lib/format";
import {
  GRID_COLUMNS,
  GRID_MESSAGES,
  GRID_OVERSCAN,
  type GridColumn,
  type GridFocus,
  buildMemberIndex,
  dateChangeDecision,
  gridFooter,
  footerText,
  gridRowStatus,
  gridWindow,
  isGridPaste,
  shiftWeek,
  thisWeekSunday,
  unsavedRows,
  weekdayLabel,
} from "@/lib/finance/weekly-grid";

import { GridLine } from "./grid-line";
import { useDonorCandidates } from "./use-donor-candidates";
import { useWeeklyGrid } from "./use-weekly-grid";

/** The grid's scroll box when it is long enough to draw only the lines in view. */
const VIEWPORT = 560;
const LINE_HEIGHT = 38;
/**
 * Column widths: the kind and the method hold their longest word
 * ("신년감사헌금", "계좌이체") whole and the amount a nine-digit sum; the
 * name takes what is left.
 */
const COLUMN_WIDTHS: Record<GridColumn, string> = { name: "", purpose: "w-[112px]", method: "w-[88px]", amount: "w-[140px] text-right" };

/** Focuses a cell, first scrolling a long grid to its line when that line is not drawn. */
export function focusCell(focus: GridFocus) {
  const selector = `[data-cell="${focus.row}:${focus.column}"]`;
  const attempt = (left: number) =>
    requestAnimationFrame(() => {
      const el = document.querySelector<HTMLInputElement>(selector);
      if (el) return el.focus();
      const box = document.querySelector<HTMLElement>("[data-grid-scroll]");
      const line = Number(box?.dataset.lineHeight ?? 0);
      if (!box || !line || left === 0) return;
      box.scrollTop = Math.max(0, focus.row * line - VIEWPORT / 2);
      box.dispatchEvent(new Event("scroll"));
      attempt(left - 1);
    });
  attempt(3);
}

export function WeeklyGrid({ onChanged }: { onChanged: () => void }) {
  const [date, setDate] = useState(() => thisWeekSunday(new Date()));
  const donors = useDonorCandidates();
  const { ensure } = donors;
  useEffect(() => void ensure(), [ensure]);
  const members = useMemo(() => buildMemberIndex(donors.people), [donors.people]);
  const grid = useWeeklyGrid(date, members, onChanged);
  const [focus, setFocus] = useState<GridFocus | null>(null);
  const footer = useMemo(() => gridFooter(grid.rows, focus?.row ?? null), [grid.rows, focus]);
  const unsaved = useMemo(() => unsavedRows(grid.rows), [grid.rows]);
  const weekday = weekdayLabel(date);
  const saved = useMemo(
    () => grid.rows.filter((r) => gridRowStatus(r, false, members).text === "저장됨").length,
    [grid.rows, members],
  );

  const [lineHeight, setLineHeight] = useState(LINE_HEIGHT);
  const body = useRef<HTMLTableSectionElement>(null);
  const scrollBox = useRef<HTMLDivElement>(null);
  const focusedRow = focus?.row ?? null;
  const choose = useCallback((range: VisibleRange) => gridWindow(range, focusedRow), [focusedRow]);
  const { first, last } = useRowWindow({
    count: grid.rows.length,
    rowHeight: lineHeight,
    scrollBox,
    viewport: VIEWPORT,
    overscan: GRID_OVERSCAN,
    choose,
  });
  const windowed = first > 0 || last < grid.rows.length;
  // Lines are of one height; measure it once a long grid is drawn.
  useLayoutEffect(() => {
    const line = body.current?.querySelector<HTMLElement>("[data-grid-line]");
    const h = line?.getBoundingClientRect().height ?? 0;
    if (windowed && h > 0 && Math.abs(h - lineHeight) > 0.5) setLineHeight(h);
  }, [windowed, lineHeight]);

  const chooseDate = useCallback(
    async (next: string) => {
      const decision = dateChangeDecision(date, next, grid.rowsRef.current);
      if (decision.kind === "ignore") return;
      if (decision.kind === "confirm" && !(await confirmDialog(decision.message, { title: decision.title }))) return;
      setFocus(null);
      setDate(next);
    },
    [date, grid.rowsRef],
  );

  const onPaste = useCallback(
    (e: React.ClipboardEvent, at: GridFocus) => {
      const text = e.clipboardData.getData("text/plain");
      if (!isGridPaste(text)) return;
      e.preventDefault();
      grid.paste(at, text);
    },
    [grid.paste],
  );
  const onFocusCell = useCallback((row: number, column: GridColumn) => setFocus({ row, column }), []);
  const { saveKeys, remove } = grid;
  const onLeave = useCallback((key: string) => void saveKeys([key]), [saveKeys]);
  const onRemove = useCallback((key: string) => void remove(key), [remove]);


  return (
    <section
      className="flex flex-col gap-3"
      data-weekly-grid
      data-date={date}
      data-grid-lines={grid.rows.length}
      data-grid-saved={saved}
    >
      <div className="flex flex-wrap items-center gap-2">
        <Button onClick={() => void chooseDate(shiftWeek(date, -1))}>한 주 전</Button>
        <input
          type="date"
          aria-label="헌금 날짜"
          className={`${controlClass} w-[160px]`}
          value={date}
          onChange={(e) => void chooseDate(e.target.value)}
          data-grid-date
        />
        <span className="text-[13px] font-semibold" style={{ color: `var(${weekday.token})` }}>
          {weekday.text}
        </span>
        <Button onClick={() => void chooseDate(shiftWeek(date, 1))}>한 주 뒤</Button>
        <Button onClick={() => void chooseDate(thisWeekSunday(new Date()))}>지난 주일로</Button>
      </div>
      <p className="text-[12px] text-text-tertiary">{GRID_MESSAGES.pasteHint}</p>
      {grid.loading ? (
        <p role="status" className="text-[12px] text-text-secondary">
          {GRID_MESSAGES.loading}
        </p>
      ) : null}
      {grid.loadError ? (
        <p role="alert" className="text-[13px] text-danger">
          {grid.loadError}
        </p>
      ) : null}
      <div
        className="overflow-x-auto overflow-y-auto rounded-xl border border-line bg-card"
        style={{ maxHeight: `min(${VIEWPORT}px, 70vh)` }}
        ref={scrollBox}
        data-grid-scroll
        data-line-height={lineHeight}
      >
        <table className="w-full min-w-[720px] table-fixed text-[13px]">
          <thead className="sticky top-0 z-[1] bg-card">
            <tr className="border-b border-line text-left text-[12px] text-text-secondary">
              <th className="w-10 px-2 py-2">#</th>
              {GRID_COLUMNS.map((c) => (
                <th key={c.key} className={`px-2 py-2 ${COLUMN_WIDTHS[c.key]}`}>
                  {c.header}
                </th>
              ))}
              <th className="w-[120px] px-2 py-2">상태</th>
              <th className="w-10" />
            </tr>
          </thead>
          <tbody
            ref={body}
            onBlur={(e) => {
              // The focus left the grid: no line holds it any more, so the last
              // line is judged like every other (its checks, its red cell, the count).
              if (!body.current?.contains(e.relatedTarget as Node | null)) setFocus(null);
            }}
          >
            {first > 0 ? <tr aria-hidden style={{ height: first * lineHeight }} /> : null}
            {grid.rows.slice(first, last).map((row, j) => {
              const i = first + j;
              return (
                <GridLine
                  key={row.key}
                  row={row}
                  index={i}
                  last={i === grid.rows.length - 1}
                  rowsRef={grid.rowsRef}
                  people={donors.people}
                  members={members}
                  focusColumn={focus?.row === i ? focus.column : null}
                  onFocus={onFocusCell}
                  onEdit={grid.edit}
                  onAccept={grid.accept}
                  onReplace={grid.replaceRow}
                  onLeave={onLeave}
                  onPaste={onPaste}
                  onMove={focusCell}
                  onRemove={onRemove}
                />
              );
            })}
            {last < grid.rows.length ? <tr aria-hidden style={{ height: (grid.rows.length - last) * lineHeight }} /> : null}
          </tbody>
        </table>
      </div>
      <div className="flex flex-wrap items-center gap-3 text-[12px]" data-grid-footer>
        <span className="font-semibold text-text" data-grid-total={footer.sum}>
          {footerText(footer)}
        </span>
        {footer.needsCheck > 0 ? <span className="text-danger">확인 필요 {footer.needsCheck}줄(빨간 칸)</span> : null}
        {footer.byKind.map((k) => (
          <span key={k.kind} className="text-text-secondary">
            {k.kind} {groupKo(k.sum)}
          </span>
        ))}
        <span className="text-text-tertiary">{GRID_MESSAGES.keyHint}</span>
        {grid.savingCount > 0 ? (
          <span role="status" className="text-text-secondary" data-grid-saving>
            {grid.savingCount}줄 저장 중…
          </span>
        ) : null}
        {unsaved.length > 0 ? (
          <Button variant="primary" className="ml-auto" onClick={() => void grid.saveKeys(unsaved.map((r) => r.key))} data-save-unsaved>
            입력 중 {unsaved.length}줄 저장
          </Button>
        ) : null}
      </div>
    </section>
  );
}
