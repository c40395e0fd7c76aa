"use client";
// The records page's state, put together from hooks of one concern each:
// the folder list, the selected folder's documents, the HTML editor, the
// upload dialog and the row actions. The steps themselves are in
// lib/documents.
import { useCallback } from "react";

import { useDocumentStore } from "@/components/documents/use-document-store";
import { newDraftDocument } from "@/lib/documents";

import { useDocumentEditor } from "./use-document-editor";
import { useDocumentList } from "./use-document-list";
import { useFolderList } from "./use-folder-list";
import { useRowActions } from "./use-row-actions";
import { useUploadRequest } from "./use-upload-request";

export type { EditorState } from "./use-document-editor";

export function useDocumentsPage() {
  const db = useDocumentStore();
  const folderList = useFolderList(db);
  const list = useDocumentList(db);
  const { refreshCategories } = folderList;
  const { loadDocuments } = list;

  /** After an upload, a move, a saved document or a recorded hash. */
  const refresh = useCallback(async () => {
    await Promise.all([refreshCategories(), loadDocuments()]);
  }, [refreshCategories, loadDocuments]);

  const editor = useDocumentEditor(db, () => void refresh());

  /** Closes the editor when the discard check allows; answers whether it did. */
  const leaveEditor = async () => {
    if (!(await editor.confirmDiscard())) return false;
    editor.close();
    return true;
  };

  const uploads = useUploadRequest(list.selected, leaveEditor, () => void refresh());
  const rows = useRowActions(db, {
    openEditor: (doc) => editor.open(doc, false),
    refresh,
    reload: () => loadDocuments(),
  });

  const selectFolder = async (folder: string) => {
    if (await leaveEditor()) list.setSelected(folder);
  };

  const newDocument = async () => {
    if (await editor.confirmDiscard()) editor.open(newDraftDocument(list.selected), true);
  };

  return {
    folders: folderList.folders,
    categories: folderList.categories,
    addFolder: folderList.addFolder,
    selected: list.selected,
    selectFolder,
    documents: list.documents,
    loading: list.loading,
    ...uploads,
    ...rows,
    editor: editor.view,
    newDocument,
    saving: editor.saving,
  };
}

export type DocumentsPageModel = ReturnType<typeof useDocumentsPage>;
