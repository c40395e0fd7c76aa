// The file-system plugin (plugin "fs"). Every path must lie inside a scope
// of the permission table or have been picked in a native dialog; otherwise the plugin
// refuses with its own error text.
//
// Page-side command names and argument keys:
//   "plugin:fs|exists"    {path}                       -> boolean
//   "plugin:fs|mkdir"     {path, options: {recursive, mode?}} -> null
//   "plugin:fs|read_file" {path}                       -> base64 text of the bytes
//   "plugin:fs|write_file"{path, data, options}        -> null; data is base64 text
//   "plugin:fs|stat"      {path}                       -> {size, isFile, isDirectory, mode, …}
//   "plugin:fs|open"      {path, options}              -> handle (rid)
//   "plugin:fs|read"      {rid, len}                   -> base64 text of up to len bytes
//   "plugin:fs|write"     {rid, data}                  -> the number of bytes written
//   "plugin:resources|close" {rid}                     -> null
//   "plugin:fs|rename"    {oldPath, newPath}           -> null
//   "plugin:fs|remove"    {path, options: {recursive}} -> null
//   "plugin:fs|read_dir"  {path}                       -> [{name, isDirectory, isFile, isSymlink}]
// Bytes never cross the channel as a JSON array of numbers: see base64.ts.
import { base64ToBytes, bytesToBase64 } from "./base64";
import { invoke } from "./transport";

export interface DirEntry {
  name: string;
  isDirectory: boolean;
  isFile: boolean;
  isSymlink: boolean;
}

export interface MkdirOptions {
  /** Create missing parent folders too (default true). */
  recursive?: boolean;
  /** Permission bits of every folder this call creates (e.g. 0o700); folders that exist keep theirs. */
  mode?: number;
}

export interface WriteFileOptions {
  /** Append instead of replacing the file. */
  append?: boolean;
  /** Create the file when it is missing (default true). */
  create?: boolean;
  /** Permission bits of a file this call creates (e.g. 0o600); a file that exists keeps its own. */
  mode?: number;
}

/** What stat answers of a path (the fields pages use). */
export interface FileInfo {
  size: number;
  isFile: boolean;
  isDirectory: boolean;
  /** The file's type and permission bits, as the platform gives them. */
  mode: number;
}

export interface RemoveOptions {
  /** Remove a folder with everything in it. */
  recursive?: boolean;
}

export function exists(path: string): Promise<boolean> {
  return invoke<boolean>("plugin:fs|exists", { path });
}

export async function mkdir(path: string, options: MkdirOptions = {}): Promise<void> {
  const recursive = options.recursive ?? true;
  await invoke("plugin:fs|mkdir", { path, options: options.mode === undefined ? { recursive } : { recursive, mode: options.mode } });
}

/** Size, kind and mode of a path (links followed). */
export async function stat(path: string): Promise<FileInfo> {
  const info = await invoke<Partial<FileInfo> | null>("plugin:fs|stat", { path });
  if (!info || typeof info.size !== "number") {
    throw new Error("plugin:fs|stat answered no size");
  }
  return { size: info.size, isFile: Boolean(info.isFile), isDirectory: Boolean(info.isDirectory), mode: Number(info.mode ?? 0) };
}

/** The whole file as bytes (the plugin answers base64 text). */
export async function readFile(path: string): Promise<Uint8Array> {
  const answer = await invoke<unknown>("plugin:fs|read_file", { path });
  if (typeof answer !== "string") {
    throw new Error("plugin:fs|read_file answered no base64 text");
  }
  return base64ToBytes(answer);
}

/** The whole file as UTF-8 text (read as bytes, decoded here). */
export async function readTextFile(path: string): Promise<string> {
  return new TextDecoder().decode(await readFile(path));
}

/** Writes the whole file; the bytes travel as base64 text in `data`. */
export async function writeFile(
  path: string,
  data: Uint8Array | ArrayBuffer,
  options: WriteFileOptions = {},
): Promise<void> {
  await invoke("plugin:fs|write_file", { path, data: bytesToBase64(data), options });
}

/** Writes the text as UTF-8 through write_file. */
export function writeTextFile(path: string, text: string, options: WriteFileOptions = {}): Promise<void> {
  return writeFile(path, new TextEncoder().encode(text), options);
}

/** Moves a file (or folder) without copying it. */
export async function rename(oldPath: string, newPath: string): Promise<void> {
  await invoke("plugin:fs|rename", { oldPath, newPath });
}

export async function remove(path: string, options: RemoveOptions = {}): Promise<void> {
  await invoke("plugin:fs|remove", { path, options: { recursive: options.recursive ?? false } });
}

export async function readDir(path: string): Promise<DirEntry[]> {
  const entries = await invoke<DirEntry[]>("plugin:fs|read_dir", { path });
  return Array.isArray(entries) ? entries : [];
}

/** Opens a file for reading in pieces; answers the handle (close it with closeHandle). */
export function openForReading(path: string): Promise<number> {
  return invoke<number>("plugin:fs|open", { path, options: { read: true } });
}

/** Up to `len` bytes from the handle's position; empty at the end. */
export async function readPiece(rid: number, len: number): Promise<Uint8Array> {
  const answer = await invoke<unknown>("plugin:fs|read", { rid, len });
  if (typeof answer !== "string") {
    throw new Error("plugin:fs|read answered no base64 text");
  }
  return base64ToBytes(answer);
}

/**
 * Opens a file for writing from its start, created when missing (with
 * `mode`, e.g. 0o600) and emptied when present; answers the handle (close it
 * with closeHandle).
 */
export function openForWriting(path: string, options: { mode?: number } = {}): Promise<number> {
  const base = { write: true, create: true, truncate: true };
  return invoke<number>("plugin:fs|open", { path, options: options.mode === undefined ? base : { ...base, mode: options.mode } });
}

/** Writes the bytes at the handle's position; answers how many were written. */
export async function writePiece(rid: number, bytes: Uint8Array): Promise<number> {
  const written = await invoke<unknown>("plugin:fs|write", { rid, data: bytesToBase64(bytes) });
  if (typeof written !== "number") {
    throw new Error("plugin:fs|write answered no count");
  }
  return written;
}

/** Closes a handle from openForReading or openForWriting. */
export async function closeHandle(rid: number): Promise<void> {
  await invoke("plugin:resources|close", { rid });
}
