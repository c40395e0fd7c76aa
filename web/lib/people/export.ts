// The member spreadsheet export: the rows (every cell text), written off the
// page's thread, then offered through the save dialog. An empty list is
// refused with a message and writes no file.
import type { MemberRow } from "../data/rows";
import { messageDialog } from "../dialogs";
import { saveFileAs } from "../spreadsheet/save-file";
import { XLSX_MIME } from "../spreadsheet/write";
import { writeWorkbookOffPage } from "../spreadsheet/write-off-page";
import { EXPORT_NOTHING, EXPORT_SHEET_NAME, exportFileName, exportRows } from "./outputs";

export const XLSX_FILTER = { name: "Excel 통합 문서", extensions: ["xlsx"] };

export type ExportAnswer = { data: "saved" | "cancelled" | "empty"; error: null } | { data: null; error: string };

/** Exports the members in the given order; the suffix is "" for the list, "_선택" for a selection. */
export async function exportMembersWorkbook(members: readonly MemberRow[], suffix: string, now: Date = new Date()): Promise<ExportAnswer> {
  if (members.length === 0) {
    await messageDialog(EXPORT_NOTHING, { title: "엑셀 내보내기" });
    return { data: "empty", error: null };
  }
  const written = await writeWorkbookOffPage([{ name: EXPORT_SHEET_NAME, rows: exportRows(members) }]);
  if (written.error !== null) return { data: null, error: written.error };
  const saved = await saveFileAs(new Uint8Array(written.data), exportFileName(suffix, now), XLSX_FILTER, XLSX_MIME);
  if (saved.error !== null) return { data: null, error: saved.error };
  return { data: saved.data, error: null };
}
