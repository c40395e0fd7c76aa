// Drag-and-drop of files onto the records page. A drop from the desktop may
// come without File objects (WebKitGTK withholds them and shows only a
// "text/uri-list" type); the window has recorded its files, which are then
// copied natively (droppedItems). A drop that brings nothing to upload is
// left alone.
import type { DragEvent } from "react";

import { droppedItems, type UploadItem } from "@/lib/documents";

/** True while the drag may carry files (not text or an element of the page). */
export function dragHasFiles(e: DragEvent): boolean {
  const types = Array.from(e.dataTransfer?.types ?? []);
  return types.includes("Files") || types.includes("text/uri-list");
}

/** The files of a drop, as upload items; a failure is shown to the user. */
export async function itemsOfDrop(e: DragEvent): Promise<UploadItem[]> {
  const res = await droppedItems(Array.from(e.dataTransfer?.files ?? []), Array.from(e.dataTransfer?.types ?? []));
  if (res.error !== null) window.alert(res.error);
  return res.data;
}

/** Handlers that accept dropped files on one target. */
export function fileDropHandlers(onOver: () => void, onLeave: () => void, onFiles: (files: UploadItem[]) => void) {
  return {
    onDragOver(e: DragEvent) {
      if (!dragHasFiles(e)) return;
      e.preventDefault();
      e.stopPropagation();
      e.dataTransfer.dropEffect = "copy";
      onOver();
    },
    onDragLeave(e: DragEvent) {
      if (e.currentTarget.contains(e.relatedTarget as Node | null)) return;
      onLeave();
    },
    onDrop(e: DragEvent) {
      if (!dragHasFiles(e)) return;
      e.preventDefault();
      e.stopPropagation();
      void itemsOfDrop(e).then((items) => {
        if (items.length > 0) onFiles(items);
        else onLeave();
      });
    },
  };
}
