"use client";
// One home card's data: loaded once when the card mounts, with the time of
// that moment; an answer that arrives after the page was left is dropped.
// Every card has its own, so no card waits for another. The reads are asked
// for as the page is committed (a layout effect), so the database answers
// while the web view styles, lays out and paints the page's first drawing
// (its placeholders), instead of only after that drawing. The home page
// mounts only once the frame is open, so the frame's own first reads (the
// app lock's settings, which uncover it) have been answered by then.
import { useLayoutEffect, useState } from "react";

import { useDb } from "@/components/common/db-provider";
import { useLatestLoad } from "@/components/common/use-latest-load";
import { homeReads, type HomeReads } from "@/lib/home/load";
import { markLatest } from "@/lib/timing-marks";

/**
 * null until the load answers. `mark` names the performance mark set when
 * the answer is taken ("home:{mark}"; read by the home page benchmark only).
 */
export function useHomeCard<T>(load: (reads: HomeReads, now: Date) => Promise<T>, mark: string): T | null {
  const db = useDb();
  const [data, setData] = useState<T | null>(null);
  const latest = useLatestLoad();
  useLayoutEffect(() => {
    const isLatest = latest();
    void load(homeReads(db), new Date()).then(
      (answer) => {
        if (!isLatest()) return;
        setData(answer);
        markLatest(`home:${mark}`);
      },
      () => undefined,
    );
  }, [db, load, mark, latest]);
  return data;
}
