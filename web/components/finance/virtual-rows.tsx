"use client";
// A list of fixed-height rows that draws only what the viewport shows (plus
// a margin), so a month of thousands of gifts paints as fast as twenty.
import { type ReactNode, useState } from "react";

const OVERSCAN = 8;

export function VirtualRows<T>({
  items,
  rowHeight,
  height,
  render,
  keyOf,
}: {
  items: readonly T[];
  rowHeight: number;
  /** The viewport's height in pixels. */
  height: number;
  render: (item: T) => ReactNode;
  keyOf: (item: T) => string;
}) {
  const [top, setTop] = useState(0);
  const first = Math.max(0, Math.floor(top / rowHeight) - OVERSCAN);
  const last = Math.min(items.length, Math.ceil((top + height) / rowHeight) + OVERSCAN);
  return (
    <div
      className="overflow-auto"
      style={{ maxHeight: height }}
      onScroll={(e) => setTop(e.currentTarget.scrollTop)}
      data-virtual-rows={items.length}
    >
      <div style={{ height: items.length * rowHeight, position: "relative" }}>
        {items.slice(first, last).map((item, i) => (
          <div key={keyOf(item)} style={{ position: "absolute", top: (first + i) * rowHeight, left: 0, right: 0, height: rowHeight }}>
            {render(item)}
          </div>
        ))}
      </div>
    </div>
  );
}
