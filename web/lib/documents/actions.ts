// The records page's actions on document rows and stored files. The page
// calls these and shows their notices; the steps and texts live here.
import type { DbResult } from "../data/types";
import { errorText, newId } from "../data/values";
import { ALL_FOLDER, FOLDER_NAME_RULE_NOTICE, isValidFolderName } from "./categories";
import { createCategoryFolder, ensureDocumentFolders, openDocumentFolder, scanDocumentFolders } from "../shell/documents";
import { checkIntegrity, moveToCategory, parentFolderName, renamePath, type IntegrityResult } from "./files";
import { asLocalDocument, isHtmlDocument, utf8Length, type DocumentStore, type LocalDocument } from "./rows";

export const NOTICES = {
  folderPrompt: "새로운 분류(폴더) 이름을 입력하세요:",
  folderCreated: (name: string) => `"${name}" 폴더가 생성되었습니다.`,
  folderFailed: (error: string) => `폴더 생성 실패: ${error}`,
  folderReserved: `"${ALL_FOLDER}"은(는) 모든 문서를 보여 주는 목록이라 폴더 이름으로 쓸 수 없습니다.`,
  openFolderFailed: "파일을 여는 중 오류가 발생했습니다.",
  badDocumentFolder: "문서 폴더 경로를 확인해 주세요.",
  noHash: "이 문서에는 무결성 검증을 위한 해시 정보가 저장되어 있지 않습니다.",
  legacyTitle: "무결성 기준 다시 기록",
  legacyQuestion: "이 문서는 예전 버전에서 다른 방식으로 기록돼 비교할 수 없습니다.\n지금 파일 내용을 앞으로의 비교 기준으로 기록할까요?",
  legacyRecorded: "지금 파일을 기준으로 기록했습니다. 다음 검증부터 이 내용과 비교합니다.",
  integrityFailed: (error: string) => `무결성 검증 중 오류가 발생했습니다: ${error}`,
  moveFailed: (error: string) => `파일 이동 중 오류가 발생했습니다: ${error}`,
  moveStranded: (target: string, newPath: string) =>
    `파일은 '${target}' 폴더로 옮겨졌지만 기록을 바꾸지 못했습니다. 파일 위치: ${newPath}`,
  deleteQuestion: (title: string) => `'${title}' 문서 등록을 삭제하시겠습니까?`,
  deleteFailed: "문서 삭제 중 오류가 발생했습니다.",
  discardQuestion: "저장하지 않은 변경사항이 있습니다. 변경사항을 버릴까요?",
  titleRequired: "문서 제목을 입력해 주세요.",
  saveUnconfirmed: "저장 결과를 확인하지 못했습니다.",
  saved: "저장되었습니다.",
  saveFailed: (error: string | null) => `저장 실패: ${error || "알 수 없는 오류"}`,
} as const;

export const INTEGRITY_NOTICES: Readonly<Record<Exclude<IntegrityResult["result"], "legacy">, string>> = {
  match: "무결성 검증 완료: 등록할 때와 파일 내용이 같습니다.",
  mismatch: "무결성 검증 실패: 등록한 뒤 파일 내용이 바뀌었습니다. 다른 프로그램에서 수정했거나 훼손되었을 수 있습니다.",
  missing: "원본 파일을 찾을 수 없습니다. 파일을 옮기거나 지웠는지 확인해 주세요.",
};

// --- Loading ------------------------------------------------------------------

/** Makes sure the default folders exist and answers the names of the folders on disk; [] on failure. */
export async function scanFolderNames(): Promise<string[]> {
  try {
    await ensureDocumentFolders();
    const folders = await scanDocumentFolders();
    return Array.isArray(folders) ? folders.map((f) => f.name) : [];
  } catch (err) {
    console.error("폴더 초기화 실패:", err);
    return [];
  }
}

/** Every document, newest first. */
async function allDocuments(db: DocumentStore): Promise<DbResult<LocalDocument[]>> {
  const res = await db.getLocalDocuments();
  if (res.error) return { data: [], error: res.error };
  return { data: res.data.map(asLocalDocument), error: null };
}

/** The non-empty categories of the stored rows; [] (logged) on failure. */
export async function rowCategories(db: DocumentStore): Promise<string[]> {
  const docs = await allDocuments(db);
  if (docs.error) {
    console.error(docs.error);
    return [];
  }
  return Array.from(new Set(docs.data.map((d) => d.category).filter((c): c is string => typeof c === "string" && c !== "")));
}

/** The documents of one folder ("전체": all), newest created first. */
export async function documentsOf(db: DocumentStore, folder: string): Promise<DbResult<LocalDocument[]>> {
  const docs = await allDocuments(db);
  if (docs.error || folder === ALL_FOLDER) return docs;
  return { data: docs.data.filter((d) => d.category === folder), error: null };
}

// --- Folders ------------------------------------------------------------------

/**
 * Creates a category folder for the name the user typed. Answers the
 * notice to show and, on success, the name to add to the folder list;
 * null for a cancelled or blank answer.
 */
export async function createFolder(answer: string | null): Promise<{ notice: string; added: string | null } | null> {
  if (answer === null || answer.trim() === "") return null;
  const name = answer.trim();
  if (!isValidFolderName(name)) return { notice: FOLDER_NAME_RULE_NOTICE, added: null };
  if (name === ALL_FOLDER) return { notice: NOTICES.folderReserved, added: null };
  try {
    await createCategoryFolder(name);
    return { notice: NOTICES.folderCreated(name), added: name };
  } catch (err) {
    return { notice: NOTICES.folderFailed(errorText(err)), added: null };
  }
}

/** Opens the folder that holds a file document in the file manager. */
export async function openFolderOf(doc: Pick<LocalDocument, "local_path">): Promise<DbResult<null>> {
  const folder = parentFolderName(doc.local_path ?? "");
  if (!isValidFolderName(folder)) return { data: null, error: NOTICES.badDocumentFolder };
  try {
    await openDocumentFolder(folder);
    return { data: null, error: null };
  } catch (err) {
    return { data: null, error: errorText(err) };
  }
}

// --- Integrity ----------------------------------------------------------------

export type Ask = (message: string, title?: string) => Promise<boolean>;

/**
 * Checks a file document against its recorded hash. A row of an earlier
 * version (hash of another kind) may get the file's current hash recorded
 * after the user agrees. Answers the notice to show (null when there is
 * none) and whether the row was changed. `onHashed` gets the bytes hashed.
 */
export async function verifyDocument(
  db: DocumentStore,
  doc: Pick<LocalDocument, "id" | "local_path" | "file_hash">,
  ask: Ask,
  onHashed?: (bytes: number) => void,
): Promise<{ notice: string | null; recorded: boolean }> {
  if (!doc.file_hash) return { notice: NOTICES.noHash, recorded: false };
  try {
    const outcome = await checkIntegrity(doc.local_path, doc.file_hash, onHashed);
    if (outcome.result !== "legacy") return { notice: INTEGRITY_NOTICES[outcome.result], recorded: false };
    if (!(await ask(NOTICES.legacyQuestion, NOTICES.legacyTitle))) return { notice: null, recorded: false };
    const res = await db.updateLocalDocument(doc.id, { file_hash: outcome.current });
    if (res.error) return { notice: NOTICES.integrityFailed(res.error), recorded: false };
    return { notice: NOTICES.legacyRecorded, recorded: true };
  } catch (err) {
    return { notice: NOTICES.integrityFailed(errorText(err)), recorded: false };
  }
}

// --- Moving and deleting ------------------------------------------------------

/**
 * Moves a document into another category. A file document's file moves
 * first; when its row cannot be changed the file is put back. A failure
 * answers its text.
 */
export async function moveDocument(
  db: DocumentStore,
  doc: Pick<LocalDocument, "id" | "local_path" | "content">,
  target: string,
): Promise<DbResult<null>> {
  if (isHtmlDocument(doc)) {
    const res = await db.updateLocalDocument(doc.id, { category: target });
    return { data: null, error: res.error };
  }
  const oldPath = doc.local_path;
  const moved = await moveToCategory(oldPath, target);
  if (moved.error !== null || moved.data === null) return { data: null, error: moved.error };
  const newPath = moved.data;
  const res = await db.updateLocalDocument(doc.id, { category: target, local_path: newPath });
  if (!res.error || newPath === oldPath) return { data: null, error: res.error };
  try {
    await renamePath(newPath, oldPath);
  } catch {
    return { data: null, error: NOTICES.moveStranded(target, newPath) };
  }
  return { data: null, error: res.error };
}

/** Removes a document's row (the stored file stays). */
export async function deleteDocument(db: DocumentStore, doc: Pick<LocalDocument, "id">): Promise<DbResult<null>> {
  const res = await db.deleteLocalDocument(doc.id);
  return { data: null, error: res.error };
}

// --- Editor -------------------------------------------------------------------

/**
 * Saves the editor's document: an update of a stored one, or a new
 * authored document. Answers the stored row, or the failure text.
 */
export async function saveEditorDocument(
  db: DocumentStore,
  doc: Pick<LocalDocument, "id" | "document_date">,
  edits: { title: string; category: string; html: string },
): Promise<DbResult<LocalDocument | null>> {
  const title = edits.title.trim();
  if (title === "") return { data: null, error: NOTICES.titleRequired };
  const fields: Record<string, unknown> = {
    title,
    category: edits.category,
    content: edits.html,
    file_size: utf8Length(edits.html),
  };
  const res = doc.id
    ? await db.updateLocalDocument(doc.id, fields)
    : await db.createLocalDocument({
        ...fields,
        local_path: `authored/${newId()}`,
        file_type: "text/html",
        document_date: doc.document_date,
      });
  if (res.error) return { data: null, error: res.error };
  if (!res.data) return { data: null, error: NOTICES.saveUnconfirmed };
  return { data: asLocalDocument(res.data), error: null };
}
