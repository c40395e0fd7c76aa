// The calendar connection's file port over Node's file system, for tests
// and the benchmark's stand-in app side: the bridge runs unchanged on it.
import { mkdir, open, readFile, rename, stat, unlink, type FileHandle } from "node:fs/promises";
import path from "node:path";

import type { MailboxFiles } from "../../lib/calendar-connection/files";

const isMissing = (err: unknown) => (err as NodeJS.ErrnoException | null)?.code === "ENOENT";

/** The port for the mailbox `folder`. */
export function nodeMailboxFiles(folder: string): MailboxFiles {
  return {
    resolveFolder: async () => folder,
    join: async (dir, name) => path.join(dir, name),
    makeFolder: async (dir, mode) => {
      await mkdir(dir, { recursive: true, mode });
    },
    async exists(file) {
      try {
        await stat(file);
        return true;
      } catch (err) {
        if (isMissing(err)) return false;
        throw err;
      }
    },
    size: async (file) => (await stat(file)).size,
    readText: (file) => readFile(file, "utf8"),
    openForWriting: (file, mode) => open(file, "w", mode),
    write: async (handle, bytes) => (await (handle as FileHandle).write(bytes)).bytesWritten,
    close: (handle) => (handle as FileHandle).close(),
    rename: (from, to) => rename(from, to),
    remove: (file) => unlink(file),
  };
}
