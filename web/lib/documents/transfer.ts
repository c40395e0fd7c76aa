// How a file's bytes travel to the native side and how a stored file is
// hashed, without ever holding the page's thread for long:
//  - a file over the limit is refused at once from its known size, with the
//    message the native save answers;
//  - a small file goes whole, as base64 text in one save_document call;
//  - a larger one is staged in pieces through the upload route (hashed on
//    the native side as it arrives), then saved by its upload id;
//  - a stored file is hashed in pieces read through the file-system plugin,
//    the page yielding between pieces.
// Progress is reported in bytes.
import { sha256 } from "@noble/hashes/sha2.js";
import { bytesToHex } from "@noble/hashes/utils.js";

import type { DroppedLookup } from "../shell/drop";
import * as fs from "../shell/fs";
import type { PieceAddress, PieceResult } from "../shell/upload";

const MiB = 1024 * 1024;

/** The largest file save_document stores: 100 MiB. */
export const UPLOAD_LIMIT_BYTES = 100 * MiB;
/** Files up to this size go whole, as base64 text. */
export const INLINE_UPLOAD_BYTES = 2 * MiB;
/** One piece of a staged upload. */
export const UPLOAD_PIECE_BYTES = 1 * MiB;
/** Pieces of one upload under way at once. */
export const UPLOAD_PIECES_IN_FLIGHT = 2;
/** One piece read when hashing a stored file. */
export const HASH_READ_BYTES = 512 * 1024;
/** Hashing works through this much before letting the page answer input. */
export const HASH_SLICE_BYTES = 128 * 1024;
/** Work on more bytes than this shows progress. */
export const PROGRESS_THRESHOLD_BYTES = 3 * MiB;

/** The native side's size refusal for a file of `size` bytes, or null when it fits. */
export function oversizeMessage(size: number): string | null {
  if (size <= UPLOAD_LIMIT_BYTES) return null;
  return `파일 크기 초과: ${Math.floor(size / MiB)}MB (최대 100MB)`;
}

export type Transfer = "refuse" | "inline" | "staged";

/** How a file of `size` bytes is sent; staging needs the app's upload route. */
export function transferFor(size: number, routeAvailable: boolean): Transfer {
  if (oversizeMessage(size) !== null) return "refuse";
  return routeAvailable && size > INLINE_UPLOAD_BYTES ? "staged" : "inline";
}

/** How a file the page holds as a File (dropped, or chosen in the browser's file input) is stored. */
export type FileTransfer =
  | { kind: "refuse"; message: string }
  | { kind: "native"; path: string }
  | { kind: "inline" }
  | { kind: "staged" };

/**
 * The way of a File of `size` bytes, given what the native side answered
 * about it as a dropped file (null when it was not asked):
 *  - over the limit it is refused from its size, whatever else is known;
 *  - when exactly one file the user dropped onto the window fits it, that
 *    file is copied natively from its path, its bytes never in the page;
 *  - otherwise (nothing fits, several do, or it could not be asked: say a
 *    file dragged from a browser) the page sends the bytes itself, staged
 *    in pieces where the upload route exists and the file is large.
 */
export function fileTransfer(size: number, lookup: DroppedLookup | null, routeAvailable: boolean): FileTransfer {
  const oversize = oversizeMessage(size);
  if (oversize !== null) return { kind: "refuse", message: oversize };
  if (lookup?.match === "one") return { kind: "native", path: lookup.path };
  return { kind: transferFor(size, routeAvailable) === "staged" ? "staged" : "inline" };
}

/**
 * What a drop onto the page carries: File objects ("files"; from a browser,
 * or from the desktop where the web view hands them over), a drop from the
 * desktop whose files the web view withholds, so that only its
 * "text/uri-list" type shows ("desktop": the window recorded its files), or
 * nothing to upload ("none": say text or an element of the page).
 */
export type DropContents = "files" | "desktop" | "none";

export function dropContents(fileCount: number, types: readonly string[]): DropContents {
  if (fileCount > 0) return "files";
  if (types.includes("Files") || types.includes("text/uri-list")) return "desktop";
  return "none";
}

/** [start, end) of each piece; an empty file is one empty piece. */
export function pieceRanges(size: number, pieceBytes: number = UPLOAD_PIECE_BYTES): Array<[number, number]> {
  const out: Array<[number, number]> = [];
  for (let start = 0; start < size; start += pieceBytes) out.push([start, Math.min(size, start + pieceBytes)]);
  return out.length > 0 ? out : [[0, 0]];
}

/** A fresh upload id: 32 lower-case hex digits. */
export function newUploadId(): string {
  const bytes = new Uint8Array(16);
  globalThis.crypto.getRandomValues(bytes);
  return bytesToHex(bytes);
}

/** Bytes done of bytes in all, over several files. */
export interface Progress {
  done: number;
  total: number;
}

/** Whole percent of a progress, 0 when there is nothing to do. */
export function percentOf(p: Progress): number {
  return p.total > 0 ? Math.min(100, Math.floor((p.done / p.total) * 100)) : 0;
}

/** Whether work on `total` bytes shows progress. */
export function showsProgress(total: number): boolean {
  return total > PROGRESS_THRESHOLD_BYTES;
}

/** A staged upload, ready for save_document's stagedUpload form. */
export interface StagedUpload {
  id: string;
  size: number;
  sha256: string;
}

export type PieceSender = (address: PieceAddress, piece: Blob) => Promise<PieceResult>;

const NO_UPLOAD_HASH = "업로드한 파일의 해시를 받지 못했습니다";

/**
 * Sends a file in pieces and answers the staged upload with the SHA-256 the
 * native side computed. The first piece starts the upload on its own; the
 * others follow with up to UPLOAD_PIECES_IN_FLIGHT under way at once, so
 * the transfer of one overlaps the writing of another. `onSent` gets the
 * bytes sent so far after each piece. A failure answers the native side's
 * text; no piece starts after it.
 */
export async function stageUpload(
  file: Pick<Blob, "size" | "slice">,
  send: PieceSender,
  onSent: (bytes: number) => void = () => {},
  id: string = newUploadId(),
): Promise<{ data: StagedUpload; error: null } | { data: null; error: string }> {
  const [first, ...rest] = pieceRanges(file.size);
  let sent = 0;
  let sha256: string | undefined;
  let failure: string | null = null;
  const one = async ([start, end]: [number, number]) => {
    const answer = await send({ id, offset: start, total: file.size }, file.slice(start, end));
    if (answer.error !== null) {
      failure ??= answer.error;
      return;
    }
    sent += end - start;
    if (answer.data.sha256) sha256 = answer.data.sha256;
    onSent(sent);
  };
  await one(first);
  let next = 0;
  const lane = async () => {
    while (failure === null && next < rest.length) await one(rest[next++]);
  };
  await Promise.all(Array.from({ length: Math.min(UPLOAD_PIECES_IN_FLIGHT, rest.length) }, lane));
  if (failure !== null) return { data: null, error: failure };
  if (!sha256 || !/^[0-9a-f]{64}$/.test(sha256)) return { data: null, error: NO_UPLOAD_HASH };
  return { data: { id, size: file.size, sha256 }, error: null };
}

/** Lets the page answer input and paint before the next piece of work. */
export function yieldToPage(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

/** Reads pieces of a source; an empty piece ends it. */
export type PieceReader = (len: number) => Promise<Uint8Array>;

/**
 * SHA-256 (64 lower-case hex digits) of everything a reader yields, hashed
 * a slice at a time with the page yielding in between. `onHashed` gets the
 * bytes hashed so far.
 */
export async function sha256OfPieces(read: PieceReader, onHashed: (bytes: number) => void = () => {}): Promise<string> {
  const hash = sha256.create();
  let done = 0;
  for (;;) {
    const piece = await read(HASH_READ_BYTES);
    if (piece.length === 0) break;
    for (let at = 0; at < piece.length; at += HASH_SLICE_BYTES) {
      hash.update(piece.subarray(at, at + HASH_SLICE_BYTES));
      await yieldToPage();
    }
    done += piece.length;
    onHashed(done);
  }
  return bytesToHex(hash.digest());
}

/** SHA-256 of a stored file, read in pieces through the file-system plugin. */
export async function sha256OfStoredFile(filePath: string, onHashed?: (bytes: number) => void): Promise<string> {
  const rid = await fs.openForReading(filePath);
  try {
    return await sha256OfPieces((len) => fs.readPiece(rid, len), onHashed);
  } finally {
    await fs.closeHandle(rid).catch(() => {});
  }
}
