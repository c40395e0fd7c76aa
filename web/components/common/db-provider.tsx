"use client";

// Makes one LocalDb per tenant available to every component below it.
// Mounting touches nothing: the first data operation opens the database.
import { createContext, useContext, useMemo, type ReactNode } from "react";

import { DEFAULT_TENANT, LocalDb } from "@/lib/data/local-db";

export const DbContext = createContext<LocalDb | null>(null);

export function DbProvider({ children, tenantId = DEFAULT_TENANT }: { children: ReactNode; tenantId?: string }) {
  const db = useMemo(() => new LocalDb(tenantId), [tenantId]);
  return <DbContext.Provider value={db}>{children}</DbContext.Provider>;
}

/** The LocalDb of the nearest DbProvider. */
export function useDb(): LocalDb {
  const db = useContext(DbContext);
  if (!db) throw new Error("useDb must be used within a <DbProvider>");
  return db;
}
