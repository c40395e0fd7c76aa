// Offering a file the page made (a workbook) to the user: inside the app
// through the native save dialog and one native write of the chosen path;
// in a plain browser as a download. The suggested name is made safe first.
// A chosen path inside the application's configuration folder is refused:
// there it could replace the live database, its journals or the backups.
// Answers { data, error } and never throws; "cancelled" when the dialog was
// closed without a choice.
import { isInsideFolder } from "../backup/rules";
import { sanitizeFileName } from "../people/outputs";
import { dialog, fs, isInShell, path } from "../shell";

export const SAVE_MESSAGES = {
  insideAppFolder: "앱 데이터 폴더 안에는 저장할 수 없습니다. 다른 위치를 선택해 주세요.",
  failed: (reason: string) => `파일을 저장하지 못했습니다: ${reason}`,
} as const;

export type SaveAnswer = { data: "saved" | "cancelled"; path: string | null; error: null } | { data: null; path: null; error: string };

export interface SaveFilePort {
  inShell(): boolean;
  saveDialog(defaultName: string, filter: dialog.DialogFilter): Promise<string | null>;
  configDir(): Promise<string>;
  writeFile(file: string, bytes: Uint8Array): Promise<void>;
  download(bytes: Uint8Array, name: string, mime: string): void;
}

function browserDownload(bytes: Uint8Array, name: string, mime: string): void {
  const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type: mime }));
  const a = document.createElement("a");
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  window.setTimeout(() => URL.revokeObjectURL(url), 10_000);
}

export const shellSavePort: SaveFilePort = {
  inShell: () => isInShell(),
  saveDialog: (defaultName, filter) => dialog.save({ defaultPath: defaultName, filters: [filter] }),
  configDir: () => path.appConfigDir(),
  writeFile: (file, bytes) => fs.writeFile(file, bytes),
  download: browserDownload,
};

function reason(err: unknown): string {
  if (typeof err === "string") return err;
  return err instanceof Error ? err.message : String(err);
}

export async function saveFileAs(
  bytes: Uint8Array,
  suggestedName: string,
  filter: dialog.DialogFilter,
  mime: string,
  port: SaveFilePort = shellSavePort,
): Promise<SaveAnswer> {
  const name = sanitizeFileName(suggestedName);
  try {
    if (!port.inShell()) {
      port.download(bytes, name, mime);
      return { data: "saved", path: null, error: null };
    }
    const target = await port.saveDialog(name, filter);
    if (!target) return { data: "cancelled", path: null, error: null };
    if (isInsideFolder(target, await port.configDir())) return { data: null, path: null, error: SAVE_MESSAGES.insideAppFolder };
    await port.writeFile(target, bytes);
    return { data: "saved", path: target, error: null };
  } catch (err) {
    return { data: null, path: null, error: SAVE_MESSAGES.failed(reason(err)) };
  }
}
