// Installing the calendar connector for an assistant, from the app's own
// embedded assets (nothing is downloaded), and saving the connector file
// where the user chooses.
//
// Claude: the bundle "/integrations/rasu-calendar.mcpb" must begin with
// "PK" (a zip archive); it is written whole into the mailbox folder and
// handed to Claude Desktop: on a path with a drive letter by starting the
// scope entry "install-claude-calendar" with it, otherwise (every Linux
// path), or when that start fails, through the system's default handler.
// Whether the user approves in Claude Desktop is not observed: the settings
// section sees the connector once its presence arrives.
//
// Codex: registered by the bundled PowerShell script with a private Node.js
// runtime, which exists only for Windows. On a folder without a drive
// letter the action is refused before anything is written (`codexRefusal`),
// so the caller does not even switch the connection on for it.
//
// Each action answers {data: null, error: null} on success, or the Korean
// message to show; it never throws.
import { isInsideFolder } from "../backup/rules";
import { errorText } from "../data/values";
import type { DbResult } from "../data/types";
import { writeWhole, type MailboxFiles } from "./files";
import { FILE_MODE, MAILBOX_FOLDER_MODE } from "./rules";

export const BUNDLE_NAME = "rasu-calendar.mcpb";
export const BUNDLE_ASSET = `/integrations/${BUNDLE_NAME}`;
export const CODEX_ARCHIVE = "codex-calendar.zip";
export const CODEX_SCRIPT = "install-codex-calendar.ps1";
export const CLAUDE_PROGRAM = "install-claude-calendar";
export const CODEX_PROGRAM = "install-codex-calendar";
export const CODEX_FIXED_ARGS = ["-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass", "-File"] as const;
export const CODEX_SUCCESS_MARK = "RASU_CODEX_INSTALLED";

export const INSTALL_MESSAGES = {
  bundleMissing: "연결 설치 파일을 찾지 못했습니다. 최신 라수로 업데이트해 주세요.",
  bundleInvalid: "연결 설치 파일이 올바르지 않습니다.",
  bundleUnsaved: "연결 설치 파일을 저장하지 못했습니다.",
  claudeNotOpened: "Claude 설치 창을 열지 못했습니다. Claude Desktop을 설치하거나 업데이트한 뒤 다시 눌러 주세요.",
  codexWindowsOnly: "Codex 자동 연결은 현재 Windows 라수에서 지원합니다.",
  codexFileMissing: "Codex 연결 설치 파일이 없습니다. 최신 라수를 설치해 주세요.",
  codexFileEmpty: "Codex 연결 설치 파일이 비어 있습니다.",
  codexFileUnsaved: "Codex 연결 설치 파일을 저장하지 못했습니다.",
  codexNotFound: "Codex 앱을 먼저 설치하고 로그인한 뒤 다시 눌러 주세요.",
  codexFailed: "Codex 연결 설정을 완료하지 못했습니다. ",
  codexRetry: "라수를 다시 시작한 뒤 재시도해 주세요.",
  saveInsideAppFolder: "앱 데이터 폴더 안에는 저장할 수 없습니다. 다른 위치를 선택해 주세요.",
  saveFailed: "연결 파일을 저장하지 못했습니다.",
} as const;

export interface ProgramOutput {
  code: number | null;
  stdout: string;
  stderr: string;
}

/** What the installers reach: the embedded assets, the mailbox folder and the shell's programs. */
export interface InstallPort {
  files: MailboxFiles;
  /** The asset's bytes, or null when it could not be fetched. */
  fetchAsset(path: string): Promise<Uint8Array | null>;
  spawn(program: string, args: string[]): Promise<void>;
  open(target: string): Promise<void>;
  execute(program: string, args: string[]): Promise<ProgramOutput>;
}

/** Where the user saves the connector file: the native save dialog and a write of the chosen path. */
export interface SavePort {
  fetchAsset(path: string): Promise<Uint8Array | null>;
  /** The chosen path, or null when the user cancelled. */
  saveDialog(defaultName: string): Promise<string | null>;
  appConfigDir(): Promise<string>;
  writeFile(path: string, bytes: Uint8Array): Promise<void>;
}

type Outcome = DbResult<null>;
const done: Outcome = { data: null, error: null };
const fail = (error: string): Outcome => ({ data: null, error });

/** A path that begins with a drive letter, a colon and a slash or backslash (a Windows path). */
export function hasDriveLetter(path: string): boolean {
  return /^[A-Za-z]:[\\/]/.test(path);
}

/** A connector bundle is a zip archive: at least 4 bytes beginning with "PK". */
export function isBundle(bytes: Uint8Array | null): bytes is Uint8Array {
  return bytes !== null && bytes.length >= 4 && bytes[0] === 0x50 && bytes[1] === 0x4b;
}

/** The message of a failed write: the caller's text, with the platform's reason when there is one. */
function writeFailure(message: string, err: unknown): string {
  const reason = errorText(err);
  return reason === message || reason === "" ? message : `${message} (${reason})`;
}

/** Writes the bundle into the mailbox folder and hands it to Claude Desktop. */
export async function installClaudeConnector(port: InstallPort): Promise<Outcome> {
  const bytes = await port.fetchAsset(BUNDLE_ASSET);
  if (bytes === null) return fail(INSTALL_MESSAGES.bundleMissing);
  if (!isBundle(bytes)) return fail(INSTALL_MESSAGES.bundleInvalid);
  let file: string;
  try {
    const folder = await port.files.resolveFolder();
    await port.files.makeFolder(folder, MAILBOX_FOLDER_MODE);
    file = await port.files.join(folder, BUNDLE_NAME);
    await writeWhole(port.files, file, bytes, FILE_MODE, INSTALL_MESSAGES.bundleUnsaved);
  } catch (err) {
    return fail(writeFailure(INSTALL_MESSAGES.bundleUnsaved, err));
  }
  if (hasDriveLetter(file)) {
    try {
      await port.spawn(CLAUDE_PROGRAM, [file]);
      return done;
    } catch {
      // Claude Desktop is not installed there: the default handler may still know the file.
    }
  }
  try {
    await port.open(file);
    return done;
  } catch {
    return fail(INSTALL_MESSAGES.claudeNotOpened);
  }
}

/** Refuses the Codex action where it cannot work (a folder without a drive letter); null where it may run. */
export async function codexRefusal(files: MailboxFiles): Promise<string | null> {
  try {
    return hasDriveLetter(await files.resolveFolder()) ? null : INSTALL_MESSAGES.codexWindowsOnly;
  } catch (err) {
    return errorText(err);
  }
}

/** The script's verdict: exit code 0 and the success mark, else the reason shown to the user. */
export function codexOutcome(output: ProgramOutput): Outcome {
  if (output.code === 0 && output.stdout.includes(CODEX_SUCCESS_MARK)) return done;
  if (output.stderr.includes("CODEX_NOT_FOUND")) return fail(INSTALL_MESSAGES.codexNotFound);
  const detail = output.stderr.trim();
  return fail(INSTALL_MESSAGES.codexFailed + (detail === "" ? INSTALL_MESSAGES.codexRetry : detail));
}

/** Copies the Codex archive and script into the mailbox folder and runs the script. */
export async function installCodexConnector(port: InstallPort): Promise<Outcome> {
  const refused = await codexRefusal(port.files);
  if (refused !== null) return fail(refused);
  let script = "";
  try {
    const folder = await port.files.resolveFolder();
    await port.files.makeFolder(folder, MAILBOX_FOLDER_MODE);
    for (const name of [CODEX_ARCHIVE, CODEX_SCRIPT]) {
      const bytes = await port.fetchAsset(`/integrations/${name}`);
      if (bytes === null) return fail(INSTALL_MESSAGES.codexFileMissing);
      if (bytes.length === 0) return fail(INSTALL_MESSAGES.codexFileEmpty);
      script = await port.files.join(folder, name);
      await writeWhole(port.files, script, bytes, FILE_MODE, INSTALL_MESSAGES.codexFileUnsaved);
    }
  } catch (err) {
    return fail(writeFailure(INSTALL_MESSAGES.codexFileUnsaved, err));
  }
  let output: ProgramOutput;
  try {
    output = await port.execute(CODEX_PROGRAM, [...CODEX_FIXED_ARGS, script]);
  } catch (err) {
    output = { code: null, stdout: "", stderr: errorText(err) };
  }
  return codexOutcome(output);
}

/**
 * "연결 파일을 저장": the bundle where the user chooses in the native save
 * dialog (the shell handles no downloads). Answers the saved path, or null
 * when the user cancelled. A place inside the app's configuration folder is
 * refused: there the file could replace the database or a backup.
 */
export async function saveConnectorFile(port: SavePort): Promise<DbResult<string | null>> {
  const bytes = await port.fetchAsset(BUNDLE_ASSET);
  if (bytes === null) return { data: null, error: INSTALL_MESSAGES.bundleMissing };
  if (!isBundle(bytes)) return { data: null, error: INSTALL_MESSAGES.bundleInvalid };
  try {
    const target = await port.saveDialog(BUNDLE_NAME);
    if (target === null || target === "") return { data: null, error: null };
    if (isInsideFolder(target, await port.appConfigDir())) return { data: null, error: INSTALL_MESSAGES.saveInsideAppFolder };
    await port.writeFile(target, bytes);
    return { data: target, error: null };
  } catch (err) {
    return { data: null, error: writeFailure(INSTALL_MESSAGES.saveFailed, err) };
  }
}
