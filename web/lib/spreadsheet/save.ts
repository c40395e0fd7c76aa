// Saving a written workbook: inside the app the native save dialog picks the
// place (the picked path is then the only one the file plugin lets the page
// write, for this run of the app); in a plain browser the file is handed to
// the browser's download instead. Answers the saved path (or the file name
// for a download), null when the user cancelled, or the error text.
import { isDesktopShell } from "../shell/desktop";
import { XLSX_MIME } from "./write";

export type SaveAnswer = { data: string | null; error: null } | { data: null; error: string };

export async function saveWorkbookFile(bytes: ArrayBuffer, fileName: string, title: string): Promise<SaveAnswer> {
  try {
    if (!isDesktopShell()) {
      const url = URL.createObjectURL(new Blob([bytes], { type: XLSX_MIME }));
      const a = document.createElement("a");
      a.href = url;
      a.download = fileName;
      a.click();
      window.setTimeout(() => URL.revokeObjectURL(url), 10_000);
      return { data: fileName, error: null };
    }
    const [{ save }, { writeFile }] = await Promise.all([import("../shell/dialog"), import("../shell/fs")]);
    const path = await save({ title, defaultPath: fileName, filters: [{ name: "Excel 통합 문서", extensions: ["xlsx"] }] });
    if (path === null || path === undefined || path === "") return { data: null, error: null };
    await writeFile(path, bytes);
    return { data: path, error: null };
  } catch (error) {
    return { data: null, error: typeof error === "string" ? error : error instanceof Error ? error.message : String(error) };
  }
}
