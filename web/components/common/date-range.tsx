"use client";
// A date range of two date fields, "시작일 ~ 종료일", for the lists and
// reports that show one period. Either end may be empty; the page decides
// what an open or reversed range means.
import { controlClass } from "./field";

export function DateRange({
  from,
  to,
  onFrom,
  onTo,
  max,
  width = "w-[140px]",
}: {
  from: string;
  to: string;
  onFrom: (date: string) => void;
  onTo: (date: string) => void;
  /** The latest end date the field offers ("YYYY-MM-DD"). */
  max?: string;
  /** Each field's width class. */
  width?: string;
}) {
  return (
    <div className="flex items-center gap-1" data-date-range>
      <input type="date" aria-label="시작일" className={`${controlClass} ${width}`} value={from} onChange={(e) => onFrom(e.target.value)} data-range-from />
      <span className="text-text-tertiary">~</span>
      <input type="date" aria-label="종료일" className={`${controlClass} ${width}`} max={max} value={to} onChange={(e) => onTo(e.target.value)} data-range-to />
    </div>
  );
}
