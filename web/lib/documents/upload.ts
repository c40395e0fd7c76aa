// Registering uploaded files: each file is stored by save_document and then
// recorded as a document row with its retention and integrity hash.
import { bytesToBase64 } from "../shell/base64";
import { errorText } from "../data/values";
import { retentionFor } from "./categories";
import { deleteDocumentFile, saveDocument, type SavedDocument } from "./commands";
import { sha256Hex } from "./files";
import { expirationDate } from "./retention";
import { extensionOf, titleFromFileName, type DocumentStore } from "./rows";

/** A chosen file (a browser File fits). */
export interface UploadSource {
  readonly name: string;
  readonly type: string;
  arrayBuffer(): Promise<ArrayBuffer>;
}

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

/** Stores and records one file; answers null on success or the failure text. */
export async function uploadOne(db: DocumentStore, file: UploadSource, choices: UploadChoices): Promise<string | null> {
  let bytes: Uint8Array;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch {
    return UNKNOWN_UPLOAD_ERROR;
  }
  let saved: SavedDocument;
  try {
    saved = await saveDocument(dataUrl(bytes, file.type), choices.category, file.name);
  } catch (err) {
    return errorText(err) || UNKNOWN_UPLOAD_ERROR;
  }
  let rowError: string | null;
  try {
    const hash = await sha256Hex(bytes);
    const res = await db.createLocalDocument(uploadRow(file.name, saved, hash, choices));
    rowError = res.error;
  } catch (err) {
    rowError = errorText(err) || UNKNOWN_UPLOAD_ERROR;
  }
  if (rowError === null) return null;
  let removeError: string | null = null;
  try {
    await deleteDocumentFile(saved.local_path);
  } catch (err) {
    removeError = errorText(err);
  }
  return rowFailureText(rowError, saved.saved_filename || file.name, removeError, saved.local_path);
}

/**
 * Stores and records every file side by side. Waits for all of them and
 * answers the distinct failure texts in list order (empty when every file
 * succeeded). A failure of one file does not stop the others.
 */
export async function uploadDocuments(
  db: DocumentStore,
  files: readonly UploadSource[],
  choices: UploadChoices,
): Promise<string[]> {
  const results = await Promise.all(files.map((file) => uploadOne(db, file, choices)));
  return Array.from(new Set(results.filter((r): r is string => r !== null)));
}
