// The HWP mode's file operations inside the desktop shell: the last-file
// cache in the app's configuration folder, choosing a bulletin in the
// native open dialog, and saving a copy through the native save dialog with
// the copy read back and compared byte for byte. Every operation answers
// {data, error}; error is the shell's text, shown after the host's own
// words ("파일을 열지 못했습니다: …").
//
// The file chosen in the page's own file chooser arrives as a File and
// needs none of this; outside the shell nothing is cached and a copy is
// downloaded (the host decides).
import * as dialog from "@/lib/shell/dialog";
import * as fs from "@/lib/shell/fs";
import * as path from "@/lib/shell/path";

import {
  HWP_CACHE_FOLDER,
  HWP_FILE_FILTER,
  HWP_TEXT,
  cacheName,
  cacheNameForSaved,
  restoreCandidate,
  sameBytes,
  staleCacheEntries,
  type HwpKind,
} from "./hwp-host";

export type FileAnswer<T> = { data: T; error: null } | { data: null; error: string };

export interface HwpFile {
  name: string;
  bytes: Uint8Array;
}

function errorText(err: unknown): string {
  if (typeof err === "string") return err;
  return err instanceof Error ? err.message : String(err);
}

async function answer<T>(run: () => Promise<T>): Promise<FileAnswer<T>> {
  try {
    return { data: await run(), error: null };
  } catch (err) {
    return { data: null, error: errorText(err) };
  }
}

async function cacheFolder(): Promise<string> {
  return path.join(await path.appConfigDir(), HWP_CACHE_FOLDER);
}

/** The bulletin kept from last time, or null when there is none. */
export function readCachedBulletin(): Promise<FileAnswer<HwpFile | null>> {
  return answer(async () => {
    const folder = await cacheFolder();
    if (!(await fs.exists(folder))) return null;
    const name = restoreCandidate(await fs.readDir(folder));
    if (name === null) return null;
    return { name, bytes: await fs.readFile(await path.join(folder, name)) };
  });
}

/**
 * Keeps `bytes` as the cached bulletin under `name`: written whole, then
 * every other regular file of the folder removed. A name the cache may not
 * hold (not bare, not .hwp/.hwpx) fails before anything is written.
 */
export function storeCachedBulletin(name: string, bytes: Uint8Array): Promise<FileAnswer<true>> {
  return answer(async () => {
    const kept = cacheName(name);
    if (kept === null) throw new Error(HWP_TEXT.notHwp);
    const folder = await cacheFolder();
    await fs.mkdir(folder, { recursive: true });
    await fs.writeFile(await path.join(folder, kept), bytes);
    for (const stale of staleCacheEntries(await fs.readDir(folder), kept)) {
      await fs.remove(await path.join(folder, stale));
    }
    return true as const;
  });
}

/** A bulletin chosen in the native open dialog, or null when cancelled. */
export function pickBulletinFile(): Promise<FileAnswer<HwpFile | null>> {
  return answer(async () => {
    const picked = await dialog.open({ filters: [{ ...HWP_FILE_FILTER, extensions: [...HWP_FILE_FILTER.extensions] }] });
    const chosen = Array.isArray(picked) ? picked[0] : picked;
    if (typeof chosen !== "string" || chosen === "") return null;
    return { name: await path.basename(chosen), bytes: await fs.readFile(chosen) };
  });
}

export interface SavedCopy {
  path: string;
  /** The name the copy is cached under, or null when it cannot be. */
  cacheName: string | null;
}

/**
 * Asks where to save the copy (offering `suggested`), writes the bytes
 * whole, reads the file back and compares every byte. Null when the user
 * cancels. A copy that does not read back the same is removed, so that no
 * damaged file is left under a bulletin's name, and the save fails.
 */
export function saveVerifiedCopy(suggested: string, kind: HwpKind, bytes: Uint8Array): Promise<FileAnswer<SavedCopy | null>> {
  return answer(async () => {
    const target = await dialog.save({ defaultPath: suggested, filters: [{ name: HWP_FILE_FILTER.name, extensions: [kind] }] });
    if (typeof target !== "string" || target === "") return null;
    await fs.writeFile(target, bytes);
    let readBack: Uint8Array | null = null;
    try {
      readBack = await fs.readFile(target);
    } catch {
      readBack = null;
    }
    if (readBack === null || !sameBytes(readBack, bytes)) {
      await fs.remove(target).catch(() => {});
      throw new Error(HWP_TEXT.verifyFailed);
    }
    return { path: target, cacheName: cacheNameForSaved(await path.basename(target), kind) };
  });
}
