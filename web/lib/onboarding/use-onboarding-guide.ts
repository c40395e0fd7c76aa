"use client";
// The start guide's state: reads whether there is a member, the last backup time and the
// display setting together on mount, on window focus and on
// "rasu:onboarding-changed" (never while a save runs); every read and save
// takes a new request number, and only the newest request's answer is
// applied, so a read overtaken by a save or by leaving the page is dropped.
import { useCallback, useEffect, useRef, useState } from "react";

import { ONBOARDING_CHANGED_EVENT } from "../backup/use-backup-tab";
import { LAST_BACKUP_KEY } from "../backup/local";
import { useChurchProfile } from "../church-profile-hook";
import { useDb } from "../data";
import { hasAnyMember } from "../data/ops/home";
import { getAppSetting, setAppSetting } from "../data/ops/settings";
import { DEFAULT_DISPLAY, GUIDE_SETTING_KEY, backupRecorded, parseGuideDisplay, type GuideDisplayState, type GuideStatus } from "./guide";

export type GuideError = "read" | "save" | null;

export function useOnboardingGuide() {
  const db = useDb();
  const profile = useChurchProfile();
  const [found, setFound] = useState<{ people: boolean; backup: boolean } | null>(null);
  const [display, setDisplay] = useState<GuideDisplayState>(DEFAULT_DISPLAY);
  const [error, setError] = useState<GuideError>(null);
  const [saving, setSaving] = useState(false);
  const request = useRef(0);
  const savingRef = useRef(false);

  const read = useCallback(async () => {
    if (savingRef.current) return;
    const mine = ++request.current;
    setError(null);
    let answer: { people: boolean; backup: boolean; display: GuideDisplayState } | null = null;
    try {
      const [members, last, stored] = await Promise.all([hasAnyMember(db), getAppSetting(db, LAST_BACKUP_KEY), getAppSetting(db, GUIDE_SETTING_KEY)]);
      const parsed = parseGuideDisplay(stored.data);
      if (!members.error && !last.error && !stored.error && parsed.data) {
        answer = { people: members.data, backup: backupRecorded(last.data), display: parsed.data };
      }
    } catch {
      answer = null;
    }
    if (mine !== request.current) return;
    if (!answer) {
      setFound(null);
      setError("read");
      return;
    }
    setFound({ people: answer.people, backup: answer.backup });
    setDisplay(answer.display);
  }, [db]);

  useEffect(() => {
    void read();
    const again = () => void read();
    window.addEventListener("focus", again);
    window.addEventListener(ONBOARDING_CHANGED_EVENT, again);
    return () => {
      request.current += 1;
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
      request.current += 1;
      try {
        const res = await setAppSetting(db, GUIDE_SETTING_KEY, JSON.stringify(next));
        if (res.error) setError("save");
        else setDisplay(next);
      } catch {
        setError("save");
      } finally {
        savingRef.current = false;
        setSaving(false);
      }
    },
    [db],
  );

  const ready = found !== null && profile.loaded && !profile.error;
  const status: GuideStatus | null = found ? { church: typeof profile.raw?.church_name === "string" && profile.raw.church_name.trim() !== "", ...found } : null;
  return { ready, status, display, error, saving, profileError: profile.error, read, save };
}
