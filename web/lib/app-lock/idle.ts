// Idle detection of the app lock: user activity on the window resets the
// clock, and a check every 10 seconds locks once the idle limit has passed.
import { activityTarget } from "../shell/web-view";

export const IDLE_CHECK_INTERVAL_MS = 10_000;
export const ACTIVITY_EVENTS = ["mousemove", "mousedown", "keydown", "touchstart", "wheel"] as const;

export interface IdleWatchEnv {
  target: Pick<Window, "addEventListener" | "removeEventListener">;
  now: () => number;
  setInterval: (fn: () => void, ms: number) => unknown;
  clearInterval: (handle: unknown) => void;
}

function browserEnv(): IdleWatchEnv {
  return {
    target: activityTarget(),
    now: () => Date.now(),
    setInterval: (fn, ms) => setInterval(fn, ms),
    clearInterval: (handle) => clearInterval(handle as ReturnType<typeof setInterval>),
  };
}

/**
 * Calls onIdle when no activity was seen for `minutes` (checked every 10 s).
 * Answers the function that stops watching. 0 minutes never locks.
 */
export function watchIdle(minutes: number, onIdle: () => void, env: IdleWatchEnv = browserEnv()): () => void {
  if (!(minutes > 0)) return () => {};
  let lastActivity = env.now();
  const onActivity = () => {
    lastActivity = env.now();
  };
  for (const name of ACTIVITY_EVENTS) env.target.addEventListener(name, onActivity, { passive: true });
  const handle = env.setInterval(() => {
    if (env.now() - lastActivity >= minutes * 60_000) onIdle();
  }, IDLE_CHECK_INTERVAL_MS);
  return () => {
    env.clearInterval(handle);
    for (const name of ACTIVITY_EVENTS) env.target.removeEventListener(name, onActivity);
  };
}
