// What the page benchmarks share: the summary line of a set of timings and
// the time of one action in the real window until the page shows it.
import type { Browser } from "../web/tests/e2e/support/app";

/** "median …, p95 …, max … (n=…)" of the timings in milliseconds. */
export function stats(values: number[], digits = 1): string {
  if (values.length === 0) return "no runs (n=0)";
  const s = [...values].sort((a, b) => a - b);
  const pick = (q: number) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  return `median ${pick(0.5).toFixed(digits)} ms, p95 ${pick(0.95).toFixed(digits)} ms, max ${s[s.length - 1].toFixed(digits)} ms (n=${s.length})`;
}

/** Runs `act` in the page and answers the time until `ready` holds and the next frame is painted. */
export async function timed(browser: Browser, act: string, ready: string): Promise<number> {
  return browser.executeAsync(
    (actSrc: string, readySrc: string, done: (ms: number) => void) => {
      const run = new Function(actSrc) as () => void;
      const isReady = new Function(`return (${readySrc});`) as () => boolean;
      const t0 = performance.now();
      run();
      const wait = () => {
        if (isReady()) requestAnimationFrame(() => setTimeout(() => done(performance.now() - t0), 0));
        else requestAnimationFrame(wait);
      };
      wait();
    },
    act,
    ready,
  );
}

/** The parts of one action's time: handled (the page's own work), laid out, painted. */
export interface Split {
  /** From the action to the end of the page's own work (React's render and commit run in a microtask after it). */
  handled: number;
  /** Then to the end of the layout, forced by reading a size. */
  laidOut: number;
  /** Then to the frame painted after it (includes the wait for that frame). */
  total: number;
}

/**
 * As `timed`, with the time split at the end of the handling and at the end
 * of the layout. `ready` is checked once the layout is done and then at each
 * frame; the parts count only when it already held at the layout.
 */
export async function timedSplit(browser: Browser, act: string, ready: string): Promise<Split & { readyAtLayout: boolean }> {
  return browser.executeAsync(
    (actSrc: string, readySrc: string, done: (s: Split & { readyAtLayout: boolean }) => void) => {
      const run = new Function(actSrc) as () => void;
      const isReady = new Function(`return (${readySrc});`) as () => boolean;
      const t0 = performance.now();
      run();
      queueMicrotask(() => {
        const handled = performance.now() - t0;
        void document.body.offsetHeight;
        const laidOut = performance.now() - t0;
        const readyAtLayout = isReady();
        const wait = () => {
          if (isReady()) requestAnimationFrame(() => setTimeout(() => done({ handled, laidOut, total: performance.now() - t0, readyAtLayout }), 0));
          else requestAnimationFrame(wait);
        };
        wait();
      });
    },
    act,
    ready,
  );
}
