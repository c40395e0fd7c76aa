// The native photo commands (the gallery's files).
//   "upload_local_photo" {base64Data, albumId, filename} -> the stored file's local path
//   "upload_local_photo" {sourcePath, albumId, filename} -> the same, for a
//     file dropped onto the window (or picked in the open dialog) in this
//     run, copied natively: a desktop drop hands the page no bytes
//   "delete_local_photo" {path} -> null; removes a stored photo, and only
//     one inside {configuration folder}/photos/{album}
// base64Data is bare base64 or a data URL; the photo is stored as
// {configuration folder}/photos/{album}/{file}, the names reduced to safe
// characters, replacing a stored photo of that name whole.
import { invoke } from "./transport";

/** Stores one photo; rejects with the command's error text. */
export function uploadLocalPhoto(base64Data: string, albumId: string, filename: string): Promise<string> {
  return invoke<string>("upload_local_photo", { base64Data, albumId, filename });
}

/** Stores one dropped photo by its recorded path; rejects with the command's error text. */
export function uploadDroppedPhoto(sourcePath: string, albumId: string, filename: string): Promise<string> {
  return invoke<string>("upload_local_photo", { sourcePath, albumId, filename });
}

/** Removes one stored photo file; rejects with the command's error text. */
export async function deleteLocalPhoto(path: string): Promise<void> {
  await invoke<null>("delete_local_photo", { path });
}
