// The member spreadsheet export: the rows (every cell text, built in slices
// that give the page its turn), written off the page's thread, then offered
// through the save dialog. An empty list is refused with a message and
// writes no file.
import type { MemberRow } from "../data/rows";
import { messageDialog } from "../dialogs";
import { saveWorkbookBytes, shellWorkbookSave } from "../spreadsheet/save";
import { writeWorkbookOffPage } from "../spreadsheet/write-in-worker";
import { runInSlices } from "../slices";
import { markLatest } from "../timing-marks";
import { EXPORT_NOTHING, EXPORT_SHEET_NAME, exportFileName, exportRowsStepwise } from "./outputs";

export type ExportAnswer = { data: "saved" | "cancelled" | "empty"; error: null } | { data: null; error: string };

/** Exports the members in the given order; the suffix is "" for the list, "_선택" for a selection. */
export async function exportMembersWorkbook(members: readonly MemberRow[], suffix: string, now: Date = new Date()): Promise<ExportAnswer> {
  if (members.length === 0) {
    await messageDialog(EXPORT_NOTHING, { title: "엑셀 내보내기" });
    return { data: "empty", error: null };
  }
  const rows = await runInSlices(exportRowsStepwise(members));
  markLatest("member-export:rows-built");
  const written = await writeWorkbookOffPage([{ name: EXPORT_SHEET_NAME, rows }]);
  if (written.error !== null) return { data: null, error: written.error };
  const saved = await saveWorkbookBytes(written.data, exportFileName(suffix, now), shellWorkbookSave("엑셀 내보내기"));
  if (saved.error !== null) return { data: null, error: saved.error };
  return { data: saved.data === null ? "cancelled" : "saved", error: null };
}
