// The native photo command (the gallery's uploads).
//   "upload_local_photo" {base64Data, albumId, filename} -> the stored file's local path
// base64Data is bare base64 or a data URL; the photo is stored as
// {configuration folder}/photos/{album}/{file}, the names reduced to safe
// characters, replacing a stored photo of that name whole.
import { invoke } from "./transport";

/** Stores one photo; rejects with the command's error text. */
export function uploadLocalPhoto(base64Data: string, albumId: string, filename: string): Promise<string> {
  return invoke<string>("upload_local_photo", { base64Data, albumId, filename });
}
