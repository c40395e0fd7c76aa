// The native document commands as the pages call them. Each rejects with
// the command's error text as a plain string.
import { invoke } from "./transport";

/** One category folder below the documents root. */
export interface DocumentFolder {
  name: string;
  file_count: number;
  path: string;
}

/** What save_document answers for a stored file. */
export interface SavedDocument {
  local_path: string;
  file_size: number;
  file_type: string;
  /** The command's own content hash, not the integrity hash. */
  file_hash: string;
  saved_filename: string;
}

/** Creates the documents root and the six default folders; answers the root's path. */
export function ensureDocumentFolders(): Promise<string> {
  return invoke<string>("ensure_document_folders");
}

export function scanDocumentFolders(): Promise<DocumentFolder[]> {
  return invoke<DocumentFolder[]>("scan_document_folders");
}

/** Creates one category folder; answers its path. */
export function createCategoryFolder(category: string): Promise<string> {
  return invoke<string>("create_category_folder", { category });
}

/** Opens a category folder (created when missing) in the system's file manager. */
export async function openDocumentFolder(category: string): Promise<void> {
  await invoke("open_document_folder", { category });
}

/** Stores a file (base64 text, bare or as a data URL) in a category folder under a free name. */
export function saveDocument(base64Data: string, category: string, filename: string): Promise<SavedDocument> {
  return invoke<SavedDocument>("save_document", { base64Data, category, filename });
}

/** Stores a staged upload (lib/shell/upload.ts) in a category folder under a free name. */
export function saveStagedDocument(uploadId: string, category: string, filename: string): Promise<SavedDocument> {
  return invoke<SavedDocument>("save_document", { stagedUpload: uploadId, category, filename });
}

/** What save_document answers for a file picked in the native open dialog: the SavedDocument and, beside it, the file's SHA-256. */
export interface SavedPickedDocument {
  document: SavedDocument;
  sha256: string;
}

/**
 * Copies a file the user picked in the native open dialog (or dropped onto
 * the window, lib/shell/drop.ts) into a category folder under a free name;
 * its bytes never pass through the page. Any other path is refused by the
 * native side.
 */
export function savePickedDocument(sourcePath: string, category: string, filename: string): Promise<SavedPickedDocument> {
  return invoke<SavedPickedDocument>("save_document", { sourcePath, category, filename });
}

/**
 * Moves a stored file into a category folder under its own name, numbered
 * on a clash ("name (n).ext"); a file already in that folder stays. The
 * answer's local_path is the file's path afterwards.
 */
export function moveStoredDocument(storedPath: string, category: string): Promise<SavedDocument> {
  return invoke<SavedDocument>("save_document", { storedPath, category });
}

/** Deletes one stored file below the documents root; a missing file is success. */
export async function deleteDocumentFile(filePath: string): Promise<void> {
  await invoke("delete_document_file", { filePath });
}
