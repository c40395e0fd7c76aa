"use client";
// The work queue's state on a page: loads on mount, on window focus, when
// the page becomes visible, every 60 s while it is visible, and on the
// "rasu:workqueue-refresh" event; never while a display state is being
// saved. Each load is numbered and only the newest one is applied, so an
// old answer never overwrites a newer one. The clock is a parameter.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";

import type { LocalDb } from "@/lib/data/local-db";
import { setAppSetting } from "@/lib/data/settings";
import { todayIso } from "@/lib/dates";
import { workQueuePort } from "@/lib/home/work-queue-port";
import {
  type ReloadTrigger,
  WORK_QUEUE_RELOAD_MS,
  type WorkQueueLoad,
  type WorkItemState,
  createLoadGate,
  loadWorkQueue,
  preferenceRefusal,
  reloadTimerRuns,
  saveWorkItemState,
  shouldReload,
  splitWorkItems,
} from "@/lib/home/work-queue";

export const WORK_QUEUE_REFRESH_EVENT = "rasu:workqueue-refresh";

const visibleNow = () => typeof document === "undefined" || document.visibilityState === "visible";

export function useWorkQueue(db: LocalDb, now: () => Date = () => new Date()) {
  const [load, setLoad] = useState<WorkQueueLoad | null>(null);
  const [actionError, setActionError] = useState<string | null>(null);
  const gate = useRef(createLoadGate());
  const saving = useRef(false);
  const nowRef = useRef(now);
  useEffect(() => {
    nowRef.current = now;
  }, [now]);

  const reload = useCallback(
    async (trigger: ReloadTrigger) => {
      if (!shouldReload(trigger, { saving: saving.current, visible: visibleNow() })) return;
      const token = gate.current.begin();
      const answer = await loadWorkQueue(workQueuePort(db, nowRef.current), nowRef.current());
      if (gate.current.isCurrent(token)) setLoad(answer);
    },
    [db],
  );

  useEffect(() => {
    const g = gate.current;
    void reload("mount");
    let timer: ReturnType<typeof setInterval> | null = null;
    const syncTimer = () => {
      if (timer) clearInterval(timer);
      timer = reloadTimerRuns(visibleNow()) ? setInterval(() => void reload("tick"), WORK_QUEUE_RELOAD_MS) : null;
    };
    const onFocus = () => void reload("focus");
    const onVisibility = () => {
      syncTimer();
      void reload("visible");
    };
    const onRefresh = () => void reload("refresh-event");
    syncTimer();
    window.addEventListener("focus", onFocus);
    document.addEventListener("visibilitychange", onVisibility);
    window.addEventListener(WORK_QUEUE_REFRESH_EVENT, onRefresh);
    return () => {
      g.invalidate();
      if (timer) clearInterval(timer);
      window.removeEventListener("focus", onFocus);
      document.removeEventListener("visibilitychange", onVisibility);
      window.removeEventListener(WORK_QUEUE_REFRESH_EVENT, onRefresh);
    };
  }, [reload]);

  /** Snoozes (until a date after today), dismisses (state dismissed) or shows again (null). */
  const setPreference = useCallback(
    async (itemId: string, state: WorkItemState | null) => {
      const refusal = preferenceRefusal(state, { saving: saving.current, loaded: load !== null, today: todayIso(nowRef.current()) });
      if (refusal) return setActionError(refusal.error);
      saving.current = true;
      gate.current.invalidate();
      const saved = await saveWorkItemState((k, v) => setAppSetting(db, k, v), itemId, state);
      saving.current = false;
      if (saved.error !== null) return setActionError(saved.error);
      setActionError(null);
      await reload("refresh-event");
    },
    [db, load, reload],
  );

  const split = useMemo(() => (load ? splitWorkItems(load.items, load.preferences, load.today) : { shown: [], hidden: [] }), [load]);
  return { load, shown: split.shown, hidden: split.hidden, actionError, setPreference, reload };
}
