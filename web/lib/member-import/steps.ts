// Long row work in slices. The checks of a 10,000-row file are generators
// that yield after every slice of rows: run to the end in one go (tests,
// small files) or stepped with a pause between slices, so the page paints
// and answers input while a large file is checked.

/** Rows handled between two yields. */
export const SLICE_ROWS = 1000;

export type Stepwise<T> = Generator<void, T, void>;

/** Runs the work to its end without pausing. */
export function runAtOnce<T>(work: Stepwise<T>): T {
  for (;;) {
    const step = work.next();
    if (step.done) return step.value;
  }
}

/** Runs the work, handing the page its turn (a macrotask) between slices. */
export async function runInSlices<T>(work: Stepwise<T>, pause: () => Promise<void> = nextTask): Promise<T> {
  for (;;) {
    const step = work.next();
    if (step.done) return step.value;
    await pause();
  }
}

export function nextTask(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0));
}
