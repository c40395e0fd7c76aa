"use client";
// The daily backup check at the start of the dashboard. Renders nothing. It
// runs once when mounted (and again only for another data service), after
// the first paint, so the first screen never waits for it; it runs under the
// lock screen too, since the copy needs no unlocking. Its code is fetched
// then too, so it is no part of the frame's first load.
import { useEffect } from "react";

import { useDb } from "@/components/common/db-provider";

export function AutoBackupOnStart() {
  const db = useDb();
  useEffect(() => {
    let live = true;
    const timer = window.setTimeout(() => {
      void import("@/lib/backup/local").then(({ runDailyAutoBackup }) => {
        if (live) void runDailyAutoBackup(db);
      });
    }, 0);
    return () => {
      live = false;
      window.clearTimeout(timer);
    };
  }, [db]);
  return null;
}
