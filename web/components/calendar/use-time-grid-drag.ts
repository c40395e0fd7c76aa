"use client";
// The time grid's two drags. Pressing on empty space in a day column drags
// out a new time range (snapped to 30 minutes, 07:00 … 22:00); it ends on
// release anywhere or when the pointer leaves the column, and calls
// onCreateAt. Pressing on a timed block drags the block itself: it follows
// the pointer across the day columns, and on release onMove gets the target
// day and the snapped minute; a press released without moving is a click.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type MouseEvent as ReactMouseEvent } from "react";

import { dragSlot, moveDrag, snapMinute, startDrag, timedBlock, type CalendarItem, type DragSpan } from "@/lib/calendar";

export type GridDrag =
  | { kind: "create"; day: string; span: DragSpan }
  | { kind: "move"; item: CalendarItem; fromDay: string; day: string; minute: number; grabPx: number; moved: boolean };

interface Callbacks {
  onCreateAt?(date: string, startTime: string, endTime: string): void;
  onMove?(item: CalendarItem, day: string, minute: number): void;
  onClickEvent(item: CalendarItem): void;
}

const offsetIn = (e: ReactMouseEvent<HTMLElement>) => e.clientY - e.currentTarget.getBoundingClientRect().top;

export function useTimeGridDrag(callbacks: Callbacks) {
  const [drag, setDrag] = useState<GridDrag | null>(null);
  const latest = useRef({ drag, callbacks });
  useLayoutEffect(() => {
    latest.current = { drag, callbacks };
  });

  const finish = useCallback(() => {
    const { drag: d, callbacks: cb } = latest.current;
    if (!d) return;
    setDrag(null);
    if (d.kind === "create") {
      const slot = dragSlot(d.day, d.span);
      cb.onCreateAt?.(slot.date, slot.startTime, slot.endTime);
    } else if (d.moved) {
      cb.onMove?.(d.item, d.day, d.minute);
    } else {
      cb.onClickEvent(d.item);
    }
  }, []);

  useEffect(() => {
    window.addEventListener("mouseup", finish);
    return () => window.removeEventListener("mouseup", finish);
  }, [finish]);

  const columnDown = useCallback((day: string, e: ReactMouseEvent<HTMLElement>) => {
    if (e.button !== 0 || !latest.current.callbacks.onCreateAt) return;
    e.preventDefault();
    setDrag({ kind: "create", day, span: startDrag(snapMinute(offsetIn(e))) });
  }, []);

  const blockDown = useCallback((item: CalendarItem, day: string, e: ReactMouseEvent<HTMLElement>) => {
    if (e.button !== 0) return;
    e.preventDefault();
    e.stopPropagation();
    const column = e.currentTarget.parentElement;
    const y = column ? e.clientY - column.getBoundingClientRect().top : 0;
    const top = timedBlock(item).top;
    setDrag({ kind: "move", item, fromDay: day, day, minute: snapMinute(top), grabPx: y - top, moved: false });
  }, []);

  const columnMove = useCallback((day: string, e: ReactMouseEvent<HTMLElement>) => {
    const d = latest.current.drag;
    if (!d) return;
    const y = offsetIn(e);
    if (d.kind === "create") {
      if (d.day === day) setDrag({ ...d, span: moveDrag(d.span, snapMinute(y)) });
      return;
    }
    const minute = snapMinute(y - d.grabPx);
    const moved = d.moved || day !== d.fromDay || Math.abs(y - d.grabPx - timedBlock(d.item).top) > 6;
    if (moved !== d.moved || day !== d.day || minute !== d.minute) setDrag({ ...d, day, minute, moved });
  }, []);

  const columnLeave = useCallback(() => {
    if (latest.current.drag?.kind === "create") finish();
  }, [finish]);

  return { drag, columnDown, blockDown, columnMove, columnLeave };
}
