"use client";
// The HWP host's state. Busy (a file is being opened or saved) and dirty
// (edits since the last open or save) are kept twice: as state for the
// screen, and in refs that change at once, so that two opens or saves never
// overlap and the guards read the truth inside event handlers.
import { useCallback, useRef, useState } from "react";

import { HWP_TEXT } from "@/lib/bulletin/hwp-host";

export function useHwpState() {
  const [busy, setBusyState] = useState(false);
  const [dirty, setDirtyState] = useState(false);
  const [fileName, setFileNameState] = useState("");
  const [status, setStatus] = useState<string>(HWP_TEXT.preparing);
  const [changeKey, setChangeKey] = useState(0);
  const busyRef = useRef(false);
  const dirtyRef = useRef(false);
  const fileNameRef = useRef("");

  const setBusy = useCallback((value: boolean) => {
    busyRef.current = value;
    setBusyState(value);
  }, []);
  const setDirty = useCallback((value: boolean) => {
    dirtyRef.current = value;
    setDirtyState(value);
  }, []);
  const setFileName = useCallback((value: string) => {
    fileNameRef.current = value;
    setFileNameState(value);
  }, []);
  /** The document may have changed: the panels read it again. */
  const raise = useCallback(() => setChangeKey((n) => n + 1), []);

  return { busy, busyRef, setBusy, dirty, dirtyRef, setDirty, fileName, fileNameRef, setFileName, loaded: fileName !== "", status, setStatus, changeKey, raise };
}

export type HwpState = ReturnType<typeof useHwpState>;
