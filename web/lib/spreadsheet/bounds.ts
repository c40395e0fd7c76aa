// What a chosen file is, and whether a workbook may be handed to SheetJS.
//
// Why: SheetJS reads the whole file, inflating every part of an .xlsx in
// memory before it looks at a cell. A small file can unpack into a huge
// sheet (one cell of hundreds of megabytes, or millions of rows), and
// reading it would grow the web process by gigabytes before any row limit
// applies. So what the archive holds is bounded before SheetJS sees it:
// - the archive's own directory: the sizes it declares, summed, are capped;
// - a streaming pass over every XML part, stopped at the first limit it
//   meets: a part may not inflate beyond what the directory declared or
//   beyond the cap, no run of text between two tags may be longer than a
//   cell can hold, and a worksheet may not hold more rows than are read.
// The pass costs one extra inflate of the XML (native, in the worker) and
// stops within milliseconds on a bomb. The web view's inflater inflates
// each piece of input it is given whole before it answers anything, so the
// compressed bytes go in small pieces: one piece inflates to at most about
// a thousand times its size (deflate's highest ratio), and the limits are
// checked after each. Handed the whole part at once, a 100 MB one-cell bomb
// of 100 KB would be inflated whole before the first check.
//
// Also: a file that is no workbook at all (a PDF, a backup, any binary)
// is refused here instead of being read as a one-column CSV of garbage.
//
// Every answer is a Korean message or null; nothing throws.
import { MAX_SHEET_ROWS, SPREADSHEET_MESSAGES } from "./limits";

/** The most the parts of one workbook may inflate to, together. */
export const MAX_INFLATED_BYTES = 300 * 1024 * 1024;

/**
 * The longest run of bytes between two tags: a cell holds at most 32,767
 * characters; at three bytes a character, escaped, this leaves room.
 */
export const MAX_TEXT_RUN_BYTES = 256 * 1024;

/** Compressed bytes handed to the inflater at a time: at most about 16 MB come out of one piece. */
export const INFLATE_PIECE_BYTES = 16 * 1024;

export type FileKind =
  | { kind: "zip" }
  | { kind: "binary" }
  | { kind: "text"; text: string }
  | { kind: "other" };

function startsWith(bytes: Uint8Array, prefix: readonly number[]): boolean {
  return prefix.every((b, i) => bytes[i] === b);
}

// Controls no text table holds (tab, line feed, form feed and carriage
// return excepted).
const CONTROL = /[\u0000-\u0008\u000b\u000e-\u001f]/;

function decode(bytes: Uint8Array, label: string, fatal: boolean): string | null {
  try {
    return new TextDecoder(label, { fatal }).decode(bytes);
  } catch {
    return null;
  }
}

/**
 * The kind of a file from its first bytes: a zip (.xlsx), a binary Excel
 * file (.xls, compound or the old bare records), a text table (CSV, an
 * HTML or XML table named .xls; UTF-8, UTF-16 or the older EUC-KR), or
 * something else.
 */
export function fileKind(bytes: Uint8Array): FileKind {
  if (startsWith(bytes, [0x50, 0x4b, 0x03, 0x04]) || startsWith(bytes, [0x50, 0x4b, 0x05, 0x06])) return { kind: "zip" };
  if (startsWith(bytes, [0xd0, 0xcf, 0x11, 0xe0])) return { kind: "binary" };
  // The records of Excel 2 to 4 files, without the compound container.
  if (bytes[0] === 0x09 && [0x00, 0x02, 0x04].includes(bytes[1] ?? -1)) return { kind: "binary" };
  if (startsWith(bytes, [0x25, 0x50, 0x44, 0x46])) return { kind: "other" }; // %PDF
  let text: string | null = null;
  if (startsWith(bytes, [0xff, 0xfe])) text = decode(bytes, "utf-16le", true);
  else if (startsWith(bytes, [0xfe, 0xff])) text = decode(bytes, "utf-16be", true);
  else text = decode(bytes, "utf-8", true) ?? decode(bytes, "euc-kr", true);
  if (text === null || CONTROL.test(text)) return { kind: "other" };
  return { kind: "text", text: text.charCodeAt(0) === 0xfeff ? text.slice(1) : text };
}

interface ZipEntry {
  name: string;
  method: number;
  compressedSize: number;
  size: number;
  localOffset: number;
}

const NAME_DECODER = new TextDecoder("utf-8");

function u16(view: DataView, at: number): number {
  return view.getUint16(at, true);
}
function u32(view: DataView, at: number): number {
  return view.getUint32(at, true);
}
function u64(view: DataView, at: number): number {
  return Number(view.getBigUint64(at, true));
}

/** The archive's directory, or null when it cannot be found or read. */
export function zipDirectory(bytes: Uint8Array): ZipEntry[] | null {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const n = bytes.byteLength;
  let end = -1;
  for (let at = n - 22; at >= Math.max(0, n - 22 - 0xffff); at -= 1) {
    if (u32(view, at) === 0x06054b50) {
      end = at;
      break;
    }
  }
  if (end < 0) return null;
  let count = u16(view, end + 10);
  let offset = u32(view, end + 16);
  if ((count === 0xffff || offset === 0xffffffff) && end >= 20 && u32(view, end - 20) === 0x07064b50) {
    const at = u64(view, end - 20 + 8);
    if (at + 56 > n || u32(view, at) !== 0x06064b50) return null;
    count = u64(view, at + 32);
    offset = u64(view, at + 48);
  }
  const entries: ZipEntry[] = [];
  let at = offset;
  for (let i = 0; i < count; i += 1) {
    if (at + 46 > n || u32(view, at) !== 0x02014b50) return null;
    const nameLength = u16(view, at + 28);
    const extraLength = u16(view, at + 30);
    const commentLength = u16(view, at + 32);
    if (at + 46 + nameLength + extraLength > n) return null;
    const entry: ZipEntry = {
      name: NAME_DECODER.decode(bytes.subarray(at + 46, at + 46 + nameLength)),
      method: u16(view, at + 10),
      compressedSize: u32(view, at + 20),
      size: u32(view, at + 24),
      localOffset: u32(view, at + 42),
    };
    // Sizes too large for the classic fields sit in the zip64 extra field,
    // in this order, each only when its classic field is full.
    let extra = at + 46 + nameLength;
    const extraEnd = extra + extraLength;
    while (extra + 4 <= extraEnd) {
      const id = u16(view, extra);
      const length = u16(view, extra + 2);
      if (id === 0x0001) {
        let field = extra + 4;
        for (const key of ["size", "compressedSize", "localOffset"] as const) {
          if (entry[key] !== 0xffffffff) continue;
          if (field + 8 > extra + 4 + length) return null;
          entry[key] = u64(view, field);
          field += 8;
        }
      }
      extra += 4 + length;
    }
    entries.push(entry);
    at += 46 + nameLength + extraLength + commentLength;
  }
  return entries;
}

/** The compressed bytes of an entry, or null when its local header is not where the directory says. */
function entryData(bytes: Uint8Array, entry: ZipEntry): Uint8Array | null {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const at = entry.localOffset;
  if (at + 30 > bytes.byteLength || u32(view, at) !== 0x04034b50) return null;
  const start = at + 30 + u16(view, at + 26) + u16(view, at + 28);
  const stop = start + entry.compressedSize;
  if (stop > bytes.byteLength) return null;
  return bytes.subarray(start, stop);
}

const LT = 0x3c;
const GT = 0x3e;
const SLASH = 0x2f;
const R = 0x72;
const O = 0x6f;
const W = 0x77;

function isSpace(b: number): boolean {
  return b === 0x20 || b === 0x09 || b === 0x0a || b === 0x0d;
}

/**
 * Scans XML bytes chunk by chunk, jumping from one "<" to the next: the
 * longest stretch between two tag starts (which holds any text between
 * tags) and, for a worksheet, the rows that are not empty self-closing
 * tags. A tag cut by a chunk's end is kept and finished with the next.
 */
class XmlScan {
  rows = 0;
  tooLong = false;
  /** Bytes since the last "<" seen. */
  private run = 0;
  private pending: Uint8Array | null = null;

  push(input: Uint8Array): void {
    let bytes = input;
    if (this.pending) {
      bytes = new Uint8Array(this.pending.length + input.length);
      bytes.set(this.pending);
      bytes.set(input, this.pending.length);
      this.pending = null;
    }
    const n = bytes.length;
    let previous = -1 - this.run;
    for (let i = bytes.indexOf(LT); i !== -1; i = bytes.indexOf(LT, i + 1)) {
      if (i - previous - 1 > MAX_TEXT_RUN_BYTES) {
        this.tooLong = true;
        return;
      }
      if (n - i < 6) return this.keep(bytes, i, previous);
      if (bytes[i + 1] === R && bytes[i + 2] === O && bytes[i + 3] === W) {
        const next = bytes[i + 4];
        if (next === GT) this.rows += 1;
        else if (isSpace(next)) {
          const end = bytes.indexOf(GT, i + 4);
          if (end === -1) return this.keep(bytes, i, previous);
          if (bytes[end - 1] !== SLASH) this.rows += 1;
        }
      }
      previous = i;
    }
    this.run = n - previous - 1;
    if (this.run > MAX_TEXT_RUN_BYTES) this.tooLong = true;
  }

  /** Keeps the unfinished tag at `at` for the next chunk. */
  private keep(bytes: Uint8Array, at: number, previous: number): void {
    if (bytes.length - at > MAX_TEXT_RUN_BYTES) {
      this.tooLong = true;
      return;
    }
    this.run = at - previous - 1;
    this.pending = bytes.slice(at);
  }
}

function isWorksheet(name: string): boolean {
  return /^xl\/worksheets\/[^/]+\.xml$/i.test(name);
}

/**
 * The bytes as a stream of small pieces, each made only when the inflater
 * asks for more, so nothing runs ahead of the checks.
 */
function inPieces(data: Uint8Array): ReadableStream<Uint8Array<ArrayBuffer>> {
  let at = 0;
  return new ReadableStream<Uint8Array<ArrayBuffer>>(
    {
      pull(controller) {
        if (at >= data.length) {
          controller.close();
          return;
        }
        controller.enqueue(data.slice(at, at + INFLATE_PIECE_BYTES));
        at += INFLATE_PIECE_BYTES;
      },
    },
    { highWaterMark: 0 },
  );
}

async function scanEntry(data: Uint8Array, entry: ZipEntry, budget: number): Promise<string | null> {
  const worksheet = isWorksheet(entry.name);
  const scan = new XmlScan();
  const refuse = (): string | null => {
    if (scan.tooLong) return SPREADSHEET_MESSAGES.inflatedTooLarge;
    if (worksheet && scan.rows > MAX_SHEET_ROWS + 1) return SPREADSHEET_MESSAGES.tooManyRowsInFile;
    return null;
  };
  if (entry.method === 0) {
    scan.push(data);
    return refuse();
  }
  if (entry.method !== 8) return SPREADSHEET_MESSAGES.unreadable;
  const limit = Math.min(entry.size, budget);
  const stream = inPieces(data).pipeThrough(new DecompressionStream("deflate-raw"));
  const reader = stream.getReader();
  let inflated = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) return refuse();
      inflated += value.byteLength;
      // More than the directory declared is a lying archive; SheetJS would inflate it all the same.
      if (inflated > limit) return SPREADSHEET_MESSAGES.inflatedTooLarge;
      scan.push(value);
      const refusal = refuse();
      if (refusal) return refusal;
    }
  } catch {
    return SPREADSHEET_MESSAGES.unreadable;
  } finally {
    void reader.cancel().catch(() => undefined);
  }
}

/**
 * Null when the zip may be read whole; otherwise the Korean reason. Reads
 * the directory, then streams each XML part, stopping at the first limit.
 */
export async function checkZipWorkbook(bytes: Uint8Array): Promise<string | null> {
  const entries = zipDirectory(bytes);
  if (!entries) return SPREADSHEET_MESSAGES.unreadable;
  let declared = 0;
  for (const entry of entries) declared += entry.size;
  if (declared > MAX_INFLATED_BYTES) return SPREADSHEET_MESSAGES.inflatedTooLarge;
  let budget = MAX_INFLATED_BYTES;
  for (const entry of entries) {
    if (!/\.(xml|rels)$/i.test(entry.name) || entry.size === 0) continue;
    const data = entryData(bytes, entry);
    if (!data) return SPREADSHEET_MESSAGES.unreadable;
    const refusal = await scanEntry(data, entry, budget);
    if (refusal) return refusal;
    budget -= entry.size;
  }
  return null;
}
