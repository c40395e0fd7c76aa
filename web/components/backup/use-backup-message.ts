"use client";
// The backup tab's one message bar: every outcome replaces the message, and
// each message clears itself after five seconds.
import { useCallback, useEffect, useRef, useState } from "react";

export interface BackupMessage {
  ok: boolean;
  text: string;
}

export const MESSAGE_MS = 5_000;

export function useBackupMessage() {
  const [message, setMessage] = useState<BackupMessage | null>(null);
  const timer = useRef<number | null>(null);

  const clearTimer = () => {
    if (timer.current !== null) window.clearTimeout(timer.current);
    timer.current = null;
  };
  useEffect(() => clearTimer, []);

  const show = useCallback((ok: boolean, text: string) => {
    clearTimer();
    setMessage({ ok, text });
    timer.current = window.setTimeout(() => setMessage(null), MESSAGE_MS);
  }, []);

  return { message, show };
}
