// What the studio uses of the document engine (@rhwp/core's HwpDocument),
// and the one way its answers are read: every editing call answers JSON
// text with `ok`, or throws a text when the engine refuses.
import type { HwpDocument } from "@rhwp/core";

export type KitDocument = Pick<
  HwpDocument,
  | "pageCount"
  | "getPageTextLayout"
  | "getPageInfo"
  | "getPageControlLayout"
  | "getParagraphCount"
  | "getParagraphLength"
  | "getTextRange"
  | "getCellParagraphLengthByPath"
  | "getCellParagraphCountByPath"
  | "getTextInCellByPath"
  | "getCellInfoByPath"
  | "getTextFileUnicode"
  | "searchAllText"
  | "insertText"
  | "deleteText"
  | "replaceText"
  | "splitParagraph"
  | "mergeParagraph"
  | "insertTextInCellByPath"
  | "deleteTextInCellByPath"
  | "splitParagraphInCellByPath"
  | "mergeParagraphInCellByPath"
  | "replaceTextInCellDeferredPagination"
  | "replaceBodyTextLocal"
  | "insertTextInCellDeferredPagination"
  | "deleteTextInCellDeferredPagination"
  | "flushDeferredPagination"
  | "saveSnapshot"
  | "restoreSnapshot"
  | "discardSnapshot"
  | "getCursorRect"
  | "getCursorRectByPath"
  | "hitTest"
  | "moveVertical"
  | "moveVerticalByPath"
  | "createTable"
  | "insertPicture"
  | "createShapeControl"
  | "getPictureProperties"
  | "setPictureProperties"
  | "getShapeProperties"
  | "setShapeProperties"
  | "getTableProperties"
  | "setTableProperties"
  | "exportHwp"
  | "exportHwpx"
  | "getSourceFormat"
  | "renderPageToCanvas"
  | "renderPagePatchToCanvasFilteredWithProfile"
>;

/** One step of a cell path, as the engine writes it. */
export interface CellStep {
  controlIndex: number;
  cellIndex: number;
  cellParaIndex: number;
}

/**
 * A place in the document: a body paragraph, or a paragraph of a table cell
 * (then `para` is the paragraph that holds the table and `path` the steps
 * down to the cell paragraph). Offsets count the engine's characters, which
 * are Unicode code points.
 */
export interface TextPlace {
  sec: number;
  para: number;
  path: CellStep[] | null;
}

export interface Caret extends TextPlace {
  offset: number;
}

/** The engine's answer to an editing call, or `fail` as the error. */
export function kitCall<T extends object = object>(call: () => string, fail: string): T & { ok: true } {
  let answer: T & { ok: true };
  try {
    answer = JSON.parse(call()) as T & { ok: true };
  } catch {
    throw new Error(fail);
  }
  if (!answer || answer.ok !== true) throw new Error(fail);
  return answer;
}

/** JSON answer of a reading call; null when the engine refuses. */
export function kitRead<T>(call: () => string): T | null {
  try {
    return JSON.parse(call()) as T;
  } catch {
    return null;
  }
}

export function codePoints(text: string): number {
  let n = 0;
  for (const _ of text) n++;
  return n;
}

export function pathJson(path: CellStep[]): string {
  return JSON.stringify(path);
}

export function paragraphLength(doc: KitDocument, place: TextPlace): number {
  return place.path
    ? doc.getCellParagraphLengthByPath(place.sec, place.para, pathJson(place.path))
    : doc.getParagraphLength(place.sec, place.para);
}

export function paragraphText(doc: KitDocument, place: TextPlace): string {
  const length = paragraphLength(doc, place);
  if (length === 0) return "";
  return place.path
    ? doc.getTextInCellByPath(place.sec, place.para, pathJson(place.path), 0, length)
    : doc.getTextRange(place.sec, place.para, 0, length);
}

/** The document's plain-text export. */
export function plainText(doc: KitDocument): string {
  const raw = doc.getTextFileUnicode();
  try {
    const text: unknown = JSON.parse(raw);
    return typeof text === "string" ? text : raw;
  } catch {
    return raw;
  }
}
