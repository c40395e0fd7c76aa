// The feature carousel's timing under Node's fake clock: the real timer
// functions are replaced, so every case runs the carousel exactly as the page
// does and only the clock is ours.
import assert from "node:assert/strict";
import { afterEach, beforeEach, describe, it, mock } from "node:test";

import {
  CAROUSEL_PERIOD_MS,
  CAROUSEL_START,
  CarouselTimer,
  stepCarousel,
  type CarouselInput,
  type CarouselState,
} from "../../lib/marketing/carousel";

const SIX = 6;
const P = CAROUSEL_PERIOD_MS;

/**
 * Moves the fake clock on a millisecond at a time: one long tick runs only
 * the timeouts that were due before it began, and a timeout set inside one
 * of them would count from the tick's end instead of its own moment.
 */
function wait(ms: number): void {
  for (let i = 0; i < ms; i++) mock.timers.tick(1);
}

// A script: wait on the fake clock, move the pointer, click, and check
// where the carousel is ([active, paused]).
type Step = ["wait", number] | ["enter"] | ["leave"] | ["select", number] | ["is", number, boolean];

const SCRIPTS: Array<{ name: string; steps: Step[] }> = [
  {
    name: "moves on once per period, not before",
    steps: [["is", 0, false], ["wait", P - 1], ["is", 0, false], ["wait", 1], ["is", 1, false], ["wait", P], ["is", 2, false]],
  },
  {
    name: "wraps from the sixth entry to the first and goes on",
    steps: [["wait", 5 * P], ["is", 5, false], ["wait", P], ["is", 0, false], ["wait", P], ["is", 1, false]],
  },
  {
    name: "holds while the pointer is over it, however long",
    steps: [["wait", 3000], ["enter"], ["is", 0, true], ["wait", 10 * P], ["is", 0, true]],
  },
  {
    name: "after the pointer leaves, the next move comes a full period later",
    // Paused 3 s into a period: the 2 s that were left are not kept.
    steps: [["wait", 3000], ["enter"], ["wait", 700], ["leave"], ["is", 0, false], ["wait", P - 1], ["is", 0, false], ["wait", 1], ["is", 1, false]],
  },
  {
    name: "a click shows that entry and holds it until the pointer leaves",
    steps: [
      ["wait", 1000],
      ["enter"],
      ["select", 3],
      ["is", 3, true],
      ["wait", 4 * P],
      ["is", 3, true],
      ["leave"],
      ["wait", P - 1],
      ["is", 3, false],
      ["wait", 1],
      ["is", 4, false],
    ],
  },
  {
    name: "a click without the pointer entering first (keyboard) also holds",
    steps: [["select", 5], ["wait", 3 * P], ["is", 5, true], ["leave"], ["wait", P], ["is", 0, false]],
  },
  {
    name: "a second click while held moves to the new entry and keeps holding",
    steps: [["enter"], ["select", 2], ["select", 4], ["wait", 2 * P], ["is", 4, true]],
  },
  {
    name: "a stray leave while running keeps the period's phase",
    steps: [["wait", 3000], ["leave"], ["wait", 2000], ["is", 1, false]],
  },
  {
    name: "an index outside the entries changes nothing and does not pause",
    steps: [["select", 6], ["select", -1], ["is", 0, false], ["wait", P], ["is", 1, false]],
  },
];

describe("feature carousel timer", () => {
  beforeEach(() => mock.timers.enable({ apis: ["setTimeout"] }));
  afterEach(() => mock.timers.reset());

  for (const { name, steps } of SCRIPTS) {
    it(name, () => {
      const timer = new CarouselTimer({ count: SIX });
      try {
        steps.forEach((step, i) => {
          switch (step[0]) {
            case "wait":
              wait(step[1]);
              break;
            case "enter":
              timer.enter();
              break;
            case "leave":
              timer.leave();
              break;
            case "select":
              timer.select(step[1]);
              break;
            case "is":
              assert.deepEqual(timer.state, { active: step[1], paused: step[2] }, `step ${i}`);
              break;
          }
        });
      } finally {
        timer.stop();
      }
    });
  }

  it("reports each change once, in order, and nothing after stop", () => {
    const seen: CarouselState[] = [];
    const timer = new CarouselTimer({ count: SIX, onChange: (s) => seen.push(s) });
    wait(2 * P);
    timer.enter();
    timer.enter();
    timer.select(3);
    timer.select(3);
    timer.leave();
    timer.stop();
    wait(10 * P);
    timer.select(1);
    assert.deepEqual(seen, [
      { active: 1, paused: false },
      { active: 2, paused: false },
      { active: 2, paused: true },
      { active: 3, paused: true },
      { active: 3, paused: false },
    ]);
    assert.deepEqual(timer.state, { active: 3, paused: false });
  });

  it("keeps a single pending timeout through pauses and resumes", () => {
    // Two live timeouts would move the carousel twice per period.
    const timer = new CarouselTimer({ count: SIX });
    for (let i = 0; i < 5; i++) {
      timer.enter();
      timer.leave();
    }
    wait(P);
    assert.equal(timer.state.active, 1);
    timer.stop();
  });

  it("a single entry never moves", () => {
    const timer = new CarouselTimer({ count: 1 });
    wait(5 * P);
    assert.deepEqual(timer.state, CAROUSEL_START);
    timer.stop();
  });
});

describe("stepCarousel", () => {
  const cases: Array<[string, CarouselState, CarouselInput, CarouselState]> = [
    ["tick advances", { active: 2, paused: false }, { kind: "tick" }, { active: 3, paused: false }],
    ["tick wraps", { active: 5, paused: false }, { kind: "tick" }, { active: 0, paused: false }],
    ["tick while paused", { active: 2, paused: true }, { kind: "tick" }, { active: 2, paused: true }],
    ["enter pauses", { active: 2, paused: false }, { kind: "enter" }, { active: 2, paused: true }],
    ["leave resumes", { active: 2, paused: true }, { kind: "leave" }, { active: 2, paused: false }],
    ["select pauses on the entry", { active: 0, paused: false }, { kind: "select", index: 3 }, { active: 3, paused: true }],
    ["select the last", { active: 0, paused: true }, { kind: "select", index: 5 }, { active: 5, paused: true }],
    ["select past the end", { active: 1, paused: false }, { kind: "select", index: 6 }, { active: 1, paused: false }],
    ["select a fraction", { active: 1, paused: false }, { kind: "select", index: 1.5 }, { active: 1, paused: false }],
  ];
  for (const [name, from, input, to] of cases) {
    it(name, () => assert.deepEqual(stepCarousel(from, input, SIX), to));
  }
});
