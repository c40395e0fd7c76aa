// Stored files of the document store, seen from the page: the documents
// root, the integrity check and moving a file into another category
// folder. Every file operation goes through the shell's file-system plugin,
// whose scope admits the documents root and everything below it.
import { sha256Hex as digestHex } from "../data/values";
import * as fs from "../shell/fs";
import * as path from "../shell/path";
import { INVALID_FOLDER_NAME_MESSAGE, isValidFolderName } from "./categories";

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

/** The n-th clash name of a file: base + " (n)" + extension. */
export function numberedName(name: string, n: number): string {
  const { base, ext } = splitFileName(name);
  return `${base} (${n})${ext}`;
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
 * be reached.
 */
export async function checkIntegrity(filePath: string, storedHash: string | null | undefined): Promise<IntegrityResult> {
  if (!(await fs.exists(filePath))) return { result: "missing" };
  const current = await sha256Hex(await fs.readFile(filePath));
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
 * and answers its new full path. On a name clash the new name is numbered:
 * 보고서.pdf, 보고서 (1).pdf, 보고서 (2).pdf, … A file that already lies in
 * that folder stays where it is.
 */
export async function moveToCategory(filePath: string, category: string): Promise<string> {
  if (!isValidFolderName(category)) throw INVALID_FOLDER_NAME_MESSAGE;
  const target = await path.join(await documentsRootPath(), category.trim());
  if (!(await fs.exists(target))) await fs.mkdir(target, { recursive: true });

  const name = fileNameOf(filePath);
  let candidate = await path.join(target, name);
  // Renaming a file onto its own folder would only number it.
  if (candidate === filePath) return filePath;
  for (let n = 1; await fs.exists(candidate); n++) {
    candidate = await path.join(target, numberedName(name, n));
  }
  await renamePath(filePath, candidate);
  return candidate;
}
