// Desktop test: the page runs inside the shell when either of the globals
// that the shell's injected scripts define is present: the internal bridge
// object, or the optional public global. The dashboard gate, the dialogs
// and the update check use it.

declare global {
  interface Window {
    __RASU__?: unknown;
  }
}

export function isDesktopShell(): boolean {
  if (typeof window === "undefined") return false;
  return window.__RASU_INTERNALS__ !== undefined || window.__RASU__ !== undefined;
}

// Whether native commands can be called here (inside the shell, or with a
// test transport set): the transport's own answer, for callers outside lib/shell.
export { isInShell } from "./transport";
