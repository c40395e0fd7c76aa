"use client";
// One home card's data: loaded once when the card mounts, with the time of
// that moment; an answer that arrives after the page was left is dropped.
// Every card has its own, so no card waits for another.
import { useEffect, useState } from "react";

import { useDb } from "../data";
import { homeReads, type HomeReads } from "./load";

/**
 * null until the load answers. `mark` names the performance mark set when
 * the answer is taken ("home:{mark}"; read by the home page benchmark only).
 */
export function useHomeCard<T>(load: (reads: HomeReads, now: Date) => Promise<T>, mark: string): T | null {
  const db = useDb();
  const [data, setData] = useState<T | null>(null);
  useEffect(() => {
    let live = true;
    void load(homeReads(db), new Date()).then(
      (answer) => {
        if (!live) return;
        setData(answer);
        performance.mark(`home:${mark}`);
      },
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [db, load, mark]);
  return data;
}
