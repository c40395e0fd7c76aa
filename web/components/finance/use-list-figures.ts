"use client";
// Figures worked out over a list of rows (cards, chips, a sum), kept for as
// long as that very list lives. The ledger hands back the same list when a
// range is cleared, so its figures over 100,000 gifts are not worked out
// again; a new list (a write, a reload) has no figures yet. Kept by list
// identity in a WeakMap: nothing holds a list the page has let go, and the
// day is part of the key so this month's cards follow the calendar.
import { useState } from "react";

import { todayIso } from "@/lib/dates";

/** `figures(rows, name, work)`: the kept figure `name` of `rows`, or `work()` kept for it. */
export type ListFigures = <T>(rows: readonly object[], name: string, work: () => T) => T;

export function useListFigures(): ListFigures {
  const [figures] = useState<ListFigures>(() => {
    const kept = new WeakMap<readonly object[], Map<string, unknown>>();
    return <T,>(rows: readonly object[], name: string, work: () => T): T => {
      const key = `${name}@${todayIso()}`;
      let mine = kept.get(rows);
      if (!mine) {
        mine = new Map();
        kept.set(rows, mine);
      }
      if (mine.has(key)) return mine.get(key) as T;
      const value = work();
      mine.set(key, value);
      return value;
    };
  });
  return figures;
}
