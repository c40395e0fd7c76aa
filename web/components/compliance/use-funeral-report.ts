"use client";
// The funeral report form while it is open: the member search (two
// characters or more, at most five results), the deep-linked member, the
// seven details, and filing. Filing asks first, while the member is not yet
// marked deceased, whether to mark them; the report, its audit row and the
// mark are then written by one transaction, so a report never stands without
// the mark the user asked for, nor the mark without its report.
import { useCallback, useEffect, useState } from "react";

import { todayIso } from "@/lib/dates";
import { confirmDialog, messageDialog } from "@/lib/dialogs";
import { useDb } from "@/components/common/db-provider";
import { useLatestLoad } from "@/components/common/use-latest-load";
import { fileFuneralReport } from "@/lib/compliance/data";
import { getMember, searchMembers } from "@/lib/members/data";
import type { MemberRow } from "@/lib/data/rows";
import {
  deceasedQuestion,
  emptyFuneralDetails,
  FUNERAL_MESSAGES,
  FUNERAL_SEARCH_LIMIT,
  FUNERAL_SEARCH_MIN,
  FUNERAL_SHEET_ID,
  type FuneralDetailKey,
} from "@/lib/compliance/funeral";

export function useFuneralReport(deepLinkId: string | null) {
  const db = useDb();
  const [search, setSearch] = useState("");
  const [results, setResults] = useState<MemberRow[]>([]);
  const [member, setMember] = useState<MemberRow | null>(null);
  const [details, setDetails] = useState(emptyFuneralDetails);
  const [saving, setSaving] = useState(false);
  const [writtenOn] = useState(() => new Date());

  const latest = useLatestLoad();

  /** A new search text: under two characters clears the results, else the first five matches show. */
  const updateSearch = useCallback(
    (next: string) => {
      setSearch(next);
      const isLatest = latest();
      const query = next.trim();
      if (query.length < FUNERAL_SEARCH_MIN) {
        setResults([]);
        return;
      }
      void searchMembers(db, query).then((res) => {
        if (isLatest()) setResults(res.error ? [] : res.data.slice(0, FUNERAL_SEARCH_LIMIT));
      });
    },
    [db, latest],
  );

  const deepLink = useLatestLoad();
  useEffect(() => {
    const isLatest = deepLink();
    if (!deepLinkId) return;
    void getMember(db, deepLinkId).then((res) => {
      if (isLatest() && !res.error && res.data) setMember(res.data);
    });
  }, [db, deepLinkId, deepLink]);

  const choose = useCallback(
    (p: MemberRow) => {
      latest(); // a search still on its way no longer applies
      setMember(p);
      setSearch(p.name);
      setResults([]);
    },
    [latest],
  );

  const change = useCallback(() => {
    latest();
    setMember(null);
    setSearch("");
    setResults([]);
  }, [latest]);

  const setDetail = useCallback((key: FuneralDetailKey, value: string) => setDetails((d) => ({ ...d, [key]: value })), []);

  const save = useCallback(async () => {
    if (!member || saving) return;
    setSaving(true);
    try {
      const alreadyDeceased = Boolean(Number(member.is_deceased));
      const mark = alreadyDeceased ? false : await confirmDialog(deceasedQuestion(member.name), { title: FUNERAL_MESSAGES.confirmTitle });
      const html = document.getElementById(FUNERAL_SHEET_ID)?.outerHTML ?? "";
      const res = await fileFuneralReport(db, {
        personId: String(member.id),
        personName: member.name,
        html,
        documentDate: todayIso(),
        markDeceased: mark,
      });
      if (res.error || !res.data) {
        await messageDialog(FUNERAL_MESSAGES.failed(res.error ?? "저장 결과를 확인하지 못했습니다."), { kind: "error" });
        return;
      }
      if (res.data.member) setMember(res.data.member);
      await messageDialog(FUNERAL_MESSAGES.saved);
    } finally {
      setSaving(false);
    }
  }, [db, member, saving]);

  return { search, setSearch: updateSearch, results, member, choose, change, details, setDetail, saving, save, writtenOn };
}
