"use client";
// The visitor's member check, shared by every widget of the page: a login
// in one board is seen at once by the others. The session is kept in
// browser storage for this site (tenant) only; a session of another site
// counts as none.
import { useCallback, useSyncExternalStore } from "react";

import { clientFor } from "./use-site-read";

export const MEMBER_SESSION_KEY = "rasu:site-member";

export interface MemberSession {
  name: string;
  personId: string;
  smallGroup: string | null;
  phone: string;
  tenantId: string;
}

const listeners = new Set<() => void>();
// A session kept only in memory when the storage refused it.
let memoryText: string | null = null;
let cached: { text: string | null; session: MemberSession | null } = { text: null, session: null };

function readStored(): string | null {
  if (memoryText !== null) return memoryText;
  try {
    return window.localStorage.getItem(MEMBER_SESSION_KEY);
  } catch {
    return null;
  }
}

function parse(text: string | null): MemberSession | null {
  if (text === cached.text) return cached.session;
  let session: MemberSession | null = null;
  try {
    const value = text ? (JSON.parse(text) as MemberSession) : null;
    session = value && typeof value === "object" && typeof value.personId === "string" ? value : null;
  } catch {
    session = null;
  }
  cached = { text, session };
  return session;
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function useMemberSession(tenantId: string): {
  member: MemberSession | null;
  isLoading: boolean;
  login: (name: string, phone: string) => Promise<MemberSession | null>;
} {
  const stored = useSyncExternalStore(subscribe, () => parse(readStored()), () => undefined);
  const member = stored && stored.tenantId === tenantId ? stored : null;
  const login = useCallback(
    async (name: string, phone: string) => {
      const res = await clientFor(tenantId).findMemberByNameAndPhone(name, phone);
      const row = res.data;
      if (res.error || !row || row.id == null || row.id === "") return null;
      const session: MemberSession = {
        name: String(row.name ?? ""),
        personId: String(row.id),
        smallGroup: typeof row.small_group === "string" && row.small_group ? row.small_group : null,
        phone: typeof row.phone === "string" ? row.phone : "",
        tenantId,
      };
      try {
        window.localStorage.setItem(MEMBER_SESSION_KEY, JSON.stringify(session));
      } catch {
        // storage refused: the session lasts for this page view
        memoryText = JSON.stringify(session);
      }
      for (const l of listeners) l();
      return session;
    },
    [tenantId],
  );
  return { member, isLoading: stored === undefined, login };
}
