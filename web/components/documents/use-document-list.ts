"use client";
// The selected folder and its documents, newest first. A load answered
// after a newer one started is dropped; an error keeps the list as it was.
import { useCallback, useEffect, useRef, useState } from "react";

import { useLatestLoad } from "@/components/common/use-latest-load";
import { ALL_FOLDER, documentsOf, type DocumentStore, type LocalDocument } from "@/lib/documents";

export function useDocumentList(db: DocumentStore) {
  const [selected, setSelected] = useState<string>(ALL_FOLDER);
  const [documents, setDocuments] = useState<LocalDocument[]>([]);
  const [loading, setLoading] = useState(true);
  const latest = useLatestLoad();
  const selectedRef = useRef(selected);
  selectedRef.current = selected;

  const loadDocuments = useCallback(
    async (folder: string = selectedRef.current) => {
      const isLatest = latest();
      const docs = await documentsOf(db, folder);
      if (!isLatest()) return;
      if (docs.error) console.error(docs.error);
      else setDocuments(docs.data);
      setLoading(false);
    },
    [db, latest],
  );

  useEffect(() => {
    setLoading(true);
    void loadDocuments(selected);
  }, [selected, loadDocuments]);

  return { selected, setSelected, documents, loading, loadDocuments };
}
