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

export interface Printed {
  /** The click's own task: the document built and handed to the shell. */
  click: number;
  /** The longest gap of a 10 ms probe from the click until the print is over. */
  longestBlock: number;
  /** From the click until the shell answers that the document is printed (a PDF here). */
  total: number;
}

/**
 * Clicks the print button `button` and times the page until the shell answers
 * that the document is printed (to a PDF: the harness sets RASU_PRINT_TO_PDF).
 */
export async function timedPrint(browser: Browser, button: string): Promise<Printed> {
  await browser.execute((sel: string) => {
    const w = window as unknown as {
      __RASU_INTERNALS__: { invoke: (c: string, a?: Record<string, unknown>) => Promise<unknown> };
      __through?: (c: string, a?: Record<string, unknown>) => Promise<unknown>;
      __printed?: number;
      __gap: number;
      __last: number;
      __probe: ReturnType<typeof setInterval>;
      __click: number;
      __t0: number;
    };
    const internals = w.__RASU_INTERNALS__;
    w.__through ??= internals.invoke.bind(internals);
    const through = w.__through;
    w.__printed = undefined;
    internals.invoke = (c, a) => {
      const answer = through(c, a);
      return c === "plugin:webview|print_document" ? answer.finally(() => (w.__printed = performance.now())) : answer;
    };
    w.__gap = 0;
    w.__last = performance.now();
    clearInterval(w.__probe);
    w.__probe = setInterval(() => {
      const now = performance.now();
      w.__gap = Math.max(w.__gap, now - w.__last);
      w.__last = now;
    }, 10);
    w.__t0 = performance.now();
    (document.querySelector(sel) as HTMLElement).click();
    w.__click = performance.now() - w.__t0;
  }, button);
  await browser.waitUntil(() => browser.execute(() => (window as unknown as { __printed?: number }).__printed !== undefined), {
    timeout: 120_000,
    timeoutMsg: "the print did not finish",
  });
  return browser.execute(() => {
    const w = window as unknown as { __printed: number; __gap: number; __probe: ReturnType<typeof setInterval>; __click: number; __t0: number };
    clearInterval(w.__probe);
    return { click: w.__click, longestBlock: Math.max(w.__gap, w.__click), total: w.__printed - w.__t0 };
  });
}
