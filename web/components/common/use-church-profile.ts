"use client";
// useChurchProfile: the church and pastor names, kept current with every
// save, in this document (the change event) and in others (storage event).
import { useEffect, useState } from "react";

import {
  CHURCH_PROFILE_KEY,
  deriveChurchProfile,
  PROFILE_CHANGED_EVENT,
  readChurchProfileView,
  type ChurchProfileView,
} from "@/lib/church-profile";

export function useChurchProfile(): ChurchProfileView {
  const [view, setView] = useState<ChurchProfileView>(() => deriveChurchProfile(null, false));
  useEffect(() => {
    const reload = () => setView(readChurchProfileView());
    const onStorage = (e: StorageEvent) => {
      if (e.key === CHURCH_PROFILE_KEY || e.key === null) reload();
    };
    reload();
    window.addEventListener("storage", onStorage);
    window.addEventListener(PROFILE_CHANGED_EVENT, reload);
    return () => {
      window.removeEventListener("storage", onStorage);
      window.removeEventListener(PROFILE_CHANGED_EVENT, reload);
    };
  }, []);
  return view;
}
