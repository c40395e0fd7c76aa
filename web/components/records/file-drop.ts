// Drag-and-drop of files from the file manager onto the records page.
import type { DragEvent } from "react";

/** True while the drag carries files (not text or an element of the page). */
export function dragHasFiles(e: DragEvent): boolean {
  return Array.from(e.dataTransfer?.types ?? []).includes("Files");
}

/** Handlers that accept dropped files on one target. */
export function fileDropHandlers(onOver: () => void, onLeave: () => void, onFiles: (files: File[]) => void) {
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
      onFiles(Array.from(e.dataTransfer.files));
    },
  };
}
