"use client";
// State and actions of the records page: the folder list, the documents of
// the selected folder, the upload dialog, the move dialog and the HTML
// editor with its discard check. The steps themselves are in lib/documents.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";

import { useDocumentStore } from "@/lib/documents/use-document-store";
import { errorText } from "@/lib/data/values";
import { confirmDialog } from "@/lib/dialogs";
import {
  ALL_FOLDER,
  NOTICES,
  buildFolderList,
  categoryChoices,
  createFolder,
  deleteDocument,
  documentsOf,
  isHtmlDocument,
  moveDocument,
  newDraftDocument,
  openFolderOf,
  rowCategories,
  saveEditorDocument,
  scanFolderNames,
  verifyDocument,
  type LocalDocument,
} from "@/lib/documents";

/** The web view's own notice box. */
function notify(message: string): void {
  window.alert(message);
}

export interface UploadRequest {
  category?: string;
  files: File[];
}

export interface EditorState {
  doc: LocalDocument;
  /** Changes whenever another document is opened, so the body is loaded afresh. */
  openedAt: number;
}

const SAVED_STATUS_MS = 2000;

export function useRecordsPage() {
  const db = useDocumentStore();

  // --- Folder list ---------------------------------------------------------
  const [scanned, setScanned] = useState<string[]>([]);
  const [fromRows, setFromRows] = useState<string[]>([]);
  const [added, setAdded] = useState<string[]>([]);
  const folders = useMemo(() => buildFolderList(scanned, fromRows, added), [scanned, fromRows, added]);
  const categories = useMemo(() => categoryChoices(folders), [folders]);
  const [selected, setSelected] = useState<string>(ALL_FOLDER);

  // --- Documents -----------------------------------------------------------
  const [documents, setDocuments] = useState<LocalDocument[]>([]);
  const [loading, setLoading] = useState(true);
  const loadSeq = useRef(0);
  const selectedRef = useRef(selected);
  selectedRef.current = selected;

  const loadDocuments = useCallback(
    async (folder: string = selectedRef.current) => {
      const seq = ++loadSeq.current;
      try {
        const docs = await documentsOf(db, folder);
        if (seq === loadSeq.current) setDocuments(docs);
      } catch (err) {
        console.error(err);
      } finally {
        if (seq === loadSeq.current) setLoading(false);
      }
    },
    [db],
  );

  const refreshCategories = useCallback(async () => {
    setFromRows(await rowCategories(db));
  }, [db]);

  /** After an upload, a move, a saved document or a recorded hash. */
  const refresh = useCallback(async () => {
    await Promise.all([refreshCategories(), loadDocuments()]);
  }, [refreshCategories, loadDocuments]);

  useEffect(() => {
    let live = true;
    void scanFolderNames().then((names) => {
      if (live) setScanned(names);
    });
    void refreshCategories();
    return () => {
      live = false;
    };
  }, [refreshCategories]);

  useEffect(() => {
    setLoading(true);
    void loadDocuments(selected);
  }, [selected, loadDocuments]);

  // --- Editor --------------------------------------------------------------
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

  const openEditor = (doc: LocalDocument, changed: boolean) => {
    clearStatus();
    setEditor({ doc, openedAt: ++openCount.current });
    setTitleState(doc.title ?? "");
    setCategoryState(doc.category ?? "");
    setDirty(changed);
  };

  const closeEditor = () => {
    setEditor(null);
    setDirty(false);
    clearStatus();
  };

  /** Whether the editor may be left now. */
  const confirmDiscard = useCallback(async (): Promise<boolean> => {
    if (saving) return false;
    if (dirty) return confirmDialog(NOTICES.discardQuestion);
    return true;
  }, [saving, dirty]);

  // A reload or window close asks first while there are unsaved changes.
  useEffect(() => {
    if (!dirty) return;
    const hold = (e: BeforeUnloadEvent) => {
      e.preventDefault();
      e.returnValue = "";
    };
    window.addEventListener("beforeunload", hold);
    return () => window.removeEventListener("beforeunload", hold);
  }, [dirty]);

  useEffect(() => () => window.clearTimeout(statusTimer.current), []);

  const newDocument = async () => {
    if (!(await confirmDiscard())) return;
    openEditor(newDraftDocument(selected), true);
  };

  const backToList = async () => {
    if (!(await confirmDiscard())) return;
    closeEditor();
  };

  const selectFolder = async (folder: string) => {
    if (!(await confirmDiscard())) return;
    closeEditor();
    setSelected(folder);
  };

  const setTitle = (value: string) => {
    setTitleState(value);
    setDirty(true);
  };
  const setCategory = (value: string) => {
    setCategoryState(value);
    setDirty(true);
  };
  const markChanged = () => setDirty(true);

  const save = async () => {
    if (!editor || saving) return;
    setSaving(true);
    clearStatus();
    try {
      const html = area.current?.innerHTML ?? "";
      const stored = await saveEditorDocument(db, editor.doc, { title, category, html });
      // The body on screen is what was stored; it is not loaded again.
      setEditor((prev) => (prev ? { ...prev, doc: stored } : prev));
      setTitleState(stored.title ?? title.trim());
      setCategoryState(stored.category ?? category);
      setDirty(false);
      void refresh();
      setStatus(NOTICES.saved);
      statusTimer.current = window.setTimeout(() => setStatus(""), SAVED_STATUS_MS);
    } catch (err) {
      setStatus(NOTICES.saveFailed(errorText(err)));
    } finally {
      setSaving(false);
    }
  };

  // --- Upload dialog -------------------------------------------------------
  const [upload, setUpload] = useState<UploadRequest | null>(null);
  const [dropTarget, setDropTarget] = useState<string | null>(null);

  const openUploadButton = async () => {
    if (!(await confirmDiscard())) return;
    closeEditor();
    setUpload({ files: [] });
  };

  /** Files dropped on a folder (preselected) or on the list (the selected folder, none for "전체"). */
  const dropFiles = (files: File[], folder: string | null) => {
    setDropTarget(null);
    if (files.length === 0) return;
    const target = folder ?? selected;
    setUpload({ files, category: target === ALL_FOLDER ? undefined : target });
  };

  const uploadDone = () => {
    setUpload(null);
    void refresh();
  };

  // --- New folder ----------------------------------------------------------
  const addFolder = async () => {
    const outcome = await createFolder(window.prompt(NOTICES.folderPrompt));
    if (!outcome) return;
    const name = outcome.added;
    if (name) setAdded((prev) => (prev.includes(name) ? prev : [...prev, name]));
    notify(outcome.notice);
  };

  // --- Row actions ---------------------------------------------------------
  const [checkingId, setCheckingId] = useState<string | null>(null);
  const [moveDoc, setMoveDoc] = useState<LocalDocument | null>(null);
  const [moving, setMoving] = useState(false);

  const openDocument = async (doc: LocalDocument) => {
    if (isHtmlDocument(doc)) {
      openEditor(doc, false);
      return;
    }
    await openFolder(doc);
  };

  const openFolder = async (doc: LocalDocument) => {
    try {
      await openFolderOf(doc);
    } catch (err) {
      console.error(err);
      notify(`${NOTICES.openFolderFailed}\n${errorText(err)}`);
    }
  };

  const verify = async (doc: LocalDocument) => {
    setCheckingId(doc.id);
    try {
      const outcome = await verifyDocument(db, doc, (message, dialogTitle) => confirmDialog(message, { title: dialogTitle }));
      if (outcome.recorded) await refresh();
      if (outcome.notice) notify(outcome.notice);
    } finally {
      setCheckingId(null);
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

  const closeMove = () => {
    if (!moving) setMoveDoc(null);
  };

  const remove = async (doc: LocalDocument) => {
    if (!window.confirm(NOTICES.deleteQuestion(doc.title))) return;
    try {
      await deleteDocument(db, doc);
      await loadDocuments();
    } catch (err) {
      console.error(err);
      notify(NOTICES.deleteFailed);
    }
  };

  return {
    folders,
    categories,
    selected,
    selectFolder,
    addFolder,
    documents,
    loading,
    dropTarget,
    setDropTarget,
    dropFiles,
    upload,
    openUploadButton,
    closeUpload: () => setUpload(null),
    uploadDone,
    openDocument,
    openFolder,
    verify,
    checkingId,
    moveDoc,
    setMoveDoc,
    moving,
    move,
    closeMove,
    remove,
    editor: editor
      ? {
          ...editor,
          title,
          category,
          dirty,
          saving,
          status,
          area,
          setTitle,
          setCategory,
          markChanged,
          save,
          backToList,
        }
      : null,
    newDocument,
    saving,
  };
}

export type RecordsPageModel = ReturnType<typeof useRecordsPage>;
