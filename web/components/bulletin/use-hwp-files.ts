"use client";
// The HWP host's files: opening a chosen or the cached bulletin in the
// studio, choosing another one (the native open dialog inside the shell: a
// file input clicked from a message of the studio would not open there;
// the page's own chooser outside it), and saving a verified copy. The
// bulletin opened or saved last is kept in the cache for the next visit.
import { useCallback, type ChangeEvent, type RefObject } from "react";

import { HWP_TEXT, exportKind, isHwpFileName, openedStatus, suggestedCopyName } from "@/lib/bulletin/hwp-host";
import type { KitEditor } from "@/lib/bulletin/hwp-kit-client";
import { confirmDialog } from "@/lib/dialogs";
import { isInShell } from "@/lib/shell/desktop";

import type { HwpState } from "./use-hwp-state";

/** A file to open: its name, and its bytes read only once the name passed. */
interface Source {
  name: string;
  read: () => Promise<Uint8Array>;
}

function message(err: unknown): string {
  if (typeof err === "string") return err;
  return err instanceof Error ? err.message : String(err);
}

/** Offers the bytes as a download (outside the shell). */
function download(bytes: Uint8Array, name: string): void {
  const url = URL.createObjectURL(new Blob([bytes.slice().buffer]));
  const a = document.createElement("a");
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

export function useHwpFiles(state: HwpState, editorRef: RefObject<KitEditor | null>, fileInput: RefObject<HTMLInputElement | null>) {
  const { busyRef, setBusy, dirtyRef, setDirty, fileNameRef, setFileName, setStatus, raise } = state;

  const open = useCallback(
    async (source: Source | null, restored: boolean) => {
      const editor = editorRef.current;
      if (!source || !editor || busyRef.current) return;
      if (!isHwpFileName(source.name)) {
        setStatus(HWP_TEXT.notHwp);
        return;
      }
      setBusy(true);
      setStatus(restored ? HWP_TEXT.openingRestored : HWP_TEXT.opening);
      try {
        const bytes = await source.read();
        const loaded = await editor.loadFile(bytes, source.name, { skipUnsavedGuard: true, suppressDialogs: true });
        if (loaded.error !== null) throw new Error(loaded.error);
        setFileName(source.name);
        setDirty(false);
        raise();
        let status = openedStatus(source.name, loaded.data.pageCount, restored);
        if (!restored && isInShell()) {
          const { storeCachedBulletin } = await import("@/lib/bulletin/hwp-files");
          const kept = await storeCachedBulletin(source.name, bytes);
          if (kept.error !== null) status += HWP_TEXT.notKept;
        }
        setStatus(status);
      } catch (err) {
        setStatus(HWP_TEXT.openFailed + message(err));
      } finally {
        setBusy(false);
      }
    },
    [editorRef, busyRef, setBusy, setDirty, setFileName, setStatus, raise],
  );

  /** Opens the cached bulletin, unless a file was opened meanwhile; failures are silent. */
  const restore = useCallback(async () => {
    if (!isInShell()) return;
    const { readCachedBulletin } = await import("@/lib/bulletin/hwp-files");
    const cached = await readCachedBulletin();
    if (cached.error !== null || !cached.data || fileNameRef.current !== "") return;
    const { name, bytes } = cached.data;
    await open({ name, read: async () => bytes }, true);
  }, [open, fileNameRef]);

  const chooseAnother = useCallback(async () => {
    if (!editorRef.current || busyRef.current) return;
    if (dirtyRef.current && !(await confirmDialog(HWP_TEXT.askOpenOther))) return;
    if (!isInShell()) {
      fileInput.current?.click();
      return;
    }
    const { pickBulletinFile } = await import("@/lib/bulletin/hwp-files");
    const picked = await pickBulletinFile();
    if (picked.error !== null) setStatus(HWP_TEXT.openFailed + picked.error);
    else if (picked.data) {
      const { name, bytes } = picked.data;
      await open({ name, read: async () => bytes }, false);
    }
  }, [editorRef, busyRef, dirtyRef, fileInput, open, setStatus]);

  const onChosen = useCallback(
    (event: ChangeEvent<HTMLInputElement>) => {
      const file = event.target.files?.[0] ?? null;
      // Cleared, so that the same file can be chosen again.
      event.target.value = "";
      if (file) void open({ name: file.name, read: async () => new Uint8Array(await file.arrayBuffer()) }, false);
    },
    [open],
  );

  const saveCopy = useCallback(async () => {
    const editor = editorRef.current;
    const name = fileNameRef.current;
    if (!editor || name === "" || busyRef.current) return;
    setBusy(true);
    setStatus(HWP_TEXT.preparingCopy);
    try {
      const kind = exportKind(name);
      const exported = kind === "hwpx" ? await editor.exportHwpx() : await editor.exportHwp();
      if (exported.error !== null) throw new Error(exported.error);
      const suggested = suggestedCopyName(name);
      if (!isInShell()) {
        download(exported.data, suggested);
        setStatus(HWP_TEXT.downloaded);
        return;
      }
      const files = await import("@/lib/bulletin/hwp-files");
      const saved = await files.saveVerifiedCopy(suggested, kind, exported.data);
      if (saved.error !== null) throw new Error(saved.error);
      if (saved.data === null) {
        setStatus(HWP_TEXT.saveCancelled);
        return;
      }
      await editor.notifySaved();
      setDirty(false);
      const kept = saved.data.cacheName === null ? null : await files.storeCachedBulletin(saved.data.cacheName, exported.data);
      setStatus(HWP_TEXT.saved + saved.data.path + (kept?.error === null ? "" : HWP_TEXT.notKept));
    } catch (err) {
      setStatus(HWP_TEXT.saveFailed + message(err));
    } finally {
      setBusy(false);
    }
  }, [editorRef, fileNameRef, busyRef, setBusy, setDirty, setStatus]);

  return { open, restore, chooseAnother, onChosen, saveCopy };
}
