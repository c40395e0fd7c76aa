// The file operations the calendar connection needs in its mailbox folder,
// as one narrow port: the app passes the shell's file-system and path
// plugins (`shellMailboxFiles`), the connector's tests and benchmark pass
// Node's file system, so the same bridge runs in both.
//
// Contract of every operation: it resolves on success and rejects with the
// platform's error otherwise; a path is absolute and built with `join`.
// `size` comes from stat (the shell's fs plugin has no size command), so a
// file is measured before it is read. `openForWriting` creates the file with
// `mode` (0o600 here) when missing and empties it when present.
//
// The helpers below hold the two rules that every writer of the connection
// shares: a write goes on until every byte is written (a write that reports
// 0 bytes fails with the caller's message) and the handle is closed in every
// case; a file is removed only if it is there, and one that vanished
// between the check and the removal is no error.
import { fs, path } from "../shell";
import { MAILBOX_FOLDER } from "./rules";

export interface MailboxFiles {
  /** The mailbox folder's absolute path. */
  resolveFolder(): Promise<string>;
  join(folder: string, name: string): Promise<string>;
  /** Creates the folder and its missing parents with `mode`. */
  makeFolder(folder: string, mode: number): Promise<void>;
  exists(file: string): Promise<boolean>;
  size(file: string): Promise<number>;
  readText(file: string): Promise<string>;
  openForWriting(file: string, mode: number): Promise<unknown>;
  /** Writes from the handle's position; answers the number of bytes written. */
  write(handle: unknown, bytes: Uint8Array): Promise<number>;
  close(handle: unknown): Promise<void>;
  rename(from: string, to: string): Promise<void>;
  remove(file: string): Promise<void>;
}

/** Bytes handed to the native side per write call: large files go in pieces. */
export const WRITE_PIECE = 1 << 20;

/** Writes `bytes` whole into `file` (created with `mode` or emptied); `writeFailed` is the message of a write of 0 bytes. */
export async function writeWhole(
  files: MailboxFiles,
  file: string,
  bytes: Uint8Array,
  mode: number,
  writeFailed: string,
): Promise<void> {
  const handle = await files.openForWriting(file, mode);
  // The first failure wins; the close runs in every case.
  let failure: { reason: unknown } | null = null;
  try {
    let at = 0;
    while (at < bytes.length) {
      const written = await files.write(handle, bytes.subarray(at, Math.min(bytes.length, at + WRITE_PIECE)));
      if (!(written > 0)) throw new Error(writeFailed);
      at += written;
    }
  } catch (err) {
    failure = { reason: err };
  }
  try {
    await files.close(handle);
  } catch (err) {
    failure ??= { reason: err };
  }
  if (failure !== null) throw failure.reason;
}

/** Removes `file` if it is there; one that vanished meanwhile is no error. */
export async function removeIfPresent(files: MailboxFiles, file: string): Promise<void> {
  if (!(await files.exists(file))) return;
  try {
    await files.remove(file);
  } catch (err) {
    if (await files.exists(file)) throw err;
  }
}

/** The mailbox through the shell: the app configuration folder's "external-calendar". */
export const shellMailboxFiles: MailboxFiles = {
  resolveFolder: async () => path.join(await path.appConfigDir(), MAILBOX_FOLDER),
  join: (folder, name) => path.join(folder, name),
  makeFolder: (folder, mode) => fs.mkdir(folder, { recursive: true, mode }),
  exists: (file) => fs.exists(file),
  size: async (file) => (await fs.stat(file)).size,
  readText: (file) => fs.readTextFile(file),
  openForWriting: (file, mode) => fs.openForWriting(file, { mode }),
  write: (handle, bytes) => fs.writePiece(handle as number, bytes),
  close: (handle) => fs.closeHandle(handle as number),
  rename: (from, to) => fs.rename(from, to),
  remove: (file) => fs.remove(file),
};
