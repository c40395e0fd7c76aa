// Files dropped onto the window from the desktop, for the gallery: a drop
// from the desktop gives the page no File objects, so the window's record of
// the drop is asked, and each file is uploaded by its recorded path.
import { takeDroppedFiles } from "../shell/drop";
import type { DbResult } from "../data/types";
import type { DroppedUpload } from "./gallery-data";

export async function takeDroppedPhotos(): Promise<DbResult<DroppedUpload[]>> {
  const dropped = await takeDroppedFiles();
  return { data: dropped.data.map((f) => ({ sourcePath: f.path, name: f.name })), error: dropped.error };
}
