// The one way page code reaches the native side. Inside the app the bridge
// global that the shell injects carries each call; Node tests swap in a
// transport that talks to the stdio test host.

export type Transport = (cmd: string, args: Record<string, unknown>) => Promise<unknown>;

interface ShellInternals {
  invoke: (cmd: string, args?: Record<string, unknown>) => Promise<unknown>;
}

declare global {
  interface Window {
    __RASU_INTERNALS__?: ShellInternals;
  }
}

let override: Transport | null = null;

/** Replaces the transport (tests); null restores the in-app bridge. */
export function setTransport(transport: Transport | null): void {
  override = transport;
}

/** True inside the desktop shell (or when a test transport is set). */
export function isInShell(): boolean {
  if (override) return true;
  return typeof window !== "undefined" && typeof window.__RASU_INTERNALS__?.invoke === "function";
}

/**
 * Calls a native command. Resolves with its JSON answer; rejects with one
 * plain string, the command's error text.
 */
export function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  if (override) return override(cmd, args) as Promise<T>;
  if (typeof window === "undefined" || !window.__RASU_INTERNALS__) {
    return Promise.reject("데스크톱 앱에서만 사용할 수 있습니다.");
  }
  return window.__RASU_INTERNALS__.invoke(cmd, args) as Promise<T>;
}
