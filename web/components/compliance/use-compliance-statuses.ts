"use client";
// The checklist marks of one inspection year on the nearest data service:
// loaded whenever the database or the year changes (an answer for a year no
// longer selected is dropped), and changed one item at a time through the
// shared status queue, always in the selected year.
import { useCallback, useEffect, useRef, useState } from "react";

import { useDb } from "@/components/common/db-provider";
import { useLatestLoad } from "@/components/common/use-latest-load";
import { loadComplianceStatuses, setComplianceStatus } from "@/lib/compliance/data";
import { COMPLIANCE_LOAD_ERROR, COMPLIANCE_SAVE_ERROR, type ComplianceStatus, type YearStatuses } from "@/lib/compliance/statuses";

export interface ComplianceStatusesState {
  year: number;
  setYear: (year: number) => void;
  statuses: YearStatuses;
  loading: boolean;
  error: string | null;
  /** Answers whether the mark was stored. */
  mark: (itemKey: string, status: ComplianceStatus) => Promise<boolean>;
}

export function useComplianceStatuses(): ComplianceStatusesState {
  const db = useDb();
  const [year, setYear] = useState(() => new Date().getFullYear());
  const [statuses, setStatuses] = useState<YearStatuses>({});
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const selected = useRef(year);
  const latest = useLatestLoad();

  useEffect(() => {
    selected.current = year;
    const isLatest = latest();
    setLoading(true);
    void loadComplianceStatuses(db, year).then((res) => {
      if (!isLatest() || selected.current !== year) return;
      setStatuses(res.error ? {} : res.data);
      setError(res.error ? COMPLIANCE_LOAD_ERROR : null);
      setLoading(false);
    });
  }, [db, year, latest]);

  const mark = useCallback(
    async (itemKey: string, status: ComplianceStatus) => {
      const markYear = year;
      const res = await setComplianceStatus(db, markYear, itemKey, status);
      if (res.error) {
        console.error("compliance mark failed", res.error);
        setError(COMPLIANCE_SAVE_ERROR);
        return false;
      }
      if (selected.current === markYear) {
        setStatuses(res.data);
        setError(null);
      }
      return true;
    },
    [db, year],
  );

  return { year, setYear, statuses, loading, error, mark };
}
