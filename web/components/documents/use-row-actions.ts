"use client";
// What the records page's document rows offer: opening (the editor for an
// HTML document, the folder for a file), the integrity check with its
// progress, moving into another category and removing the row.
import { useState } from "react";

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
    const res = await openFolderOf(doc);
    if (res.error === null) return;
    console.error(res.error);
    notify(`${NOTICES.openFolderFailed}\n${res.error}`);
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
      const res = await moveDocument(db, moveDoc, target);
      if (res.error !== null) return notify(NOTICES.moveFailed(res.error));
      await refresh();
      setMoveDoc(null);
    } finally {
      setMoving(false);
    }
  };

  const remove = async (doc: LocalDocument) => {
    if (!window.confirm(NOTICES.deleteQuestion(doc.title))) return;
    const res = await deleteDocument(db, doc);
    if (res.error === null) return reload();
    console.error(res.error);
    notify(NOTICES.deleteFailed);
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
