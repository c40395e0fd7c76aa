// Long row work in slices. Work over thousands of rows (the member import's
// reading and checks, the reminders written from the whole register) is
// written as generators that yield after every slice of rows: run to the end
// in one go (tests, small lists) or stepped, handing the page its turn
// between runs of slices, so it paints and answers input meanwhile.
//
// Why a budget and a message port: a pause after every slice leaves the
// page idle between short slices, and a zero-delay timer set from a timer
// is held back to at least 4 ms by the browser after a few rounds. So
// slices run back to back until `SLICE_BUDGET_MS` has passed, and the
// pause is a message to a port of the page's own, delivered as the next
// task, after the page has painted and handled its input.

/** Rows handled between two yields. */
export const SLICE_ROWS = 250;

/** The longest the page's thread is held before it gets its turn. */
export const SLICE_BUDGET_MS = 16;

export type Stepwise<T> = Generator<void, T, void>;

/** Runs the work to its end without pausing. */
export function runAtOnce<T>(work: Stepwise<T>): T {
  for (;;) {
    const step = work.next();
    if (step.done) return step.value;
  }
}

export interface SliceOptions {
  /** Hands the page its turn; the next task by default. */
  pause?: () => Promise<void>;
  /** The clock, in milliseconds; the page's by default. */
  now?: () => number;
  budgetMs?: number;
}

/** Runs the work, handing the page its turn whenever a run of slices has used up the budget. */
export async function runInSlices<T>(work: Stepwise<T>, options: SliceOptions = {}): Promise<T> {
  const { pause = nextTask, now = () => performance.now(), budgetMs = SLICE_BUDGET_MS } = options;
  let started = now();
  for (;;) {
    const step = work.next();
    if (step.done) return step.value;
    if (now() - started >= budgetMs) {
      await pause();
      started = now();
    }
  }
}

/** Resolves in the page's next task: through a message port where there is one, else a zero-delay timer. */
export function nextTask(): Promise<void> {
  if (typeof MessageChannel === "undefined") return new Promise((resolve) => setTimeout(resolve, 0));
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}
