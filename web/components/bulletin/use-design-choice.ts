"use client";
// The editor's design choice and HWP mode, kept in local storage: the chosen
// design lasts across visits; HWP mode reopens until its host is closed or a
// design is chosen.
import { useCallback, useEffect, useState } from "react";

import {
  HWP_CHOICE,
  editorStartDesign,
  readHwpMode,
  readStoredDesign,
  storeDesignChoice,
  storeHwpMode,
  LEGACY_DESIGN,
} from "@/lib/bulletin/designs";

export interface DesignChoice {
  design: string;
  hwpMode: boolean;
  /** A value of the design select: a design id, `legacy`, or `hwp`. */
  choose(value: string): void;
  enterHwp(): void;
  leaveHwp(): void;
}

export function useDesignChoice(modeParam: string | null): DesignChoice {
  const [design, setDesign] = useState<string>(LEGACY_DESIGN);
  const [hwpMode, setHwpMode] = useState(false);

  useEffect(() => {
    setDesign(editorStartDesign(readStoredDesign()));
    if (modeParam === "canvas") storeHwpMode(true);
    setHwpMode(modeParam === "canvas" || readHwpMode());
  }, [modeParam]);

  const enterHwp = useCallback(() => {
    storeHwpMode(true);
    setHwpMode(true);
  }, []);
  const leaveHwp = useCallback(() => {
    storeHwpMode(false);
    setHwpMode(false);
  }, []);
  const choose = useCallback(
    (value: string) => {
      if (value === HWP_CHOICE) return enterHwp();
      storeDesignChoice(value);
      setDesign(value);
      setHwpMode(false);
    },
    [enterHwp],
  );
  return { design, hwpMode, choose, enterHwp, leaveHwp };
}
