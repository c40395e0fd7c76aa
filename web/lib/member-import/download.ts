// Saving the member template: the workbook is written on the page (SheetJS
// loaded on first use) and stored where the user chooses in the native save
// dialog. Answers { data, error }: data "saved" or "cancelled"; every error
// is Korean and nothing is thrown.
import { errorText } from "../data/values";
import { dialog, fs, isInShell } from "../shell";
import { loadSheetJs, writeWorkbook, type SheetJsModule } from "../spreadsheet/write";
import { MEMBER_TEMPLATE_FILE_NAME, memberTemplateSheets } from "./template";

export interface TemplateSavePort {
  inShell(): boolean;
  loadSheetJs(): Promise<Pick<SheetJsModule, "utils" | "write">>;
  saveDialog(defaultName: string): Promise<string | null>;
  writeFile(path: string, bytes: Uint8Array): Promise<void>;
}

export const shellTemplatePort: TemplateSavePort = {
  inShell: () => isInShell(),
  loadSheetJs,
  saveDialog: (defaultName) =>
    dialog.save({ title: "표준 템플릿 저장", defaultPath: defaultName, filters: [{ name: "엑셀 파일", extensions: ["xlsx"] }] }),
  writeFile: (path, bytes) => fs.writeFile(path, bytes),
};

export const TEMPLATE_MESSAGES = {
  desktopOnly: "템플릿 저장은 데스크톱 앱에서만 사용할 수 있습니다.",
  failed: (detail: string) => `템플릿을 저장하지 못했습니다: ${detail}`,
} as const;

export type TemplateSaveAnswer = { data: "saved" | "cancelled"; error: null } | { data: null; error: string };

export async function downloadMemberTemplate(port: TemplateSavePort = shellTemplatePort): Promise<TemplateSaveAnswer> {
  if (!port.inShell()) return { data: null, error: TEMPLATE_MESSAGES.desktopOnly };
  try {
    const target = await port.saveDialog(MEMBER_TEMPLATE_FILE_NAME);
    if (!target) return { data: "cancelled", error: null };
    const bytes = writeWorkbook(await port.loadSheetJs(), memberTemplateSheets());
    await port.writeFile(target, new Uint8Array(bytes));
    return { data: "saved", error: null };
  } catch (err) {
    return { data: null, error: TEMPLATE_MESSAGES.failed(errorText(err)) };
  }
}
