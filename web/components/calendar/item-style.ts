// How an item's own colour paints it. The colours are data (a stored
// event's colour, a source's colour), so they are applied as inline styles;
// "1A" after the hex digits tints it to about one tenth.
import type { CSSProperties } from "react";

export function solidStyle(color: string): CSSProperties {
  return { backgroundColor: color };
}

export function tintStyle(color: string, border = 2): CSSProperties {
  return { backgroundColor: `${color}1A`, color, borderLeft: `${border}px solid ${color}` };
}

/** The Sunday or Saturday colour of a column, else nothing. */
export function weekendClass(weekday: number): string {
  return weekday === 0 ? "text-cal-sunday" : weekday === 6 ? "text-cal-saturday" : "";
}
