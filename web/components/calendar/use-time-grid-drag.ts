"use client";
// The time grid's one drag: pressing on empty space in a day column drags
// out a new time range (snapped to 30 minutes, 07:00 … 22:00); it ends on
// release anywhere or when the pointer leaves the column, and calls
// onCreateAt. A press on a timed block starts nothing: the block is clicked
// to open it, and events are moved in the editor.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type MouseEvent as ReactMouseEvent } from "react";

import { dragSlot, moveDrag, snapMinute, startDrag, type DragSpan } from "@/lib/calendar";

export type GridDrag = { kind: "create"; day: string; span: DragSpan };

interface Callbacks {
  onCreateAt?(date: string, startTime: string, endTime: string): void;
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
    const slot = dragSlot(d.day, d.span);
    cb.onCreateAt?.(slot.date, slot.startTime, slot.endTime);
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

  const columnMove = useCallback((day: string, e: ReactMouseEvent<HTMLElement>) => {
    const d = latest.current.drag;
    if (d && d.day === day) setDrag({ ...d, span: moveDrag(d.span, snapMinute(offsetIn(e))) });
  }, []);

  const columnLeave = useCallback(() => {
    if (latest.current.drag) finish();
  }, [finish]);

  return { drag, columnDown, columnMove, columnLeave };
}
