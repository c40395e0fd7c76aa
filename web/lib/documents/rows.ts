// Document rows (`local_documents`): how file documents and HTML documents
// are told apart, and the fields the upload and the editor write.
import type { LocalDb } from "../data/local-db";
import {
  createLocalDocument,
  deleteLocalDocument,
  getLocalDocuments,
  updateLocalDocument,
} from "./data";
import type { LocalDocumentRow, RowInput } from "../data/rows";
import type { DbResult } from "../data/types";
import { newId } from "../data/values";
import { todayIso } from "../dates";
import { ALL_FOLDER } from "./categories";
import { splitFileName } from "./files";

/** One row of `local_documents`. */
export interface LocalDocument {
  id: string;
  tenant_id: string;
  title: string;
  category: string;
  local_path: string;
  file_type: string;
  file_size: number;
  document_type?: string | null;
  document_date?: string | null;
  retention_period?: string | null;
  expiration_date?: string | null;
  file_hash?: string | null;
  uploader_name?: string | null;
  content?: string | null;
  created_at?: string;
}

/** The data-service operations the document pages use. */
export interface DocumentStore {
  getLocalDocuments(): Promise<DbResult<LocalDocumentRow[]>>;
  createLocalDocument(fields: RowInput<LocalDocumentRow>): Promise<DbResult<LocalDocumentRow | null>>;
  updateLocalDocument(id: string, patch: RowInput<LocalDocumentRow>): Promise<DbResult<LocalDocumentRow | null>>;
  deleteLocalDocument(id: string): Promise<DbResult<null>>;
}

/** The document pages' port on the local data service. */
export function documentStore(db: LocalDb): DocumentStore {
  return {
    getLocalDocuments: () => getLocalDocuments(db),
    createLocalDocument: (fields) => createLocalDocument(db, fields),
    updateLocalDocument: (id, patch) => updateLocalDocument(db, id, patch),
    deleteLocalDocument: (id) => deleteLocalDocument(db, id),
  };
}

/** A row as the data service answers it, in the pages' own shape. */
export function asLocalDocument(row: LocalDocumentRow): LocalDocument {
  return row as LocalDocument;
}

/** An HTML document: its content is not empty, and its `local_path` is only a label. */
export function isHtmlDocument(doc: Pick<LocalDocument, "content">): boolean {
  return typeof doc.content === "string" && doc.content !== "";
}

/** A file name without its extension; a name without one whole. */
export function titleFromFileName(name: string): string {
  return splitFileName(name).base;
}

/** A file name's extension without its dot, or "". */
export function extensionOf(name: string): string {
  return splitFileName(name).ext.slice(1);
}

/** UTF-8 length of a text in bytes. */
export function utf8Length(text: string): number {
  return new TextEncoder().encode(text).length;
}

export const NEW_DOCUMENT_TITLE = "새 문서";
export const NEW_DOCUMENT_CONTENT = "<p><br></p>";
/** Category of a new document started while every document is listed. */
export const NEW_DOCUMENT_DEFAULT_CATEGORY = "회의록";

/** An unsaved new HTML document (in memory only) for the selected folder. */
export function newDraftDocument(selectedFolder: string, now: Date = new Date()): LocalDocument {
  return {
    id: "",
    tenant_id: "local",
    title: NEW_DOCUMENT_TITLE,
    category: selectedFolder === ALL_FOLDER ? NEW_DOCUMENT_DEFAULT_CATEGORY : selectedFolder,
    local_path: `draft/${newId()}`,
    file_type: "text/html",
    file_size: 0,
    content: NEW_DOCUMENT_CONTENT,
    document_date: todayIso(now),
  };
}
