// The document's texts as the bulletin page's linked fields: every text
// paragraph and table-cell paragraph, in the order the pages show them,
// grouped by table (all cells of one table) or by page (body text).
import type { LinkedText } from "../../../web/lib/bulletin/hwp-kit-protocol";
import { kitRead, paragraphLength, paragraphText, pathJson, type CellStep, type KitDocument, type TextPlace } from "./kit";

/** A linked text as the studio keeps it. */
export interface LinkedParagraph {
  id: string;
  text: string;
  sec: number;
  para: number;
  /** The cell path as JSON text, or null for body text. */
  path: string | null;
  /** The paragraph's length in the engine's characters (code points). */
  length: number;
  /** 0-based page where it was first met. */
  page: number;
  groupId: string;
  kind: "body" | "table";
  row: number;
  col: number;
}

interface LayoutRun {
  secIdx?: number;
  paraIdx?: number;
  parentParaIdx?: number;
  cellPath?: CellStep[];
}

export const MAX_LINKED_LENGTH = 2000;
// eslint-disable-next-line no-control-regex
const CONTROL = /[\u0000-\u0008\u000B\u000C\u000E-\u001F]/;

export function placeOf(item: Pick<LinkedParagraph, "sec" | "para" | "path">): TextPlace {
  return { sec: item.sec, para: item.para, path: item.path ? (JSON.parse(item.path) as CellStep[]) : null };
}

export function linkedParagraphs(doc: KitDocument): LinkedParagraph[] {
  const out: LinkedParagraph[] = [];
  const seen = new Set<string>();
  const pages = doc.pageCount();
  for (let page = 0; page < pages; page++) {
    const layout = kitRead<{ runs?: LayoutRun[] }>(() => doc.getPageTextLayout(page));
    for (const run of layout?.runs ?? []) {
      if (typeof run.paraIdx !== "number" || typeof run.secIdx !== "number") continue;
      const inCell = Array.isArray(run.cellPath) && run.cellPath.length > 0;
      if (inCell && typeof run.parentParaIdx !== "number") continue;
      const sec = run.secIdx;
      const para = inCell ? run.parentParaIdx! : run.paraIdx;
      const path = inCell ? run.cellPath!.map(({ controlIndex, cellIndex, cellParaIndex }) => ({ controlIndex, cellIndex, cellParaIndex })) : null;
      const pathText = path ? pathJson(path) : null;
      const id = JSON.stringify([sec, para, pathText]);
      if (seen.has(id)) continue;
      seen.add(id);
      try {
        const place: TextPlace = { sec, para, path };
        const length = paragraphLength(doc, place);
        const text = paragraphText(doc, place);
        if (text.trim() === "" || [...text].length > MAX_LINKED_LENGTH || CONTROL.test(text)) continue;
        let row = para;
        let col = 0;
        let groupId = JSON.stringify([sec, "body", page]);
        if (path) {
          const last = path[path.length - 1];
          groupId = JSON.stringify([sec, para, path.slice(0, -1), last.controlIndex]);
          const info = kitRead<{ row: number; col: number }>(() => doc.getCellInfoByPath(sec, para, pathText!));
          if (!info) continue;
          row = info.row;
          col = info.col;
        }
        out.push({ id, text, sec, para, path: pathText, length, page, groupId, kind: path ? "table" : "body", row, col });
      } catch {
        // A paragraph the engine cannot read is left out.
      }
    }
  }
  return out;
}

/** The form the page gets (keys in this order). */
export function sentForm(item: LinkedParagraph): LinkedText {
  return {
    id: item.id,
    text: item.text,
    groupId: item.groupId,
    kind: item.kind,
    row: item.row,
    col: item.col,
    location: `${item.page + 1}쪽 · ${item.kind === "table" ? "표 안 문구" : "본문 문구"}`,
  };
}
