"use client";
// Latest load wins. A component that reads data more than once (a new
// month, a reload after a write, a new search) may get the answers back in
// another order than it asked; only the last load's answer may reach the
// screen, and none after the component has gone. Each load takes a ticket
// when it starts and asks it before each step that shows its answer:
//
//   const latest = useLatestLoad();
//   const isLatest = latest();            // when the load starts
//   const answer = await read();
//   if (isLatest()) setRows(answer);      // dropped when overtaken or unmounted
//
// One counter for all of a component's loads of one kind: starting a load
// makes every earlier ticket stale, and leaving the page makes all stale.
// A step that supersedes the loads without reading (a search hit is chosen,
// a setting is saved) takes a ticket and drops it: `latest();`.

import { useEffect, useState } from "react";

/** The tickets of one kind of load; `LatestLoads.begin` is what `useLatestLoad` answers. */
export class LatestLoads {
  private last = 0;

  /** Starts a load: its check holds until a newer load starts or `stop` is called. */
  readonly begin = (): (() => boolean) => {
    const mine = ++this.last;
    return () => mine === this.last;
  };

  /** Makes every load started so far stale (the component has gone). */
  readonly stop = (): void => {
    this.last += 1;
  };
}

/** The ticket taker of this component's loads (the same function for the component's life). */
export function useLatestLoad(): () => () => boolean {
  const [loads] = useState(() => new LatestLoads());
  useEffect(() => loads.stop, [loads]);
  return loads.begin;
}
