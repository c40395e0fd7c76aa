"use client";
// A windowed list of fixed-height rows: only the rows in view (and a few
// around them) are in the document, so a register of 10,000 members paints
// as fast as one of 30. The scroll box keeps the full height through two
// spacers. scrollToIndex brings a row into view (keyboard and deep links).
import { forwardRef, useCallback, useEffect, useImperativeHandle, useRef, useState, type ReactNode } from "react";

const OVERSCAN = 8;

export interface VirtualRowsHandle {
  scrollToIndex: (index: number) => void;
}

export const VirtualRows = forwardRef(function VirtualRows(
  {
    count,
    rowHeight,
    renderRow,
    className,
    header,
    ...data
  }: {
    count: number;
    rowHeight: number;
    renderRow: (index: number) => ReactNode;
    className?: string;
    /** Stays on top while the rows scroll. */
    header?: ReactNode;
  } & { [key: `data-${string}`]: boolean | string | undefined },
  ref: React.Ref<VirtualRowsHandle>,
) {
  const box = useRef<HTMLDivElement>(null);
  const [view, setView] = useState({ top: 0, height: 600 });

  const measure = useCallback(() => {
    const el = box.current;
    if (!el) return;
    const next = { top: el.scrollTop, height: el.clientHeight || 600 };
    // Same numbers, same state: a resize report never re-renders for nothing.
    setView((prev) => (prev.top === next.top && prev.height === next.height ? prev : next));
  }, []);

  useEffect(() => {
    measure();
    const el = box.current;
    if (!el || typeof ResizeObserver === "undefined") return;
    const ro = new ResizeObserver(measure);
    ro.observe(el);
    return () => ro.disconnect();
  }, [measure]);

  useImperativeHandle(ref, () => ({
    scrollToIndex(index: number) {
      const el = box.current;
      if (!el) return;
      const top = index * rowHeight;
      if (top < el.scrollTop) el.scrollTop = top;
      else if (top + rowHeight > el.scrollTop + el.clientHeight) el.scrollTop = top + rowHeight - el.clientHeight;
    },
  }));

  const first = Math.max(0, Math.floor(view.top / rowHeight) - OVERSCAN);
  const last = Math.min(count, Math.ceil((view.top + view.height) / rowHeight) + OVERSCAN);
  const rows: ReactNode[] = [];
  for (let i = first; i < last; i++) rows.push(renderRow(i));

  return (
    <div ref={box} onScroll={measure} className={`overflow-auto ${className ?? ""}`} {...data}>
      {header}
      <div style={{ height: first * rowHeight }} aria-hidden />
      {rows}
      <div style={{ height: Math.max(0, (count - last) * rowHeight) }} aria-hidden />
    </div>
  );
});
