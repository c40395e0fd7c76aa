"use client";
// What the records page's document rows offer: opening (the editor for an
// HTML document, the folder for a file), the integrity check with its
// progress, moving into another category and removing the row.
import { useState } from "react";

import { errorText } from "@/lib/data/values";
import { confirmDialog } from "@/lib/dialogs";
import {
  NOTICES,
  deleteDocument,
  isHtmlDocument,
  moveDocument,
  openFolderOf,
  percentOf,
  showsProgress,
  verifyDocument,
  type DocumentStore,
  type LocalDocument,
} from "@/lib/documents";

import { notify } from "./notify";

interface RowActionHooks {
  openEditor: (doc: LocalDocument) => void;
  refresh: () => Promise<void>;
  reload: () => Promise<void>;
}

export function useRowActions(db: DocumentStore, { openEditor, refresh, reload }: RowActionHooks) {
  const [checkingId, setCheckingId] = useState<string | null>(null);
  const [checkPercent, setCheckPercent] = useState<number | null>(null);
  const [moveDoc, setMoveDoc] = useState<LocalDocument | null>(null);
  const [moving, setMoving] = useState(false);

  const openFolder = async (doc: LocalDocument) => {
    try {
      await openFolderOf(doc);
    } catch (err) {
      console.error(err);
      notify(`${NOTICES.openFolderFailed}\n${errorText(err)}`);
    }
  };

  const openDocument = async (doc: LocalDocument) => {
    if (isHtmlDocument(doc)) openEditor(doc);
    else await openFolder(doc);
  };

  const verify = async (doc: LocalDocument) => {
    setCheckingId(doc.id);
    const size = Number(doc.file_size) || 0;
    const onHashed = showsProgress(size) ? (bytes: number) => setCheckPercent(percentOf({ done: bytes, total: size })) : undefined;
    try {
      const ask = (message: string, title?: string) => confirmDialog(message, { title });
      const outcome = await verifyDocument(db, doc, ask, onHashed);
      if (outcome.recorded) await refresh();
      if (outcome.notice) notify(outcome.notice);
    } finally {
      setCheckingId(null);
      setCheckPercent(null);
    }
  };

  const move = async (target: string) => {
    if (!moveDoc || moving) return;
    if (target === moveDoc.category) {
      setMoveDoc(null);
      return;
    }
    setMoving(true);
    try {
      await moveDocument(db, moveDoc, target);
      await refresh();
      setMoveDoc(null);
    } catch (err) {
      notify(NOTICES.moveFailed(errorText(err)));
    } finally {
      setMoving(false);
    }
  };

  const remove = async (doc: LocalDocument) => {
    if (!window.confirm(NOTICES.deleteQuestion(doc.title))) return;
    try {
      await deleteDocument(db, doc);
      await reload();
    } catch (err) {
      console.error(err);
      notify(NOTICES.deleteFailed);
    }
  };

  return {
    openDocument,
    openFolder,
    verify,
    checkingId,
    checkPercent,
    moveDoc,
    setMoveDoc,
    moving,
    move,
    closeMove: () => {
      if (!moving) setMoveDoc(null);
    },
    remove,
  };
}
