// Saving a written workbook where the user chooses. Inside the desktop
// shell the native save dialog asks for the place (the offered name is
// cleaned first, see file-name.ts) and the bytes are written there; the
// path the dialog answered is the only one the shell lets the page write.
// Outside the shell (the plain web build) the browser's download stands in.
//
// A chosen path inside the application's configuration folder is refused:
// there a workbook could replace the live database, its journals or the
// backups.
//
// Answers { data, error }: data is the saved path (or the offered name for
// a browser download), null when the user cancelled; every failure is a
// Korean message, never a throw.
import { isInsideFolder } from "../backup/rules";
import { dialog, fs, path } from "../shell";
import { isDesktopShell } from "../shell/desktop";
import { errorText } from "../data/values";

import { safeFileNamePart } from "./file-name";
import { XLSX_MIME } from "./write";

export const WORKBOOK_FILTER = { name: "엑셀 파일", extensions: ["xlsx"] };

export const SAVE_MESSAGES = {
  insideAppFolder: "앱 데이터 폴더 안에는 저장할 수 없습니다. 다른 위치를 선택해 주세요.",
  failed: (reason: string) => `엑셀 파일을 저장하지 못했습니다: ${reason}`,
} as const;

/** The narrow port of the save; tests pass their own. */
export interface WorkbookSavePort {
  inShell(): boolean;
  saveDialog(defaultName: string): Promise<string | null>;
  configDir(): Promise<string>;
  writeFile(path: string, bytes: Uint8Array): Promise<void>;
  download(name: string, bytes: Uint8Array): void;
}

function browserDownload(name: string, bytes: Uint8Array): void {
  const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type: XLSX_MIME }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

/** The shell's save, the dialog titled `title`. */
export function shellWorkbookSave(title: string): WorkbookSavePort {
  return {
    inShell: () => isDesktopShell(),
    saveDialog: (defaultName) => dialog.save({ title, defaultPath: defaultName, filters: [WORKBOOK_FILTER] }),
    configDir: () => path.appConfigDir(),
    writeFile: (path, bytes) => fs.writeFile(path, bytes),
    download: browserDownload,
  };
}

export const shellWorkbookSavePort: WorkbookSavePort = shellWorkbookSave("엑셀 파일 저장");

/** The file name offered: cleaned, with ".xlsx" kept or added. */
export function offeredWorkbookName(fileName: string): string {
  const base = fileName.replace(/\.xlsx$/i, "");
  return `${safeFileNamePart(base, "엑셀")}.xlsx`;
}

export async function saveWorkbookBytes(
  bytes: ArrayBuffer | Uint8Array,
  fileName: string,
  port: WorkbookSavePort = shellWorkbookSavePort,
): Promise<{ data: string | null; error: null } | { data: null; error: string }> {
  const name = offeredWorkbookName(fileName);
  const view = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
  try {
    if (!port.inShell()) {
      port.download(name, view);
      return { data: name, error: null };
    }
    const target = await port.saveDialog(name);
    if (target === null || target === "") return { data: null, error: null };
    if (isInsideFolder(target, await port.configDir())) return { data: null, error: SAVE_MESSAGES.insideAppFolder };
    await port.writeFile(target, view);
    return { data: target, error: null };
  } catch (err) {
    return { data: null, error: SAVE_MESSAGES.failed(errorText(err)) };
  }
}
