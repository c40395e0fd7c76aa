"use client";
// The compose tab's state: the members (read once per visit), the hand-over
// from the member list, the selection, the template and the save with its
// running mark and duplicate guard. Alerts are the page's own alert box.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";

import { useDb } from "@/components/common/db-provider";
import type { MemberRow } from "@/lib/data/rows";
import { getMembers } from "@/lib/members/data";
import { SMS_PRESELECT_KEY } from "@/lib/members/bulk";
import { prepareMessageBatch } from "@/lib/outreach/messages-data";
import { MESSAGE_ALERTS, isEligible, prepareBatch, readPreselection } from "@/lib/outreach/messages";

export function useMessageCompose() {
  const db = useDb();
  const [members, setMembers] = useState<MemberRow[]>([]);
  const [loading, setLoading] = useState(true);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [selected, setSelected] = useState<ReadonlySet<string>>(new Set());
  const [template, setTemplate] = useState("");
  const [saving, setSaving] = useState(false);
  const [savedCount, setSavedCount] = useState<number | null>(null);
  const running = useRef(false);
  const lastKey = useRef<string | null>(null);

  useEffect(() => {
    let live = true;
    void getMembers(db).then((res) => {
      if (!live) return;
      if (res.error) {
        setLoadError(res.error);
      } else {
        setMembers(res.data);
        const stored = window.sessionStorage.getItem(SMS_PRESELECT_KEY);
        if (stored !== null) {
          window.sessionStorage.removeItem(SMS_PRESELECT_KEY);
          setSelected(readPreselection(stored, res.data));
        }
      }
      setLoading(false);
    });
    return () => {
      live = false;
    };
  }, [db]);

  const eligible = useMemo(() => members.filter(isEligible), [members]);
  const recipients = useMemo(() => eligible.filter((m) => selected.has(m.id)), [eligible, selected]);

  const change = useCallback((ids: readonly string[], on: boolean) => {
    setSelected((prev) => {
      const next = new Set(prev);
      for (const id of ids) {
        if (on) next.add(id);
        else next.delete(id);
      }
      return next;
    });
  }, []);
  const toggle = useCallback((id: string) => setSelected((prev) => {
    const next = new Set(prev);
    if (next.has(id)) next.delete(id);
    else next.add(id);
    return next;
  }), []);
  const selectAll = useCallback(() => setSelected(new Set(eligible.map((m) => m.id))), [eligible]);
  const clear = useCallback(() => setSelected(new Set()), []);

  const save = useCallback(async () => {
    if (running.current) return;
    const batch = prepareBatch(template, recipients, lastKey.current);
    if (!batch.ok) {
      window.alert(batch.alert);
      return;
    }
    running.current = true;
    setSaving(true);
    try {
      const res = await prepareMessageBatch(db, { messageType: batch.messageType, originalMessage: template, recipients: batch.recipients });
      if (res.error || !res.data) {
        window.alert(MESSAGE_ALERTS.failedPrefix + (res.error || MESSAGE_ALERTS.noResult));
      } else {
        lastKey.current = batch.key;
        setSavedCount(batch.recipients.length);
        if (!res.data.readbackVerified) window.alert(MESSAGE_ALERTS.unverified);
      }
    } catch {
      window.alert(MESSAGE_ALERTS.unknown);
    } finally {
      running.current = false;
      setSaving(false);
    }
  }, [db, recipients, template]);

  return {
    members, eligible, loading, loadError, selected, recipients, template, setTemplate, saving, savedCount,
    dismissSaved: () => setSavedCount(null), change, toggle, selectAll, clear, save,
  };
}
