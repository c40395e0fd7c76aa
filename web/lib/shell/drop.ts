// Files dropped onto the app's window. The window records the local path of
// every regular file the user drops onto it (a drop is the same intent as a
// pick in the native open dialog); the page, which knows a dropped File only
// by its name, size and modification time, asks here for that path so the
// native side can copy the file (save_document's sourcePath form) instead of
// the page reading it and sending its bytes.
//   dropped_file_path {name, size, modified} → {match: "one", path} |
//     {match: "none" | "several", path: null}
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
