"use client";
// The app lock provider: reads the lock settings when the dashboard mounts
// (taking the reading asked for at the page's start, when there is one, and
// starting from its answer when it is already in: ./early-read.ts), locks at the start and after the idle limit, and offers
// lock() and refresh() to the header, the security settings and the calendar
// bridge.
import { createContext, useCallback, useContext, useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from "react";

import { useDb } from "@/components/common/db-provider";
import { settledEarlyLockSettings, takeEarlyLockSettings } from "@/lib/app-lock/early-read";
import { watchIdle } from "@/lib/app-lock/idle";
import { verifyPin } from "@/lib/app-lock/pin";
import { appLockDb, readLockSettings, type AppLockDb } from "@/lib/app-lock/settings";
import {
  afterLoad,
  afterLoadFailure,
  INITIAL_LOCK_CORE,
  isCovered,
  OUTSIDE_PROVIDER_STATE,
  type AppLockState,
  type LockCore,
} from "@/lib/app-lock/state";

const AppLockContext = createContext<AppLockState | null>(null);

export function useAppLock(): AppLockState {
  return useContext(AppLockContext) ?? OUTSIDE_PROVIDER_STATE;
}

/** What the lock screen needs from the provider. */
export interface LockScreenProps {
  /** Checks a PIN against the stored hash. */
  verify: (pin: string) => Promise<boolean>;
  onUnlocked: () => void;
  /** Set when the settings could not be read; the screen offers a retry. */
  loadError: string | null;
  onRetry: () => void;
}

export function AppLockProvider({
  children,
  renderLockScreen,
}: {
  children: ReactNode;
  /** The lock screen, drawn over the pages while locked. */
  renderLockScreen: (props: LockScreenProps) => ReactNode;
}) {
  const localDb = useDb();
  const db: AppLockDb = useMemo(() => appLockDb(localDb), [localDb]);
  // An early reading that has already answered sets the first state, so the
  // first drawing is the uncovered frame or the lock screen, not the cover.
  const [early] = useState(() => settledEarlyLockSettings(localDb.tenantId));
  const [core, setCore] = useState<LockCore>(() => (early ? afterLoad(INITIAL_LOCK_CORE, early, true) : INITIAL_LOCK_CORE));
  const coreRef = useRef(core);
  coreRef.current = core;

  const load = useCallback(
    async (lockNow: boolean, first = false) => {
      const read = await ((first && takeEarlyLockSettings(localDb.tenantId)) || readLockSettings(db));
      if (read.error === null) setCore((prev) => afterLoad(prev, read.data, lockNow));
      else setCore((prev) => afterLoadFailure(prev, read.error, lockNow));
    },
    [db, localDb.tenantId],
  );

  // Asked for in a layout effect: those run before any passive effect, so
  // the read that uncovers the frame goes ahead of the first reads of the
  // pages and panels below, which start in their passive effects.
  useLayoutEffect(() => {
    if (early && takeEarlyLockSettings(localDb.tenantId)) return;
    void load(true, true);
  }, [load, early, localDb.tenantId]);

  const lock = useCallback(() => {
    setCore((prev) => (prev.enabled ? { ...prev, locked: true } : prev));
  }, []);

  const refresh = useCallback(() => load(false), [load]);

  // Idle detection while the lock is on and open; restarts whenever one of
  // its conditions changes, so an unlock starts a full idle period.
  const idleActive = core.enabled && !core.locked && core.idleMinutes > 0;
  useEffect(() => {
    if (!idleActive) return;
    return watchIdle(core.idleMinutes, lock);
  }, [idleActive, core.idleMinutes, lock]);

  const verify = useCallback(async (pin: string) => {
    const { hash, salt } = coreRef.current;
    if (!hash || !salt) return false;
    return verifyPin(pin, salt, hash);
  }, []);

  const onUnlocked = useCallback(() => setCore((prev) => ({ ...prev, locked: false })), []);
  const onRetry = useCallback(() => void load(true), [load]);

  const value = useMemo<AppLockState>(
    () => ({ enabled: core.enabled, locked: core.locked || !core.ready, ready: core.ready, lock, refresh }),
    [core.enabled, core.locked, core.ready, lock, refresh],
  );

  const covered = isCovered(core);
  const showLockScreen = core.locked && (core.enabled || core.loadError !== null);

  return (
    <AppLockContext.Provider value={value}>
      <div inert={covered} aria-hidden={covered || undefined}>
        {children}
      </div>
      {showLockScreen
        ? renderLockScreen({ verify, onUnlocked, loadError: core.loadError, onRetry })
        : covered && <div className="fixed inset-0 z-[100] bg-page" aria-busy="true" />}
    </AppLockContext.Provider>
  );
}
