// The web view's own facilities, for the page's modules outside lib/shell:
// its two storages, its window events, its own alert and confirm boxes and
// the window as the target of the user's activity. Outside a page (Node
// tests without a window) each answers null or false or does nothing, so
// the modules that use them stay testable; a test that needs them puts a
// `window` in place first. Nothing here calls a native command.

/** The page's localStorage, or null when there is none or it cannot be reached. */
export function localStore(): Storage | null {
  try {
    return typeof window !== "undefined" ? window.localStorage : null;
  } catch {
    return null;
  }
}

/** The page's sessionStorage, or null when there is none or it cannot be reached. */
export function sessionStore(): Storage | null {
  try {
    return typeof window !== "undefined" ? window.sessionStorage : null;
  } catch {
    return null;
  }
}

/** True in a page (a window exists). */
export function hasWindow(): boolean {
  return typeof window !== "undefined";
}

/** Dispatches an event on the window; nothing outside a page. */
export function dispatchWindowEvent(event: Event): void {
  if (typeof window !== "undefined") window.dispatchEvent(event);
}

/** The web view's own confirm box; false when there is none. */
export function webViewConfirm(message: string): boolean {
  return typeof window !== "undefined" && typeof window.confirm === "function" ? window.confirm(message) : false;
}

/** The web view's own alert box; nothing when there is none. */
export function webViewAlert(message: string): void {
  if (typeof window !== "undefined" && typeof window.alert === "function") window.alert(message);
}

/** Where the user's activity (pointer, keys, wheel) is heard: the window. */
export function activityTarget(): Pick<Window, "addEventListener" | "removeEventListener"> {
  return window;
}
