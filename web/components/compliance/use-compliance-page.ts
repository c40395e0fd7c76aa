"use client";
// The compliance page's state: the church profile read once at mount (and
// replaced by the dialog's saves), the selected year's marks, the derived
// checklist, summary and due label, and which dialog is open.
import { useCallback, useEffect, useMemo, useState } from "react";

import { CHURCH_PROFILE_KEY, parseStoredProfile, saveChurchProfile, type ChurchProfile } from "@/lib/church-profile";
import {
  bodyNamesFor,
  inspectionDueLabel,
  monthsUntilInspection,
  requirementsFor,
  summarizeCompliance,
  type ComplianceItem,
} from "@/lib/compliance/catalogue";
import { useComplianceStatuses } from "@/components/compliance/use-compliance-statuses";
import { useDb } from "@/components/common/db-provider";
import { getWebsite, updateWebsite } from "@/lib/website/data";

export type OpenDialog =
  | { kind: "profile" }
  | { kind: "upload"; item: ComplianceItem }
  | { kind: "generate"; item: ComplianceItem }
  | null;

function readProfileOnce(): ChurchProfile | null {
  try {
    return parseStoredProfile(window.localStorage.getItem(CHURCH_PROFILE_KEY)).raw;
  } catch {
    return null;
  }
}

export function useCompliancePage() {
  const db = useDb();
  const marks = useComplianceStatuses();
  const [profile, setProfile] = useState<ChurchProfile | null>(null);
  const [profileLoaded, setProfileLoaded] = useState(false);
  const [dialog, setDialog] = useState<OpenDialog>(null);
  const [busyKey, setBusyKey] = useState<string | null>(null);
  const [profileError, setProfileError] = useState<string | null>(null);

  useEffect(() => {
    setProfile(readProfileOnce());
    setProfileLoaded(true);
  }, []);

  const items = useMemo(() => requirementsFor(profile), [profile]);
  const summary = useMemo(() => summarizeCompliance(items, marks.statuses), [items, marks.statuses]);
  const bodies = bodyNamesFor(profile?.denomination);
  const dueLabel = inspectionDueLabel(
    monthsUntilInspection(profile?.presbytery_inspection_month, profile?.denomination),
    bodies.presbytery,
  ).label;

  const mark = useCallback(
    async (item: ComplianceItem, status: "complete" | "missing") => {
      setBusyKey(item.item_key);
      try {
        return await marks.mark(item.item_key, status);
      } finally {
        setBusyKey(null);
      }
    },
    [marks],
  );

  const saveProfile = useCallback(
    async (next: ChurchProfile) => {
      setProfile(next);
      try {
        await saveChurchProfile(
          { getWebsite: () => getWebsite(db), updateWebsite: (id, patch) => updateWebsite(db, id, patch) },
          next,
        );
        setProfileError(null);
      } catch (e) {
        console.error("church profile save failed", e);
        setProfileError("교회 프로필을 저장하지 못했습니다. 다시 시도해 주세요.");
      }
      setDialog(null);
    },
    [db],
  );

  const uploadDone = useCallback(async () => {
    if (dialog?.kind !== "upload") return;
    const item = dialog.item;
    setDialog(null);
    await mark(item, "complete");
  }, [dialog, mark]);

  return {
    ...marks,
    error: profileError ?? marks.error,
    profile,
    profileLoaded,
    items,
    summary,
    bodies,
    dueLabel,
    dialog,
    setDialog,
    busyKey,
    mark,
    saveProfile,
    uploadDone,
  };
}
