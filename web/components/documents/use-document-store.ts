"use client";

// The document pages' port on the data service of the nearest DbProvider.
import { useMemo } from "react";

import { useDb } from "@/components/common/db-provider";
import { documentStore, type DocumentStore } from "@/lib/documents/rows";

export function useDocumentStore(): DocumentStore {
  const db = useDb();
  return useMemo(() => documentStore(db), [db]);
}
