// Native dialogs (plugin "dialog"). The permission table grants only the
// commands "open", "save" and "message"; yes/no and OK/Cancel questions are
// message dialogs with other buttons, so ask and confirm send
// "plugin:dialog|message" too:
//   "plugin:dialog|open"    {options: {title?, defaultPath?, filters?, multiple?, directory?}}
//                           -> a path, a list of paths, or null when cancelled
//   "plugin:dialog|save"    {options: {title?, defaultPath?, filters?}} -> a path or null
//   "plugin:dialog|message" {message, title?, kind?, buttons?, okButtonLabel?, cancelButtonLabel?}
//                           buttons: "Ok" (default), "OkCancel" (confirm) or "YesNo" (ask)
//                           -> for "Ok": null or "Ok"; for questions: true/false
//                              (or the chosen button's name: "Ok", "Yes", "Cancel", "No")
import { invoke } from "./transport";

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface OpenDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: DialogFilter[];
  multiple?: boolean;
  directory?: boolean;
}

export interface SaveDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: DialogFilter[];
}

export type MessageKind = "info" | "warning" | "error";

export interface MessageDialogOptions {
  title?: string;
  kind?: MessageKind;
  okLabel?: string;
}

export interface ConfirmDialogOptions {
  title?: string;
  kind?: MessageKind;
  okLabel?: string;
  cancelLabel?: string;
}

function clean<T extends Record<string, unknown>>(o: T): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const [k, v] of Object.entries(o)) if (v !== undefined) out[k] = v;
  return out;
}

/** Chosen path(s), or null when the user cancels. */
export function open(options: OpenDialogOptions = {}): Promise<string | string[] | null> {
  return invoke<string | string[] | null>("plugin:dialog|open", { options: clean({ ...options }) });
}

/** Chosen path, or null when the user cancels. */
export function save(options: SaveDialogOptions = {}): Promise<string | null> {
  return invoke<string | null>("plugin:dialog|save", { options: clean({ ...options }) });
}

/** Shows a message dialog; resolves when it is closed. */
export async function message(text: string, options: MessageDialogOptions | string = {}): Promise<void> {
  const o = typeof options === "string" ? { title: options } : options;
  await invoke(
    "plugin:dialog|message",
    clean({ message: text, title: o.title, kind: o.kind, okButtonLabel: o.okLabel }),
  );
}

function isYes(answer: unknown, okLabel?: string): boolean {
  if (typeof answer === "boolean") return answer;
  if (typeof answer === "string") return answer === "Ok" || answer === "Yes" || (!!okLabel && answer === okLabel);
  return false;
}

async function question(
  buttons: "YesNo" | "OkCancel",
  text: string,
  options: ConfirmDialogOptions | string,
): Promise<boolean> {
  const o = typeof options === "string" ? { title: options } : options;
  const answer = await invoke<unknown>(
    "plugin:dialog|message",
    clean({
      message: text,
      title: o.title,
      kind: o.kind,
      buttons,
      okButtonLabel: o.okLabel,
      cancelButtonLabel: o.cancelLabel,
    }),
  );
  return isYes(answer, o.okLabel);
}

/** A Yes/No question; true for Yes. */
export function ask(text: string, options: ConfirmDialogOptions | string = {}): Promise<boolean> {
  return question("YesNo", text, options);
}

/** An OK/Cancel question; true for OK. */
export function confirm(text: string, options: ConfirmDialogOptions | string = {}): Promise<boolean> {
  return question("OkCancel", text, options);
}

/**
 * Files picked in the native open dialog, as absolute paths (several may be
 * chosen); an empty list when the user cancels. Each picked path may then be
 * read by the native side (save_document's sourcePath form) for the rest of
 * this run of the app.
 */
export async function pickFiles(options: Omit<OpenDialogOptions, "multiple" | "directory"> = {}): Promise<string[]> {
  const picked = await open({ ...options, multiple: true });
  if (picked === null || picked === undefined) return [];
  return (Array.isArray(picked) ? picked : [picked]).filter((p): p is string => typeof p === "string" && p !== "");
}
