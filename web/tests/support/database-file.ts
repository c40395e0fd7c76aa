// Judges a finished database copy from its own bytes: the tests' check that
// a copy on disk is whole (the native copy checks its part before it takes a
// backup's name; these tests check the file the user would later restore).
import { startsWithText } from "../../lib/backup/rules";

/**
 * Whether a finished copy is a whole database file: it starts with the
 * engine's header, its page size is one the engine writes, and its length is
 * the header's page count times the page size (a copy cut off by a full disk
 * or a killed process is shorter). `head` holds at least the first 100 bytes.
 */
export function isWholeDatabaseFile(head: Uint8Array, size: number): boolean {
  if (head.length < 100 || !startsWithText(head, "SQLite format 3\0")) return false;
  const raw = (head[16] << 8) | head[17];
  const pageSize = raw === 1 ? 65536 : raw;
  if (pageSize < 512 || (pageSize & (pageSize - 1)) !== 0) return false;
  const pages = ((head[28] << 24) >>> 0) + (head[29] << 16) + (head[30] << 8) + head[31];
  const counterMatches = head.subarray(24, 28).every((b, i) => b === head[92 + i]);
  if (pages > 0 && counterMatches) return size === pages * pageSize;
  return size > 0 && size % pageSize === 0;
}
