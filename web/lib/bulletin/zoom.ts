// The canvas zoom of the editor's A4 view. The 1000 px canvas fits the
// column's width up to 100 %, grows beyond 100 % only while both width and
// height allow it, never beyond 150 % and never below 30 %.

export const ZOOM_MIN = 0.3;
export const ZOOM_MAX = 1.5;
export const ZOOM_DEFAULT = 0.75;

/** The zoom for a canvas column of `width` × `height` px (inner size). */
export function fitZoom(width: number, height: number): number {
  const s = (width - 56) / 1000;
  const a = Math.min(ZOOM_MAX, s, (height - 170) / 694);
  return Math.max(ZOOM_MIN, Math.min(1, s), a);
}

const round2 = (n: number) => Math.round(n * 100) / 100;

export function zoomOut(zoom: number): number {
  return Math.max(ZOOM_MIN, round2(zoom - 0.1));
}

export function zoomIn(zoom: number): number {
  return Math.min(ZOOM_MAX, round2(zoom + 0.1));
}

export function zoomLabel(zoom: number): string {
  return `${Math.round(zoom * 100)}%`;
}
