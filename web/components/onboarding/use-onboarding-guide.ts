"use client";
// The start guide card's state: reads the progress when mounted, on window
// focus and when the backup tab announces a backup; saves the display state.
// The newest action wins: a save or a newer read makes every older read's
// answer be dropped, also after unmounting.
import { useCallback, useEffect, useRef, useState } from "react";

import { useChurchProfile } from "@/components/common/use-church-profile";
import { useDb } from "@/components/common/db-provider";
import { useLatestLoad } from "@/components/common/use-latest-load";
import {
  DEFAULT_GUIDE_DISPLAY,
  GUIDE_STEPS,
  ONBOARDING_CHANGED_EVENT,
  readGuideProgress,
  saveGuideDisplay,
  stepDone,
  type GuideDisplayState,
  type GuideError,
  type GuideStatus,
} from "@/lib/onboarding/guide";

export function useOnboardingGuide() {
  const db = useDb();
  const profile = useChurchProfile();
  const [status, setStatus] = useState<GuideStatus | null>(null);
  const [display, setDisplay] = useState<GuideDisplayState>(DEFAULT_GUIDE_DISPLAY);
  const [error, setError] = useState<GuideError>(null);
  const [saving, setSaving] = useState(false);
  const latest = useLatestLoad();
  const savingRef = useRef(false);

  const read = useCallback(async () => {
    const isLatest = latest();
    setError(null);
    const res = await readGuideProgress(db);
    if (!isLatest()) return;
    if (res.data) {
      setDisplay(res.data.display);
      setStatus(res.data.status);
    } else {
      setStatus(null);
      setError("read");
    }
  }, [db, latest]);

  useEffect(() => {
    void read();
    const again = () => {
      if (!savingRef.current) void read();
    };
    window.addEventListener("focus", again);
    window.addEventListener(ONBOARDING_CHANGED_EVENT, again);
    return () => {
      window.removeEventListener("focus", again);
      window.removeEventListener(ONBOARDING_CHANGED_EVENT, again);
    };
  }, [read]);

  const save = useCallback(
    async (next: GuideDisplayState) => {
      if (savingRef.current) return;
      savingRef.current = true;
      setSaving(true);
      setError(null);
      latest(); // a read still on its way would show the display state from before the save
      try {
        const res = await saveGuideDisplay(db, next);
        if (res.error) setError("save");
        else setDisplay(next);
      } catch {
        setError("save");
      } finally {
        savingRef.current = false;
        setSaving(false);
      }
    },
    [db, latest],
  );

  const churchDone = typeof profile.raw?.church_name === "string" && profile.raw.church_name.trim() !== "";
  const ready = status !== null && profile.loaded && !profile.error;
  const done = Object.fromEntries(GUIDE_STEPS.map((s) => [s.key, ready && stepDone(s.key, churchDone, status)]));
  const doneCount = Object.values(done).filter(Boolean).length;

  return { ready, done, doneCount, display, error, saving, profileError: profile.error, read, save };
}
