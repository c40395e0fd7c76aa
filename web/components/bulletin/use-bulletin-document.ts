"use client";
// The editor's working copy and its stored record: the load of the opening
// date (the `?date=` parameter, else the coming Sunday), save, and the donor
// list. A load answer that comes after the page was left, or after the user
// already changed the bulletin, is dropped. The editor keeps its fields and
// save off until the opening load has settled, so a slow load never lets a
// save overwrite a stored bulletin with the defaults; a mere click or key
// press before the answer therefore no longer throws the stored record away.
import { useCallback, useEffect, useRef, useState } from "react";

import { useLatestLoad } from "@/components/common/use-latest-load";
import { defaultWorkingCopy } from "@/lib/bulletin/defaults";
import { EDITOR_MESSAGES, fetchDonorList, saveWorkingCopy, type BulletinDataPort } from "@/lib/bulletin/port";
import { copyForDate } from "@/lib/bulletin/records";
import type { BulletinWorkingCopy, CopyUpdate } from "@/lib/bulletin/types";

/** The user's message box; every failure is also in the console. */
export type Notify = (message: string) => void;

export interface BulletinDocument {
  copy: BulletinWorkingCopy;
  update(change: CopyUpdate): void;
  /** Replaces the whole copy (archive load). */
  replace(copy: BulletinWorkingCopy): void;
  /** True until the opening load has answered (or was dropped). */
  loading: boolean;
  saving: boolean;
  donorBusy: boolean;
  touch(): void;
  save(churchName: string): Promise<void>;
  buildDonorList(): Promise<void>;
}

export function useBulletinDocument(port: BulletinDataPort, openingDate: string, notify: Notify): BulletinDocument {
  const [copy, setCopy] = useState<BulletinWorkingCopy>(() => ({ ...defaultWorkingCopy(), date: openingDate }));
  const [loading, setLoading] = useState(true);
  const [saving, setSaving] = useState(false);
  const [donorBusy, setDonorBusy] = useState(false);
  const touched = useRef(false);
  const copyRef = useRef(copy);
  copyRef.current = copy;
  const openedWith = useRef(copy);
  const latest = useLatestLoad();

  useEffect(() => {
    const isLatest = latest();
    touched.current = false;
    setLoading(true);
    void port.getBulletinByDate(openingDate).then((res) => {
      if (!isLatest()) return;
      setLoading(false);
      if (touched.current && copyRef.current !== openedWith.current) return;
      if (res.error !== null) {
        console.error("주보 불러오기 실패:", res.error);
        notify(EDITOR_MESSAGES.loadFailed);
        return;
      }
      setCopy((current) => copyForDate(openingDate, res.data, current));
    });
  }, [port, openingDate, notify, latest]);

  const update = useCallback((change: CopyUpdate) => setCopy(change), []);
  const replace = useCallback((next: BulletinWorkingCopy) => setCopy(next), []);
  const touch = useCallback(() => {
    touched.current = true;
  }, []);

  const busySave = useRef(false);
  const save = useCallback(
    async (churchName: string) => {
      if (busySave.current) return;
      busySave.current = true;
      setSaving(true);
      try {
        const res = await saveWorkingCopy(port, copyRef.current, churchName);
        notify(res.error === null ? res.data : res.error);
      } finally {
        busySave.current = false;
        setSaving(false);
      }
    },
    [port, notify],
  );

  const busyDonor = useRef(false);
  const buildDonorList = useCallback(async () => {
    if (busyDonor.current) return;
    busyDonor.current = true;
    setDonorBusy(true);
    try {
      const res = await fetchDonorList(port, copyRef.current.date);
      if (res.error === null) {
        const text = res.data;
        setCopy((c) => ({ ...c, donorList: text }));
      } else {
        console.error("헌금자 명단:", res.error);
        notify(res.error);
      }
    } finally {
      busyDonor.current = false;
      setDonorBusy(false);
    }
  }, [port, notify]);

  return { copy, update, replace, loading, saving, donorBusy, touch, save, buildDonorList };
}
