"use client";
// State of the lock screen: the digits typed, the running check, and the
// wrong-PIN count with its wait (kept in browser storage across reloads).
import { useCallback, useEffect, useRef, useState } from "react";

import {
  clearLockAttempts,
  lockFailureMessage,
  lockWaitText,
  readLockAttempts,
  recordLockFailure,
  secondsLeft,
  type KeyValueStore,
  type LockAttempts,
} from "@/lib/app-lock/attempts";
import { PIN_LENGTH, sanitizePinInput } from "@/lib/app-lock/pin";

function pageStorage(): KeyValueStore | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

export interface LockScreenModel {
  digits: string;
  checking: boolean;
  /** Seconds left of the current wait; 0 when none runs. */
  waitSeconds: number;
  /** Input is ignored (a check or a wait is running). */
  disabled: boolean;
  /** The status line's text when neither checking nor waiting. */
  message: string;
  waitText: string;
  onInput(text: string): void;
}

export function useLockScreen(verify: (pin: string) => Promise<boolean>, onUnlocked: () => void): LockScreenModel {
  const [digits, setDigits] = useState("");
  const [checking, setChecking] = useState(false);
  const [attempts, setAttemptsState] = useState<LockAttempts>(() => readLockAttempts(pageStorage(), Date.now()));
  const attemptsRef = useRef(attempts);
  const setAttempts = (next: LockAttempts) => {
    attemptsRef.current = next;
    setAttemptsState(next);
  };
  const [now, setNow] = useState(() => Date.now());
  const busy = useRef(false);

  const waitSeconds = secondsLeft(attempts, now);
  const waiting = waitSeconds > 0;

  // Count the wait down once a second from its stored end.
  useEffect(() => {
    if (attempts.waitUntil <= Date.now()) return;
    setNow(Date.now());
    const timer = window.setInterval(() => {
      const t = Date.now();
      setNow(t);
      if (t >= attempts.waitUntil) window.clearInterval(timer);
    }, 1000);
    return () => window.clearInterval(timer);
  }, [attempts.waitUntil]);

  const onInput = useCallback(
    (text: string) => {
      if (busy.current || secondsLeft(attemptsRef.current, Date.now()) > 0) return;
      const pin = sanitizePinInput(text);
      setDigits(pin);
      if (pin.length < PIN_LENGTH) return;
      busy.current = true;
      setChecking(true);
      void (async () => {
        let ok = false;
        try {
          ok = await verify(pin);
        } catch {
          ok = false;
        }
        setDigits("");
        setChecking(false);
        busy.current = false;
        const store = pageStorage();
        if (ok) {
          setAttempts(clearLockAttempts(store));
          onUnlocked();
        } else {
          const t = Date.now();
          setNow(t);
          setAttempts(recordLockFailure(store, attemptsRef.current, t));
        }
      })();
    },
    [verify, onUnlocked],
  );

  return {
    digits,
    checking,
    waitSeconds,
    disabled: checking || waiting,
    message: lockFailureMessage(attempts.failures),
    waitText: lockWaitText(waitSeconds),
    onInput,
  };
}
