"use client";
// The daily backup check at the start of the dashboard. Renders nothing. It
// runs once when mounted (and again only for another data service), after
// the first paint, so the first screen never waits for it; it runs under the
// lock screen too, since the copy needs no unlocking.
import { useEffect } from "react";

import { runDailyAutoBackup } from "@/lib/backup/local";
import { useDb } from "@/components/common/db-provider";

export function AutoBackupOnStart() {
  const db = useDb();
  useEffect(() => {
    const timer = window.setTimeout(() => void runDailyAutoBackup(db), 0);
    return () => window.clearTimeout(timer);
  }, [db]);
  return null;
}
