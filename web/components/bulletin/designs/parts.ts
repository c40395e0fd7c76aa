// Lines that the magazine and editorial designs compose from the props.
import { isSermonType, orderLineText, type ResolvedDesignProps } from "@/lib/bulletin";

export interface Line {
  key: string;
  label: string;
  value: string;
  sermon: boolean;
}

/** "예배 안내": one line per service column, then one per other service. */
export function guideLines(p: ResolvedDesignProps): Line[] {
  return [
    ...p.mainWorshipCols.map((c, i) => ({ key: `c${i}`, label: c.name, value: c.leader, sermon: false })),
    ...scheduleLines(p),
  ];
}

/** "이번 주 일정": one line per other service, its leader or nothing. */
export function scheduleLines(p: ResolvedDesignProps): Line[] {
  return p.otherServices.map((s, i) => ({ key: `o${i}`, label: s.name, value: s.leader ?? "", sermon: false }));
}

/** One line per main row: the type and `orderLineText`; sermon rows emphasised. */
export function orderLines(p: ResolvedDesignProps): Line[] {
  return p.mainWorshipRows.map((r, i) => ({
    key: `${r.id}-${i}`,
    label: r.type,
    value: orderLineText(r),
    sermon: isSermonType(r.type),
  }));
}

/** Non-empty parts joined with " · ". */
export function joinDot(...parts: string[]): string {
  return parts.filter((s) => s !== "").join(" · ");
}
