"use client";
// The church tab's state: the form opened from the stored profile (the
// website's title fills an empty name), field changes, and the save through
// the church profile's own saveChurchProfile, which stores, announces and
// mirrors the name into the website.
import { useCallback, useEffect, useRef, useState } from "react";

import { CHURCH_PROFILE_KEY, saveChurchProfile, type ChurchProfile } from "@/lib/church-profile";
import { useDb } from "@/components/common/db-provider";
import { useLatestLoad } from "@/components/common/use-latest-load";
import { messageDialog } from "@/lib/dialogs";
import { getWebsite, updateWebsite } from "@/lib/website/data";
import { CHURCH_SAVE_FAILED, canSaveChurchForm, openChurchForm, pickDenomination, withSiteTitle } from "@/lib/settings/church-form";

export const SAVED_MS = 3_000;

function storedProfileText(): string | null {
  try {
    return window.localStorage.getItem(CHURCH_PROFILE_KEY);
  } catch {
    return null;
  }
}

export function useChurchSettings() {
  const db = useDb();
  const [form, setForm] = useState<ChurchProfile>(() => openChurchForm(null));
  const [saving, setSaving] = useState(false);
  const [saved, setSaved] = useState(false);
  const savedTimer = useRef<number | null>(null);
  const latest = useLatestLoad();

  useEffect(() => {
    const isLatest = latest();
    setForm(openChurchForm(storedProfileText()));
    void getWebsite(db)
      .then((res) => {
        if (isLatest() && !res.error) setForm((f) => withSiteTitle(f, res.data?.site_title));
      })
      .catch(() => {
        // A failed website read leaves the name as loaded.
      });
    return () => {
      if (savedTimer.current !== null) window.clearTimeout(savedTimer.current);
    };
  }, [db, latest]);

  const set = useCallback((key: string, value: unknown) => {
    setSaved(false);
    setForm((f) => ({ ...f, [key]: value }));
  }, []);

  const setDenomination = useCallback((denomination: string) => {
    setSaved(false);
    setForm((f) => pickDenomination(f, denomination));
  }, []);

  const save = useCallback(async () => {
    if (saving || !canSaveChurchForm(form)) return;
    setSaving(true);
    try {
      await saveChurchProfile(
        { getWebsite: () => getWebsite(db), updateWebsite: (id, patch) => updateWebsite(db, id, patch) },
        form,
      );
      setSaved(true);
      if (savedTimer.current !== null) window.clearTimeout(savedTimer.current);
      savedTimer.current = window.setTimeout(() => setSaved(false), SAVED_MS);
    } catch (err) {
      console.error("Save failed:", err);
      await messageDialog(CHURCH_SAVE_FAILED, { title: "교회 설정", kind: "error" });
    } finally {
      setSaving(false);
    }
  }, [db, form, saving]);

  return { form, saving, saved, set, setDenomination, save, canSave: canSaveChurchForm(form) };
}
