// Window and web-view control (core modules "window" and "webview"). Only
// reading operations, close/destroy and the web view's zoom are granted
// by the permission table; size, position and title changes are refused by the shell.
//   "plugin:webview|set_webview_zoom" {label, value}  -> null (1 = 100 %)
//   "plugin:window|is_maximized"      {label}         -> boolean
//   "plugin:window|scale_factor"      {label}         -> number
//   "plugin:window|title"             {label}         -> text
//   "plugin:window|close"             {label}         -> null (asks the page first, as the title bar's close)
//   "plugin:window|destroy"           {label}         -> null (closes at once)
//   event "rasu://close-requested"    the user asked to close the window; sent
//                                     only while the page listens for it, and
//                                     the window then stays until the page
//                                     closes it (destroy)
//   "plugin:webview|print_document"   {html, landscape} -> "printed" | "cancelled"
//     (printed in a hidden web view of the shell's own; answered once the
//     print is over)
import { listen, type UnlistenFn } from "./event";
import { invoke } from "./transport";

interface ShellMetadata {
  currentWindow?: { label?: string };
  currentWebview?: { label?: string };
}

function metadata(): ShellMetadata | undefined {
  if (typeof window === "undefined") return undefined;
  const internals = window.__RASU_INTERNALS__ as { metadata?: ShellMetadata } | undefined;
  return internals?.metadata;
}

/** Label of the window this page runs in ("main" unless the shell says otherwise). */
export function currentWindowLabel(): string {
  return metadata()?.currentWindow?.label ?? "main";
}

/** Label of the web view this page runs in. */
export function currentWebviewLabel(): string {
  return metadata()?.currentWebview?.label ?? currentWindowLabel();
}

/** Sets the web view's zoom factor (1 = 100 %). */
export async function setZoom(factor: number, label: string = currentWebviewLabel()): Promise<void> {
  await invoke("plugin:webview|set_webview_zoom", { label, value: factor });
}

export function isMaximized(label: string = currentWindowLabel()): Promise<boolean> {
  return invoke<boolean>("plugin:window|is_maximized", { label });
}

export function scaleFactor(label: string = currentWindowLabel()): Promise<number> {
  return invoke<number>("plugin:window|scale_factor", { label });
}

export function title(label: string = currentWindowLabel()): Promise<string> {
  return invoke<string>("plugin:window|title", { label });
}

export async function close(label: string = currentWindowLabel()): Promise<void> {
  await invoke("plugin:window|close", { label });
}

/** The A4 paper of a print: its orientation and the margin of every side in millimetres (0 to 50). */
export interface PrintPaper {
  landscape: boolean;
  marginMm: number;
}

/**
 * Prints a complete HTML document in the shell's own hidden web view (its own
 * process, no scripts), so the page keeps answering while it is laid out and
 * printed. Resolves once the print is over: "printed" or "cancelled".
 */
export function printDocument(html: string, paper: PrintPaper = { landscape: false, marginMm: 0 }): Promise<"printed" | "cancelled"> {
  return invoke<"printed" | "cancelled">("plugin:webview|print_document", { html, landscape: paper.landscape, margin: paper.marginMm });
}

/** Closes the window at once, without asking the page. */
export async function destroy(label: string = currentWindowLabel()): Promise<void> {
  await invoke("plugin:window|destroy", { label });
}

export const CLOSE_REQUESTED_EVENT = "rasu://close-requested";

/**
 * Takes over the window's close requests: while the returned listener is
 * registered, a close request only calls `handler`, and the window stays
 * open unless the handler closes it (destroy). Resolves with the function
 * that gives close requests back to the window.
 */
export function onCloseRequested(handler: () => void): Promise<UnlistenFn> {
  return listen(CLOSE_REQUESTED_EVENT, () => handler());
}
