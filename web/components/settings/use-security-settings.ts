"use client";
// The security tab's state: the lock settings read when the tab opens, the
// flows of lib/settings/security.ts with one saving flag, the message bar
// (cleared after four seconds) and the latest member register changes.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";

import { useAppLock } from "@/components/app-lock/provider";
import { appLockDb } from "@/lib/app-lock/settings";
import { useDb } from "@/components/common/db-provider";
import { useLatestLoad } from "@/components/common/use-latest-load";
import { getRecentMemberAuditLogs } from "@/lib/members/data";
import type { MemberAuditLogRow } from "@/lib/data/rows";
import type { DbResult } from "@/lib/data/types";
import {
  changeLockTimeout,
  changePin,
  disableLock,
  enableLock,
  readSecurityState,
  type SecurityMessage,
  type SecurityState,
} from "@/lib/settings/security";

export const SECURITY_MESSAGE_MS = 4_000;
export const AUDIT_LIMIT = 50;

export function useSecuritySettings() {
  const localDb = useDb();
  const db = useMemo(() => appLockDb(localDb), [localDb]);
  const { refresh } = useAppLock();
  const [state, setState] = useState<SecurityState | null>(null);
  const [saving, setSaving] = useState(false);
  const [message, setMessage] = useState<SecurityMessage | null>(null);
  const [logs, setLogs] = useState<MemberAuditLogRow[]>([]);
  const timer = useRef<number | null>(null);
  const latest = useLatestLoad();

  const show = useCallback((next: SecurityMessage) => {
    if (timer.current !== null) window.clearTimeout(timer.current);
    setMessage(next);
    timer.current = window.setTimeout(() => setMessage(null), SECURITY_MESSAGE_MS);
  }, []);

  const reload = useCallback(async () => {
    const res = await readSecurityState(db);
    // An unreadable setting shows the lock as off with the default idle time, and says why.
    setState(res.data ?? { enabled: false, timeoutMin: 5, incomplete: false });
    if (res.error) show({ ok: false, text: `보안 설정을 읽지 못했습니다: ${res.error}` });
  }, [db, show]);

  useEffect(() => {
    const isLatest = latest();
    void reload().then(async () => {
      const res = await getRecentMemberAuditLogs(localDb, AUDIT_LIMIT);
      if (isLatest()) setLogs(res.error ? [] : res.data);
    });
    return () => {
      if (timer.current !== null) window.clearTimeout(timer.current);
    };
  }, [reload, localDb, latest]);

  /** Runs one flow; true when it succeeded, so the form clears its fields. */
  const run = useCallback(
    async (flow: () => Promise<DbResult<string | null>>): Promise<boolean> => {
      setSaving(true);
      try {
        const outcome = await flow();
        if (outcome.error) show({ ok: false, text: outcome.error });
        else if (outcome.data) show({ ok: true, text: outcome.data });
        const ok = !outcome.error;
        if (ok) {
          await reload();
          await refresh();
        }
        return ok;
      } finally {
        setSaving(false);
      }
    },
    [reload, refresh, show],
  );

  const timeoutMin = state?.timeoutMin ?? 5;
  return {
    state,
    saving,
    message,
    logs,
    enable: (pin: string, confirmation: string) => run(() => enableLock(db, pin, confirmation, timeoutMin)),
    change: (current: string, pin: string, confirmation: string) => run(() => changePin(db, current, pin, confirmation, timeoutMin)),
    disable: (current: string) => run(() => disableLock(db, current)),
    setTimeoutMin: (minutes: number) => run(() => changeLockTimeout(db, minutes)),
  };
}
