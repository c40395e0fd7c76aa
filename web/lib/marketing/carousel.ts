// The feature carousel's timing, kept apart from React so that it can run
// under a fake clock.
//
// Contract:
// - The state is the active entry (starting at the first) and a paused flag
//   (starting false).
// - While running, the active entry moves on by one every period (5,000 ms),
//   from the last entry back to the first.
// - The pointer entering the carousel pauses it; leaving resumes it, and the
//   next move comes a full period after the leave: whatever was left of the
//   period before the pause is dropped, so an entry the reader just looked at
//   never flips away a moment after the pointer goes.
// - Choosing an entry makes it active and pauses, so it stays until the
//   pointer leaves. An index outside the entries changes nothing.
// - A leave while running changes nothing (the period keeps its phase):
//   pointer events can arrive unpaired, and a stray leave must not hold the
//   carousel back.
//
// `stepCarousel` is the pure rule; `CarouselTimer` owns the one timeout and
// reschedules it after every step. The page drives a `CarouselTimer` through
// its hook; the timer functions are passed in (by default the global ones,
// looked up at each call, which a test's fake clock replaces).

export const CAROUSEL_PERIOD_MS = 5_000;

export interface CarouselState {
  active: number;
  paused: boolean;
}

export type CarouselInput =
  | { kind: "tick" }
  | { kind: "enter" }
  | { kind: "leave" }
  | { kind: "select"; index: number };

export const CAROUSEL_START: CarouselState = { active: 0, paused: false };

/** The state after `input`, for a carousel of `count` entries. */
export function stepCarousel(state: CarouselState, input: CarouselInput, count: number): CarouselState {
  switch (input.kind) {
    case "tick":
      if (state.paused || count <= 0) return state;
      return { ...state, active: (state.active + 1) % count };
    case "enter":
      return state.paused ? state : { ...state, paused: true };
    case "leave":
      return state.paused ? { ...state, paused: false } : state;
    case "select":
      if (!Number.isInteger(input.index) || input.index < 0 || input.index >= count) return state;
      if (state.active === input.index && state.paused) return state;
      return { active: input.index, paused: true };
  }
}

/** The timer functions a `CarouselTimer` uses. */
export interface CarouselClock {
  setTimeout(run: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

const globalClock: CarouselClock = {
  setTimeout: (run, ms) => setTimeout(run, ms),
  clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

export interface CarouselTimerOptions {
  count: number;
  periodMs?: number;
  clock?: CarouselClock;
  /** Called after every step that changed the state. */
  onChange?: (state: CarouselState) => void;
}

/**
 * A running carousel: holds the state and at most one pending timeout.
 * `stop` cancels the timeout for good (the owner is gone); nothing is called
 * after it.
 */
export class CarouselTimer {
  private current: CarouselState = CAROUSEL_START;
  private handle: unknown = null;
  private stopped = false;
  private readonly count: number;
  private readonly periodMs: number;
  private readonly clock: CarouselClock;
  private readonly onChange?: (state: CarouselState) => void;

  constructor(options: CarouselTimerOptions) {
    this.count = options.count;
    this.periodMs = options.periodMs ?? CAROUSEL_PERIOD_MS;
    this.clock = options.clock ?? globalClock;
    this.onChange = options.onChange;
    this.schedule();
  }

  get state(): CarouselState {
    return this.current;
  }

  enter(): void {
    this.apply({ kind: "enter" });
  }

  leave(): void {
    this.apply({ kind: "leave" });
  }

  select(index: number): void {
    this.apply({ kind: "select", index });
  }

  stop(): void {
    this.stopped = true;
    this.cancel();
  }

  private apply(input: CarouselInput): void {
    if (this.stopped) return;
    const before = this.current;
    const after = stepCarousel(before, input, this.count);
    if (after === before) return;
    this.current = after;
    // A tick schedules the next period; a resume starts a full new one; a
    // pause cancels the pending one.
    if (after.paused) this.cancel();
    else if (input.kind === "tick" || before.paused) this.schedule();
    this.onChange?.(after);
  }

  private schedule(): void {
    this.cancel();
    if (this.stopped || this.current.paused || this.count < 2) return;
    this.handle = this.clock.setTimeout(() => {
      this.handle = null;
      this.apply({ kind: "tick" });
    }, this.periodMs);
  }

  private cancel(): void {
    if (this.handle !== null) this.clock.clearTimeout(this.handle);
    this.handle = null;
  }
}
