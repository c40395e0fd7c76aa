"use client";
// The linked text panel's conversation with the studio: the texts read a
// moment after the document may have changed (a newer change cancels the
// read under way), and edits of one text or of one group, each tied to the
// revision of the last read so that a document changed meanwhile refuses
// them instead of taking the wrong text.
import { useCallback, useEffect, useState } from "react";

import type { LinksReadResult, LinkedText } from "@/lib/bulletin/hwp-kit-protocol";
import { groupEdits, type LinkedGroup } from "@/lib/bulletin/linked-texts";

/** A request to the studio's proof bridge: its result or its message. */
export type BridgeSend = <T>(action: string, fields?: Record<string, unknown>) => Promise<{ data: T; error: null } | { data: null; error: string }>;

const READ_DELAY_MS = 350;

export function useLinkedTexts(send: BridgeSend, changeKey: unknown, loaded: boolean, onEdited: () => void) {
  const [read, setRead] = useState<LinksReadResult>({ revision: 0, items: [] });
  const [error, setError] = useState("");
  const [busy, setBusy] = useState(false);
  const [refresh, setRefresh] = useState(0);

  useEffect(() => {
    if (!loaded) return;
    let stale = false;
    const timer = setTimeout(async () => {
      const res = await send<LinksReadResult>("links-read");
      if (stale) return;
      if (res.error !== null) {
        setError(res.error);
        return;
      }
      setRead(res.data);
      setError("");
    }, READ_DELAY_MS);
    return () => {
      stale = true;
      clearTimeout(timer);
    };
  }, [send, loaded, changeKey, refresh]);

  /** Sends an edit; null when it was made, else its message (shown too). The texts are read again either way. */
  const edit = useCallback(
    async (action: string, fields: Record<string, unknown>): Promise<string | null> => {
      setBusy(true);
      try {
        const res = await send<{ ok: true }>(action, { ...fields, revision: read.revision });
        if (res.error !== null) {
          setError(res.error);
          return res.error;
        }
        onEdited();
        return null;
      } finally {
        setRefresh((n) => n + 1);
        setBusy(false);
      }
    },
    [send, read.revision, onEdited],
  );

  const applyField = useCallback((item: LinkedText, entry: string) => edit("links-replace", { key: item.id, replacement: entry }), [edit]);

  const applyGroup = useCallback(
    async (group: LinkedGroup, entry: string): Promise<string | null> => {
      const planned = groupEdits(group, entry);
      if (planned.error !== null) return planned.error;
      return edit("links-replace-group", { edits: planned.edits });
    },
    [edit],
  );

  const find = useCallback(
    async (item: LinkedText) => {
      const res = await send<{ ok: true }>("links-find", { key: item.id, revision: read.revision });
      if (res.error !== null) {
        setError(res.error);
        setRefresh((n) => n + 1);
      }
    },
    [send, read.revision],
  );

  return { read, error, busy, applyField, applyGroup, find };
}
