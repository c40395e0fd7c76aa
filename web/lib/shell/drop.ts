// Files dropped onto the app's window. The window records the local path of
// every regular file the user drops onto it (a drop is the same intent as a
// pick in the native open dialog), so that the native side can copy it
// (save_document's sourcePath form) instead of the page reading it and
// sending its bytes.
//   dropped_files → [{path, name, size}]: the files of the latest drop,
//     answered once. WebKitGTK gives the page of a drop from the desktop no
//     File objects (only a drop event whose types name "text/uri-list"), so
//     this is how the page learns what was dropped.
//   dropped_file_path {name, size, modified} → {match: "one", path} |
//     {match: "none" | "several", path: null}: for a page that does get a
//     File, the recorded file it stands for (same name and size, time within
//     a second; several fitting files are refused).
import { invoke, isInShell } from "./transport";

/** What the page knows of a dropped file (a browser File fits). */
export interface DroppedFileFacts {
  readonly name: string;
  readonly size: number;
  readonly lastModified?: number;
}

/**
 * The native side's answer: exactly one recorded drop fits ("one", with its
 * path), none does, several do (it cannot say which), or it could not be
 * asked ("unknown": outside the app, no time known, or the call failed).
 */
export type DroppedLookup =
  | { match: "one"; path: string }
  | { match: "none" }
  | { match: "several" }
  | { match: "unknown"; error?: string };

export async function findDroppedFile(file: DroppedFileFacts): Promise<DroppedLookup> {
  if (!isInShell() || typeof file.lastModified !== "number" || !Number.isFinite(file.lastModified)) {
    return { match: "unknown" };
  }
  try {
    const answer = await invoke<{ match?: unknown; path?: unknown }>("dropped_file_path", {
      name: file.name,
      size: file.size,
      modified: Math.max(0, Math.floor(file.lastModified)),
    });
    if (answer?.match === "one" && typeof answer.path === "string" && answer.path !== "") {
      return { match: "one", path: answer.path };
    }
    if (answer?.match === "none" || answer?.match === "several") return { match: answer.match };
    return { match: "unknown" };
  } catch (err) {
    return { match: "unknown", error: typeof err === "string" ? err : String(err) };
  }
}

/** One file of the latest drop onto the window, as the native side found it. */
export interface DroppedFile {
  path: string;
  name: string;
  size: number;
}

/** The files of the latest drop onto the window (answered once); [] when there are none. */
export async function takeDroppedFiles(): Promise<{ data: DroppedFile[]; error: string | null }> {
  if (!isInShell()) return { data: [], error: null };
  try {
    const answer = await invoke<unknown>("dropped_files");
    const list = Array.isArray(answer) ? answer : [];
    const files = list.filter(
      (f): f is DroppedFile =>
        typeof f?.path === "string" && f.path !== "" && typeof f?.name === "string" && typeof f?.size === "number",
    );
    return { data: files, error: null };
  } catch (err) {
    return { data: [], error: typeof err === "string" ? err : String(err) };
  }
}
