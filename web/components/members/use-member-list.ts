"use client";
// The member list's data and filters: loads every member once (and after
// every save, delete and bulk action), keeps the editor's member in step with
// the reloaded rows, and filters in memory. The search index is built once
// per load, so a keystroke searches text only and never reads the database
// (lib/members/list-search.ts).
//
// The first load of a large register reads the newest FIRST_ROWS members
// first and shows them while every member is read; until then the list
// counts as loading (the summary says so, select-all waits, deep links wait
// for the whole list). A register smaller than that is read once. The
// database's opening starts as soon as this module is loaded (see below).
import { useCallback, useEffect, useMemo, useRef, useState } from "react";

import { ensureOpen } from "@/lib/data/helpers";
import { useDb } from "@/components/common/db-provider";
import { getMembers } from "@/lib/members/data";
import type { MemberRow } from "@/lib/data/rows";
import {
  NO_FILTERS,
  buildSearchIndex,
  chipMatches,
  hasChips,
  pickMembers,
  narrowingSearch,
  type MemberFilters,
} from "@/lib/members";
import { isDesktopShell } from "@/lib/shell/desktop";
import { markLatest } from "@/lib/timing-marks";

export const LOAD_ERROR = "교인 명부를 불러오지 못했습니다. 다시 시도해 주세요.";
/** How many rows the first load shows before the whole register is read. */
export const FIRST_ROWS = 60;

export type EditorMode = "view" | "edit" | "create";
export type EditorTab = "info" | "family" | "care" | "history";

export interface EditorState {
  open: boolean;
  person: MemberRow | null;
  mode: EditorMode;
  tab: EditorTab;
}

const CLOSED: EditorState = { open: false, person: null, mode: "view", tab: "info" };

// The first read waits for the database's opening (the file's load and the
// schema check). It is begun when this module loads, while the page is still
// starting, rather than at the frame's first effect: the opening and the
// page's start-up overlap, and every read after it shares that one opening.
// A failure is left to the first read, which opens again and reports it.
if (isDesktopShell()) void ensureOpen();

export function useMemberList() {
  const db = useDb();
  const [members, setMembers] = useState<MemberRow[]>([]);
  const [loaded, setLoaded] = useState(false);
  const [loading, setLoading] = useState(true);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [filters, setFilters] = useState<MemberFilters>(NO_FILTERS);
  const [today] = useState(() => new Date());
  const [editor, setEditor] = useState<EditorState>(CLOSED);
  const editorRef = useRef(editor);
  editorRef.current = editor;
  const shownOnce = useRef(false);

  const load = useCallback(async () => {
    setLoading(true);
    setLoadError(null);
    try {
      // Marks for the list benchmark (performance timeline only).
      markLatest("people:load-start");
      if (!shownOnce.current) {
        shownOnce.current = true;
        const head = await getMembers(db, FIRST_ROWS);
        markLatest("people:head-end");
        if (head.error) {
          setLoadError(LOAD_ERROR);
          return false;
        }
        setMembers(head.data);
        if (head.data.length < FIRST_ROWS) {
          setLoaded(true);
          return true;
        }
      }
      const res = await getMembers(db);
      markLatest("people:load-end");
      if (res.error) {
        setLoadError(LOAD_ERROR);
        return false;
      }
      setMembers(res.data);
      setLoaded(true);
      const open = editorRef.current.person;
      if (open) {
        const fresh = res.data.find((p) => p.id === open.id);
        if (fresh) setEditor((e) => ({ ...e, person: fresh }));
      }
      return true;
    } catch {
      setLoadError(LOAD_ERROR);
      return false;
    } finally {
      setLoading(false);
    }
  }, [db]);

  useEffect(() => {
    void load();
  }, [load]);

  // The chip conditions and the search are worked out apart (a keystroke
  // leaves the chips' answer as it is), then combined in list order.
  const index = useMemo(() => buildSearchIndex(members), [members]);
  const { quick, titles, groups, yearFrom, yearTo, search } = filters;
  const chipped = useMemo(
    () => chipMatches(members, { quick, titles, groups, yearFrom, yearTo }, today),
    [members, quick, titles, groups, yearFrom, yearTo, today],
  );
  const [searchIn] = useState(narrowingSearch);
  const searched = useMemo(() => searchIn(index, search), [searchIn, index, search]);
  const filtered = useMemo(() => pickMembers(members, chipped, searched?.matches ?? null), [members, chipped, searched]);

  /** Changes the search text alone (keeps the selection). */
  const setSearch = useCallback((search: string) => setFilters((f) => ({ ...f, search })), []);

  const openEditor = useCallback((person: MemberRow | null, mode: EditorMode, tab: EditorTab = "info") => {
    setEditor({ open: true, person, mode, tab });
  }, []);
  const closeEditor = useCallback(() => setEditor(CLOSED), []);
  const setMode = useCallback((mode: EditorMode) => setEditor((e) => ({ ...e, mode })), []);

  /** Replaces one row at once (in-place edits), before the store answers. */
  const replaceRow = useCallback((row: MemberRow) => {
    setMembers((list) => list.map((p) => (p.id === row.id ? row : p)));
  }, []);

  return {
    db,
    members,
    loaded,
    loading,
    loadError,
    load,
    filters,
    setFilters,
    setSearch,
    today,
    filtered,
    chips: hasChips(filters),
    editor,
    openEditor,
    closeEditor,
    setMode,
    replaceRow,
  };
}

export type MemberList = ReturnType<typeof useMemberList>;
