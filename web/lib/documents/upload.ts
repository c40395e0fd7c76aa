// Registering uploaded files: each file is stored by save_document and then
// recorded as a document row with its retention and integrity hash. A file
// over the limit is refused from its size before any byte moves; a small
// one travels whole as base64, a larger one in pieces through the upload
// route (transfer.ts), so the page stays responsive and can show progress.
// A file picked in the native open dialog never passes through the page:
// the native side copies it from its path and answers its SHA-256 too. So
// does a file dropped onto the window when the native side recorded that
// drop (lib/shell/drop.ts; the way is chosen by fileTransfer); a File it
// knows nothing of (say one dragged from a browser) is sent by the page.
import { bytesToBase64 } from "../shell/base64";
import { pickFiles } from "../shell/dialog";
import { findDroppedFile, takeDroppedFiles, type DroppedFileFacts, type DroppedLookup } from "../shell/drop";
import { isInShell } from "../shell/desktop";
import { sendUploadPiece, uploadRouteAvailable } from "../shell/upload";
import type { DbResult } from "../data/types";
import { errorText } from "../data/values";
import { retentionFor } from "./categories";
import {
  deleteDocumentFile,
  saveDocument,
  savePickedDocument,
  saveStagedDocument,
  type SavedDocument,
} from "../shell/documents";
import { sha256Hex } from "./files";
import { expirationDate } from "./retention";
import { extensionOf, titleFromFileName, type DocumentStore } from "./rows";
import { dropContents, fileTransfer, oversizeMessage, stageUpload, type PieceSender, type Progress } from "./transfer";

/** A chosen file (a browser File fits). */
export interface UploadSource {
  readonly name: string;
  readonly type: string;
  readonly size: number;
  /** Modification time in milliseconds since the epoch (a File's). */
  readonly lastModified?: number;
  arrayBuffer(): Promise<ArrayBuffer>;
  slice(start?: number, end?: number): Blob;
}

/**
 * A file picked in the native open dialog or dropped from the desktop:
 * known by its path; the size of a picked one is learnt when it is saved.
 */
export interface PickedSource {
  readonly kind: "picked";
  readonly name: string;
  readonly path: string;
  readonly size: number | null;
}

/** Anything the upload dialog lists. */
export type UploadItem = UploadSource | PickedSource;

export function isPicked(file: UploadItem): file is PickedSource {
  return (file as Partial<PickedSource>).kind === "picked";
}

/** The file's name from an absolute path. */
export function pickedSource(path: string): PickedSource {
  const name = path.slice(path.lastIndexOf("/") + 1) || path;
  return { kind: "picked", name, path, size: null };
}

/** The upload items of a drop onto the page, or the failure text to show. */
export async function droppedItems(
  files: readonly File[],
  types: readonly string[],
): Promise<{ data: UploadItem[]; error: string | null }> {
  const contents = dropContents(files.length, types);
  if (contents === "files") return { data: [...files], error: null };
  if (contents === "none") return { data: [], error: null };
  const dropped = await takeDroppedFiles();
  if (dropped.error !== null) return { data: [], error: dropped.error };
  if (dropped.data.length === 0) return { data: [], error: DROP_NOT_FOUND };
  return { data: dropped.data.map((f) => ({ ...pickedSource(f.path), name: f.name, size: f.size })), error: null };
}

export const DROP_NOT_FOUND = "끌어다 놓은 파일을 찾지 못했습니다. '클릭하여 파일 선택'으로 골라 주세요.";

/** True when files can be picked in the native open dialog (inside the app). */
export function nativePickAvailable(): boolean {
  return isInShell();
}

/** Lets the user pick files in the native open dialog; [] when cancelled. */
export async function pickUploadFiles(): Promise<{ data: PickedSource[]; error: string | null }> {
  try {
    const paths = await pickFiles({ title: "등록할 파일 선택" });
    return { data: paths.map(pickedSource), error: null };
  } catch (err) {
    return { data: [], error: errorText(err) || UNKNOWN_UPLOAD_ERROR };
  }
}

/**
 * How files reach the native side: the app's upload route for pieces (or
 * none: one base64 call per file), and the question whether a File is one
 * the user dropped onto the window (absent: never asked).
 */
export interface UploadRoute {
  available: boolean;
  send: PieceSender;
  findDropped?: (file: DroppedFileFacts) => Promise<DroppedLookup>;
}

export const APP_UPLOAD_ROUTE: UploadRoute = {
  get available() {
    return uploadRouteAvailable();
  },
  send: sendUploadPiece,
  findDropped: findDroppedFile,
};

/** What the user chose in the dialog for every file of one submit. */
export interface UploadChoices {
  category: string;
  documentType: string;
  /** "YYYY-MM-DD", or "" when the field was cleared. */
  documentDate: string;
  uploaderName: string;
}

export const DEFAULT_UPLOADER = "관리자(시스템)";
export const UNKNOWN_UPLOAD_ERROR = "업로드 중 알 수 없는 오류가 발생했습니다.";

/** The document row of one stored file. */
export function uploadRow(
  fileName: string,
  saved: Pick<SavedDocument, "local_path" | "file_size" | "file_type">,
  fileHash: string,
  choices: UploadChoices,
): Record<string, unknown> {
  const retention = retentionFor(choices.category, choices.documentType);
  const row: Record<string, unknown> = {
    title: titleFromFileName(fileName),
    category: choices.category,
    local_path: saved.local_path || fileName,
    file_size: saved.file_size,
    file_type: saved.file_type || extensionOf(fileName),
    document_type: choices.documentType,
    document_date: choices.documentDate,
    retention_period: retention.retention,
    file_hash: fileHash,
    uploader_name: choices.uploaderName,
  };
  const expires = retention.years ? expirationDate(choices.documentDate, retention.years) : null;
  if (expires) row.expiration_date = expires;
  return row;
}

/** The data URL of the bytes: "data:" + media type + ";base64," + content. */
export function dataUrl(bytes: Uint8Array, mediaType: string): string {
  return `data:${mediaType || "application/octet-stream"};base64,${bytesToBase64(bytes)}`;
}

/**
 * The failure text of a file whose row could not be written after it was
 * stored. The stored file is removed again so that no file lies in the
 * store without a row; the user learns both.
 */
export function rowFailureText(rowError: string, savedName: string, removeError: string | null, localPath: string): string {
  if (removeError === null) {
    return `${rowError}\n문서 기록을 남기지 못해 저장했던 파일 '${savedName}'을(를) 다시 지웠습니다.`;
  }
  return `${rowError}\n문서 기록을 남기지 못했고, 저장했던 파일도 지우지 못했습니다. 파일 위치: ${localPath} (${removeError})`;
}

/** The bytes of a file, read whole; null when it cannot be read. */
async function readWhole(file: UploadSource): Promise<Uint8Array | null> {
  try {
    return new Uint8Array(await file.arrayBuffer());
  } catch {
    return null;
  }
}

/** A file stored by save_document, with its SHA-256. */
export interface StoredFile {
  saved: SavedDocument;
  sha256: string;
}

type StoreAnswer = { data: StoredFile; error: null } | { data: null; error: string };

function storeFailure(err: unknown): StoreAnswer {
  return { data: null, error: errorText(err) || UNKNOWN_UPLOAD_ERROR };
}

/**
 * Stores one file without recording it: answers what save_document
 * answered and the file's SHA-256, or the failure text. `onSent` gets the
 * bytes sent so far.
 */
export async function storeFile(
  file: UploadItem,
  category: string,
  route: UploadRoute,
  onSent: (bytes: number) => void = () => {},
): Promise<StoreAnswer> {
  if (isPicked(file)) return storeFromPath(file.path, file.name, category, onSent);
  const lookup = oversizeMessage(file.size) === null && route.findDropped ? await route.findDropped(file) : null;
  const transfer = fileTransfer(file.size, lookup, route.available);
  if (transfer.kind === "refuse") return { data: null, error: transfer.message };
  if (transfer.kind === "native") return storeFromPath(transfer.path, file.name, category, onSent);
  try {
    if (transfer.kind === "staged") {
      const staged = await stageUpload(file, route.send, onSent);
      if (staged.error !== null) return storeFailure(staged.error);
      return { data: { saved: await saveStagedDocument(staged.data.id, category, file.name), sha256: staged.data.sha256 }, error: null };
    }
    const bytes = await readWhole(file);
    if (bytes === null) return { data: null, error: UNKNOWN_UPLOAD_ERROR };
    const saved = await saveDocument(dataUrl(bytes, file.type), category, file.name);
    onSent(file.size);
    return { data: { saved, sha256: await sha256Hex(bytes) }, error: null };
  } catch (err) {
    return storeFailure(err);
  }
}

/** A picked or dropped file: copied natively from its path, which also answers its SHA-256. */
async function storeFromPath(
  path: string,
  name: string,
  category: string,
  onSent: (bytes: number) => void,
): Promise<StoreAnswer> {
  try {
    const { document: saved, sha256 } = await savePickedDocument(path, category, name);
    if (!saved || typeof sha256 !== "string" || sha256 === "") return { data: null, error: UNKNOWN_UPLOAD_ERROR };
    onSent(saved.file_size);
    return { data: { saved, sha256 }, error: null };
  } catch (err) {
    return storeFailure(err);
  }
}

/** Stores and records one file; a failure answers its text. */
export async function uploadOne(
  db: DocumentStore,
  file: UploadItem,
  choices: UploadChoices,
  route: UploadRoute = APP_UPLOAD_ROUTE,
  onSent?: (bytes: number) => void,
): Promise<DbResult<null>> {
  const stored = await storeFile(file, choices.category, route, onSent);
  if (stored.error !== null) return { data: null, error: stored.error };
  const { saved, sha256 } = stored.data;
  let rowError: string | null;
  try {
    const res = await db.createLocalDocument(uploadRow(file.name, saved, sha256, choices));
    rowError = res.error;
  } catch (err) {
    rowError = errorText(err) || UNKNOWN_UPLOAD_ERROR;
  }
  if (rowError === null) return { data: null, error: null };
  let removeError: string | null = null;
  try {
    await deleteDocumentFile(saved.local_path);
  } catch (err) {
    removeError = errorText(err);
  }
  return { data: null, error: rowFailureText(rowError, saved.saved_filename || file.name, removeError, saved.local_path) };
}

/** Bytes sent of all files' bytes, from the bytes sent of each. */
export function uploadProgress(sizes: readonly number[], sent: readonly number[]): Progress {
  let done = 0;
  let total = 0;
  sizes.forEach((size, i) => {
    total += size;
    done += Math.min(size, sent[i] ?? 0);
  });
  return { done, total };
}

/**
 * Stores and records every file side by side. Waits for all of them; the
 * error is the distinct failure texts in list order, one a line (null when
 * every file succeeded). A failure of one file does not stop the others.
 * `onProgress` gets the bytes sent of all files' bytes whenever a piece is
 * done.
 */
export async function uploadDocuments(
  db: DocumentStore,
  files: readonly UploadItem[],
  choices: UploadChoices,
  onProgress?: (progress: Progress) => void,
  route: UploadRoute = APP_UPLOAD_ROUTE,
): Promise<DbResult<null>> {
  // A picked file's size may be unknown until it is saved; it counts as nothing.
  const sizes = files.map((f) => (f.size !== null && oversizeMessage(f.size) === null ? f.size : 0));
  const sent = files.map(() => 0);
  const results = await Promise.all(
    files.map((file, i) =>
      uploadOne(db, file, choices, route, (bytes) => {
        sent[i] = bytes;
        onProgress?.(uploadProgress(sizes, sent));
      }),
    ),
  );
  const failures = Array.from(new Set(results.flatMap((r) => (r.error === null ? [] : [r.error]))));
  return { data: null, error: failures.length > 0 ? failures.join("\n") : null };
}
