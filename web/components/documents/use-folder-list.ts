"use client";
// The records page's folder list: "전체", then the default categories, the
// folders on disk, the row categories and the folders added here, sorted.
// A later refresh of the row categories never drops a scanned or added name.
import { useCallback, useEffect, useMemo, useState } from "react";

import {
  buildFolderList,
  categoryChoices,
  createFolder,
  NOTICES,
  rowCategories,
  scanFolderNames,
  withAddedFolder,
  type DocumentStore,
} from "@/lib/documents";
import { useLatestLoad } from "@/components/common/use-latest-load";

import { notify } from "./notify";

export function useFolderList(db: DocumentStore) {
  const [scanned, setScanned] = useState<string[]>([]);
  const [fromRows, setFromRows] = useState<string[]>([]);
  const [added, setAdded] = useState<string[]>([]);
  const latest = useLatestLoad();
  const folders = useMemo(() => buildFolderList(scanned, fromRows, added), [scanned, fromRows, added]);
  const categories = useMemo(() => categoryChoices(folders), [folders]);

  const refreshCategories = useCallback(async () => {
    setFromRows(await rowCategories(db));
  }, [db]);

  useEffect(() => {
    const isLatest = latest();
    void scanFolderNames().then((names) => {
      if (isLatest()) setScanned(names);
    });
    void refreshCategories();
  }, [refreshCategories, latest]);

  /** "새 분류 추가": asks for a name, creates the folder and lists it. */
  const addFolder = async () => {
    const outcome = await createFolder(window.prompt(NOTICES.folderPrompt));
    if (!outcome) return;
    const name = outcome.added;
    if (name) setAdded((prev) => withAddedFolder(prev, name));
    notify(outcome.notice);
  };

  return { folders, categories, refreshCategories, addFolder };
}
