"use client";
// The HTML document editor of the records page: which document is open,
// its title and category fields, the changed mark, saving with its status
// text, and the discard check that guards every way out of the editor.
import { useCallback, useEffect, useRef, useState } from "react";

import { useLeaveCheck } from "@/components/common/leave-guard";
import { confirmDialog } from "@/lib/dialogs";
import {
  NOTICES,
  SAVED_STATUS_MS,
  discardDecision,
  saveEditorDocument,
  type DocumentStore,
  type LocalDocument,
} from "@/lib/documents";

import { useLeaveGuard } from "./use-leave-guard";

export interface EditorState {
  doc: LocalDocument;
  /** Changes whenever another document is opened, so the body is loaded afresh. */
  openedAt: number;
}

export function useDocumentEditor(db: DocumentStore, onSaved: () => void) {
  const [editor, setEditor] = useState<EditorState | null>(null);
  const [title, setTitleState] = useState("");
  const [category, setCategoryState] = useState("");
  const [dirty, setDirty] = useState(false);
  const [saving, setSaving] = useState(false);
  const [status, setStatus] = useState("");
  const statusTimer = useRef<number | undefined>(undefined);
  const area = useRef<HTMLDivElement>(null);
  const openCount = useRef(0);

  const clearStatus = () => {
    window.clearTimeout(statusTimer.current);
    setStatus("");
  };
  useEffect(() => () => window.clearTimeout(statusTimer.current), []);
  useLeaveGuard(dirty);

  const open = (doc: LocalDocument, changed: boolean) => {
    clearStatus();
    setEditor({ doc, openedAt: ++openCount.current });
    setTitleState(doc.title ?? "");
    setCategoryState(doc.category ?? "");
    setDirty(changed);
  };

  const close = () => {
    setEditor(null);
    setDirty(false);
    clearStatus();
  };

  /** Whether the editor may be left now. */
  const confirmDiscard = useCallback(async (): Promise<boolean> => {
    const decision = discardDecision({ saving, dirty });
    if (decision === "ask") return confirmDialog(NOTICES.discardQuestion);
    return decision === "allow";
  }, [saving, dirty]);
  // The frame's menus and links ask the same question before leaving the page.
  useLeaveCheck(dirty || saving ? confirmDiscard : null);

  const save = async () => {
    if (!editor || saving) return;
    setSaving(true);
    clearStatus();
    const html = area.current?.innerHTML ?? "";
    const res = await saveEditorDocument(db, editor.doc, { title, category, html });
    setSaving(false);
    if (res.error !== null || res.data === null) {
      setStatus(NOTICES.saveFailed(res.error));
      return;
    }
    const stored = res.data;
    // The body on screen is what was stored; it is not loaded again.
    setEditor((prev) => (prev ? { ...prev, doc: stored } : prev));
    setTitleState(stored.title ?? title.trim());
    setCategoryState(stored.category ?? category);
    setDirty(false);
    onSaved();
    setStatus(NOTICES.saved);
    statusTimer.current = window.setTimeout(() => setStatus(""), SAVED_STATUS_MS);
  };

  /** A field setter that also marks the document as changed. */
  const edited = (set: (value: string) => void) => (value: string) => {
    set(value);
    setDirty(true);
  };

  const backToList = async () => {
    if (await confirmDiscard()) close();
  };

  const view = editor
    ? {
        ...editor,
        title,
        category,
        dirty,
        saving,
        status,
        area,
        setTitle: edited(setTitleState),
        setCategory: edited(setCategoryState),
        markChanged: () => setDirty(true),
        save,
        backToList,
      }
    : null;

  return { view, saving, open, close, confirmDiscard };
}
