"use client";
// The app's one windowed list: of a long list of fixed-height rows only those
// in the scroll box's view, and a few around them, are in the document, so a
// register of 10,000 members or a month of 8,000 gifts paints as fast as a
// list of thirty. The window follows the box's scrolling and size through
// @tanstack/react-virtual; the rows outside it are two spacers, so the box
// keeps the list's whole height and its scroll bar.
//
// `useRowWindow` is the window alone, for a list whose markup is its own (the
// weekly grid's table rows); `VirtualRows` is the list of divs most areas use.
// A list whose whole content changes often (the member register's search)
// can have its rows recycled: see `recycle`.
import { useCallback, useMemo, useRef, type ReactNode, type RefObject } from "react";
import { observeElementRect, useVirtualizer, type Range, type Rect, type Virtualizer } from "@tanstack/react-virtual";

/** Rows drawn beyond each edge of the view. */
export const OVERSCAN = 8;

/** The rows [first, last) to draw. */
export interface RowWindow {
  first: number;
  last: number;
}

/** The rows in view: the library's range (startIndex and endIndex inclusive, both in view). */
export type VisibleRange = Pick<Range, "startIndex" | "endIndex" | "overscan" | "count">;

/** The rows in view widened by the overscan on each side, within the list. */
export function defaultWindow(range: VisibleRange): RowWindow {
  return {
    first: Math.max(0, range.startIndex - range.overscan),
    last: Math.min(range.count, range.endIndex + range.overscan + 1),
  };
}

/** The library's range extractor that draws the rows `choose` picks. */
export function windowExtractor(choose: (range: VisibleRange) => RowWindow): (range: Range) => number[] {
  return (range) => {
    const { first, last } = choose(range);
    return Array.from({ length: Math.max(0, last - first) }, (_, i) => first + i);
  };
}

/** The rows [first, last) of the indexes the library drew (always one run). */
export function windowOf(indexes: readonly number[]): RowWindow {
  return indexes.length === 0 ? { first: 0, last: 0 } : { first: indexes[0], last: indexes[indexes.length - 1] + 1 };
}

/** Reports a box of `height` once, whatever its size on screen. */
function fixedRect(height: number) {
  return (_list: Virtualizer<HTMLElement, Element>, report: (rect: Rect) => void) => report({ width: 0, height });
}

export function useRowWindow({
  count,
  rowHeight,
  scrollBox,
  viewport,
  overscan = OVERSCAN,
  choose = defaultWindow,
}: {
  count: number;
  rowHeight: number;
  scrollBox: RefObject<HTMLElement | null>;
  /**
   * The box's greatest height, for a box that grows with its rows up to a
   * limit: the rows are chosen for a view this tall, never measured, so rows
   * added to a short box are drawn in the same frame. Without it the box's
   * own height is watched (assumed 600 pixels until it is measured).
   */
  viewport?: number;
  overscan?: number;
  /** Which rows to draw for the rows in view; a new function draws anew. */
  choose?: (range: VisibleRange) => RowWindow;
}): RowWindow & { slots: number } {
  const rangeExtractor = useMemo(() => windowExtractor(choose), [choose]);
  // Rows are never measured one by one; the library lays them out again
  // when the key function changes, so a new row height gets a new one.
  const getItemKey = useCallback((index: number) => index, [rowHeight]); // eslint-disable-line react-hooks/exhaustive-deps
  const virtualizer = useVirtualizer({
    count,
    getScrollElement: () => scrollBox.current,
    estimateSize: () => rowHeight,
    getItemKey,
    overscan,
    initialRect: { width: 0, height: viewport ?? 600 },
    observeElementRect: viewport === undefined ? observeElementRect : fixedRect(viewport),
    rangeExtractor,
  });
  const drawn = windowOf(virtualizer.getVirtualIndexes());
  return { ...drawn, slots: rowSlots(drawn, virtualizer.scrollRect?.height ?? viewport ?? 600, rowHeight, overscan) };
}

/**
 * How many row elements a recycling list keeps: enough for every row that
 * a view of `viewHeight` draws with its overscan, and never fewer than the
 * rows drawn now, so the slots of the drawn rows (index modulo this count)
 * are all different. It changes only with the view's height.
 */
export function rowSlots(drawn: RowWindow, viewHeight: number, rowHeight: number, overscan: number = OVERSCAN): number {
  return Math.max(drawn.last - drawn.first, Math.ceil(viewHeight / rowHeight) + 2 * overscan + 2);
}

export function VirtualRows<T>({
  items,
  rowHeight,
  keyOf,
  render,
  header,
  maxHeight,
  className = "",
  recycle = false,
  ...data
}: {
  items: readonly T[];
  rowHeight: number;
  keyOf: (item: T) => string;
  /** One row's content; it is drawn in a box of exactly `rowHeight`. */
  render: (item: T, index: number) => ReactNode;
  /** Stays on top while the rows scroll. */
  header?: ReactNode;
  /** The scroll box's greatest height in pixels; else `className` sizes it. */
  maxHeight?: number;
  className?: string;
  /**
   * Key the rows by slot (index modulo `slots`) instead of by `keyOf`: a new
   * list (a search, a filter) then reuses the drawn rows' elements and only
   * their contents change, instead of every row being taken out and built
   * again. Only for rows that keep no state of their own.
   */
  recycle?: boolean;
} & { [key: `data-${string}`]: boolean | string | number | undefined }) {
  const box = useRef<HTMLDivElement>(null);
  const { first, last, slots } = useRowWindow({ count: items.length, rowHeight, scrollBox: box, viewport: maxHeight });
  const rows: ReactNode[] = [];
  for (let i = first; i < last && i < items.length; i++) {
    rows.push(
      <div key={recycle ? i % slots : keyOf(items[i])} style={{ height: rowHeight }}>
        {render(items[i], i)}
      </div>,
    );
  }
  return (
    <div
      ref={box}
      className={`overflow-auto ${className}`}
      style={maxHeight === undefined ? undefined : { maxHeight }}
      data-virtual-rows={items.length}
      {...data}
    >
      {header}
      <div style={{ height: first * rowHeight }} aria-hidden />
      {rows}
      <div style={{ height: Math.max(0, items.length - last) * rowHeight }} aria-hidden />
    </div>
  );
}
