// Display scale: the whole dashboard made smaller or larger through the web
// view's zoom factor. The choice belongs to this computer only, so it lives
// in browser storage and not in the database.
import { localStore } from "./shell/web-view";

export const UI_SCALE_KEY = "rasu:ui:scale";

export type UiScaleKey = "small" | "normal" | "large";

export interface UiScaleOption {
  key: UiScaleKey;
  label: string;
  factor: number;
  description: string;
}

export const UI_SCALE_OPTIONS: readonly UiScaleOption[] = [
  { key: "small", label: "작게", factor: 0.93, description: "한 화면에 더 많이 보여요" },
  { key: "normal", label: "보통", factor: 1, description: "기본값" },
  { key: "large", label: "크게", factor: 1.15, description: "글자와 버튼이 커져서 읽기 편해요" },
];

/** The factor of a scale key; 1 for anything unknown. */
export function uiScaleFactor(key: string): number {
  return UI_SCALE_OPTIONS.find((o) => o.key === key)?.factor ?? 1;
}

/** "small" or "large" when exactly that is stored; otherwise "normal". */
export function readUiScale(): UiScaleKey {
  try {
    const stored = localStore()?.getItem(UI_SCALE_KEY);
    return stored === "small" || stored === "large" ? stored : "normal";
  } catch {
    return "normal";
  }
}

/** Sets the web view's zoom to the key's factor inside the shell; never rejects. */
export async function applyUiScale(key: string): Promise<void> {
  try {
    const { isInShell } = await import("./shell/desktop");
    if (!isInShell()) return;
    const { setZoom } = await import("./shell/window");
    await setZoom(uiScaleFactor(key));
  } catch {
    // A failed zoom leaves the previous one.
  }
}

/** Stores the choice (ignoring a storage failure) and applies it. */
export async function setUiScale(key: UiScaleKey): Promise<void> {
  try {
    localStore()?.setItem(UI_SCALE_KEY, key);
  } catch {
    // Not stored: the choice is lost at the next start.
  }
  await applyUiScale(key);
}
