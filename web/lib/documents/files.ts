// Stored files of the document store, seen from the page: the integrity
// check and moving a file into another category folder. Path joins, name
// rules and "name (n).ext" numbering are the native side's (save_document);
// the page only reads paths it was given. Files are read through the
// file-system plugin, whose scope admits the documents root and everything
// below it.
import type { DbResult } from "../data/types";
import { errorText, sha256Hex as digestHex } from "../data/values";
import * as fs from "../shell/fs";
import * as path from "../shell/path";
import { INVALID_FOLDER_NAME_MESSAGE, isValidFolderName } from "./categories";
import { moveStoredDocument } from "../shell/documents";
import { sha256OfStoredFile } from "./transfer";

/** Name of the documents root below the home folder. */
export const DOCUMENTS_ROOT_NAME = "라수";

/** The documents root as the page builds it: the home folder joined with "라수". */
export async function documentsRootPath(): Promise<string> {
  return path.join(await path.homeDir(), DOCUMENTS_ROOT_NAME);
}

// Stored paths use "/"; rows restored from a Windows machine may use "\".
const SEPARATOR = /[\\/]/;

/** The last component of a path. */
export function fileNameOf(filePath: string): string {
  const parts = filePath.split(SEPARATOR);
  return parts[parts.length - 1];
}

/** The name of the folder that holds the file (the last component of its directory). */
export function parentFolderName(filePath: string): string {
  const parts = filePath.split(SEPARATOR);
  return parts.length >= 2 ? parts[parts.length - 2] : "";
}

/**
 * A file name split at its last "." into base and extension (with its
 * dot). A name without a dot, or whose only dot is its first character,
 * has no extension.
 */
export function splitFileName(name: string): { base: string; ext: string } {
  const dot = name.lastIndexOf(".");
  if (dot <= 0) return { base: name, ext: "" };
  return { base: name.slice(0, dot), ext: name.slice(dot) };
}

// --- Integrity ----------------------------------------------------------------

/** SHA-256 of the bytes as 64 lower-case hex digits. */
export function sha256Hex(bytes: Uint8Array): Promise<string> {
  return digestHex(bytes);
}

/** True for a recorded hash the check can compare: exactly 64 of 0-9 and a-f. */
export function isIntegrityHash(value: unknown): value is string {
  return typeof value === "string" && /^[0-9a-f]{64}$/.test(value);
}

export type IntegrityResult =
  | { result: "missing" }
  | { result: "match" }
  | { result: "mismatch" }
  | { result: "legacy"; current: string };

/**
 * Compares the file at `filePath` with its recorded hash. A hash of
 * another form (rows of earlier versions) answers "legacy" with the
 * file's current hash. Fails with the plugin's text when the path cannot
 * be reached. The file is read and hashed in pieces (`onHashed` gets the
 * bytes done), so a large file does not hold the page.
 */
export async function checkIntegrity(
  filePath: string,
  storedHash: string | null | undefined,
  onHashed?: (bytes: number) => void,
): Promise<IntegrityResult> {
  if (!(await fs.exists(filePath))) return { result: "missing" };
  const current = await sha256OfStoredFile(filePath, onHashed);
  if (isIntegrityHash(storedHash)) return { result: storedHash === current ? "match" : "mismatch" };
  return { result: "legacy", current };
}

// --- Moving -------------------------------------------------------------------

/** One rename through the file-system plugin (also used to undo a move). */
export function renamePath(from: string, to: string): Promise<void> {
  return fs.rename(from, to);
}

/**
 * Moves a stored file into the category's folder below the documents root
 * and answers its new full path. The native side numbers a clashing name
 * (보고서.pdf, 보고서 (1).pdf, …) and leaves a file that already lies in
 * that folder where it is. A refusal answers its text; the file stays.
 */
export async function moveToCategory(filePath: string, category: string): Promise<DbResult<string | null>> {
  if (!isValidFolderName(category)) return { data: null, error: INVALID_FOLDER_NAME_MESSAGE };
  try {
    const moved = await moveStoredDocument(filePath, category.trim());
    return { data: moved.local_path, error: null };
  } catch (err) {
    return { data: null, error: errorText(err) };
  }
}
