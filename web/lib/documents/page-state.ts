// Small decisions of the records page's state, kept apart from React so
// they can be tested as they are.
import { ALL_FOLDER } from "./categories";

/** How long "저장되었습니다." stays after a save. */
export const SAVED_STATUS_MS = 2000;

/** Files the upload dialog opens with, and the folder it preselects. */
export interface UploadRequest<F = File> {
  category?: string;
  files: F[];
}

/**
 * The dialog opened by files dropped on a folder (that folder preselected)
 * or on the list (`folder` null: the selected folder, none for "전체").
 * Null when nothing was dropped.
 */
export function dropRequest<F>(files: F[], folder: string | null, selected: string): UploadRequest<F> | null {
  if (files.length === 0) return null;
  const target = folder ?? selected;
  return { files, category: target === ALL_FOLDER ? undefined : target };
}

/** The names added on this page with `name` added once. */
export function withAddedFolder(added: readonly string[], name: string): string[] {
  return added.includes(name) ? [...added] : [...added, name];
}

/** Whether leaving the editor may go ahead without asking, or must ask, or is refused. */
export function discardDecision(state: { saving: boolean; dirty: boolean }): "refuse" | "ask" | "allow" {
  if (state.saving) return "refuse";
  return state.dirty ? "ask" : "allow";
}
