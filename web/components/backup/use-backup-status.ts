"use client";
// The last backup time and the automatic copies, read together when the tab
// opens and again after every manual backup.
import { useCallback, useEffect, useState } from "react";

import { useLatestLoad } from "@/components/common/use-latest-load";
import type { LocalDb } from "@/lib/data/local-db";
import { getAppSetting } from "@/lib/data/settings";
import { LAST_BACKUP_KEY, listBackups, type BackupEntry } from "@/lib/backup/local";

interface BackupStatus {
  lastAt: string | null;
  backups: BackupEntry[];
}

async function readStatus(db: LocalDb): Promise<BackupStatus> {
  const [last, backups] = await Promise.all([getAppSetting(db, LAST_BACKUP_KEY), listBackups()]);
  return { lastAt: last.error ? null : last.data, backups };
}

export function useBackupStatus(db: LocalDb) {
  const [status, setStatus] = useState<BackupStatus>({ lastAt: null, backups: [] });
  const latest = useLatestLoad();

  const reload = useCallback(async () => {
    const isLatest = latest();
    const next = await readStatus(db);
    if (isLatest()) setStatus(next);
  }, [db, latest]);

  useEffect(() => {
    const isLatest = latest();
    void readStatus(db).then((next) => {
      if (isLatest()) setStatus(next);
    });
  }, [db, latest]);

  return { ...status, reload };
}
