// The narrow port through which the backup code reaches the file system,
// the native dialogs, browser storage and the clock. The default port uses
// the shell's fs, path and dialog interfaces; tests pass their own, or wrap
// the default to fail one call at a chosen step.
import { dialog, fs, isInShell, path } from "../shell";
import { exportEncrypted, stageRestore, withBackupProgress, type BackupFilePhase } from "../shell/backup";
import type { FolderEntry } from "./rules";
import { dispatchWindowEvent, localStore } from "../shell/web-view";

/** The live database's connection text. */
export const LIVE_DB = "sqlite:rasu.db";

/** A step of the native export or restore copy; percent only where bytes are counted. */
export interface BackupStep {
  phase: BackupFilePhase;
  percent: number | null;
}

export interface BackupPort {
  /** Checked at each call: true inside the desktop shell. */
  inShell(): boolean;
  configDir(): Promise<string>;
  join(...parts: string[]): Promise<string>;
  mkdir(dir: string): Promise<void>;
  exists(file: string): Promise<boolean>;
  readDir(dir: string): Promise<FolderEntry[]>;
  readFile(file: string): Promise<Uint8Array>;
  /** The first `bytes` bytes of the file (fewer when it is shorter). */
  readHead(file: string, bytes: number): Promise<Uint8Array>;
  /** Seals a consistent copy of the live database into `target` natively. */
  exportEncrypted(target: string, password: string, onStep: (s: BackupStep) => void): Promise<void>;
  /**
   * Decrypts (or copies, when plain) `file` natively into the configuration
   * folder as `candidate`; nothing is left when it is refused.
   */
  stageRestore(
    file: string,
    candidate: string,
    password: string | null,
    onStep: (s: BackupStep) => void,
  ): Promise<{ encrypted: boolean }>;
  writeFile(file: string, bytes: Uint8Array): Promise<void>;
  rename(from: string, to: string): Promise<void>;
  remove(file: string): Promise<void>;
  saveDialog(defaultName: string): Promise<string | null>;
  openDialog(): Promise<string | null>;
  storageGet(key: string): string | null;
  storageSet(key: string, value: string): void;
  storageRemove(key: string): void;
  dispatch(event: Event): void;
  now(): Date;
  randomId(): string;
}

export const EXPORT_FILTER = { name: "라수 암호화 백업", extensions: ["rasubak"] };
export const PICK_FILTER = { name: "라수 백업", extensions: ["rasubak", "db"] };

function storage(): Storage | null {
  return localStore();
}

/** Bytes per read or write call: a whole backup never travels as one message. */
export const PIECE_BYTES = 2 << 20;

function stepOf(p: { phase: BackupFilePhase; done: number; total: number }): BackupStep {
  return { phase: p.phase, percent: p.total > 0 ? Math.min(100, Math.floor((p.done * 100) / p.total)) : null };
}

async function readHead(file: string, bytes: number): Promise<Uint8Array> {
  const rid = await fs.openForReading(file);
  try {
    return await fs.readPiece(rid, bytes);
  } finally {
    await fs.closeHandle(rid).catch(() => undefined);
  }
}

/** Reads the whole file through a handle, a piece at a time. */
async function readInPieces(file: string): Promise<Uint8Array> {
  const rid = await fs.openForReading(file);
  const pieces: Uint8Array[] = [];
  let total = 0;
  try {
    for (;;) {
      const piece = await fs.readPiece(rid, PIECE_BYTES);
      if (piece.length === 0) break;
      pieces.push(piece);
      total += piece.length;
    }
  } finally {
    await fs.closeHandle(rid).catch(() => undefined);
  }
  if (pieces.length === 1) return pieces[0];
  const out = new Uint8Array(total);
  let at = 0;
  for (const piece of pieces.splice(0)) {
    out.set(piece, at);
    at += piece.length;
  }
  return out;
}

/**
 * Writes the file in pieces (the first replaces the file, the rest append),
 * so the channel carries a few megabytes of text at a time instead of the
 * whole backup at once. Each piece is on disk before the next is sent.
 */
async function writeInPieces(file: string, bytes: Uint8Array): Promise<void> {
  let offset = 0;
  do {
    const piece = bytes.subarray(offset, offset + PIECE_BYTES);
    await fs.writeFile(file, piece, { append: offset > 0 });
    offset += piece.length;
  } while (offset < bytes.length);
}

export const shellBackupPort: BackupPort = {
  inShell: () => isInShell(),
  configDir: () => path.appConfigDir(),
  join: (...parts) => path.join(...parts),
  mkdir: (dir) => fs.mkdir(dir, { recursive: true }),
  exists: (file) => fs.exists(file),
  readDir: async (dir) => (await fs.readDir(dir)).map((e) => ({ name: e.name, isFile: e.isFile })),
  readFile: (file) => readInPieces(file),
  readHead: (file, bytes) => readHead(file, bytes),
  exportEncrypted: (target, password, onStep) =>
    withBackupProgress("export", (p) => onStep(stepOf(p)), () => exportEncrypted(LIVE_DB, target, password)),
  stageRestore: (file, candidate, password, onStep) =>
    withBackupProgress("restore", (p) => onStep(stepOf(p)), () => stageRestore(file, candidate, password)),
  writeFile: (file, bytes) => writeInPieces(file, bytes),
  rename: (from, to) => fs.rename(from, to),
  remove: (file) => fs.remove(file),
  saveDialog: (defaultName) => dialog.save({ defaultPath: defaultName, filters: [EXPORT_FILTER] }),
  openDialog: async () => {
    const picked = await dialog.open({ multiple: false, directory: false, filters: [PICK_FILTER] });
    return typeof picked === "string" ? picked : null;
  },
  storageGet: (key) => storage()?.getItem(key) ?? null,
  storageSet: (key, value) => storage()?.setItem(key, value),
  storageRemove: (key) => storage()?.removeItem(key),
  dispatch: (event) => dispatchWindowEvent(event),
  now: () => new Date(),
  randomId: () => globalThis.crypto.randomUUID(),
};
