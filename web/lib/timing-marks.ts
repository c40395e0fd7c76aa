// Performance marks the benchmarks read (bench/): the page's timeline keeps
// every mark until it is cleared, and the app's page lives for the whole
// session (moving between pages loads no new document), so a mark set on
// each visit would pile up for hours. A mark here replaces the earlier one
// of its name: the timeline holds the newest of each, which is also the one
// a benchmark asks for after its own action.

/** Sets the mark `name`, dropping earlier marks of that name. Does nothing where there is no timeline. */
export function markLatest(name: string): void {
  if (typeof performance === "undefined" || typeof performance.mark !== "function") return;
  performance.clearMarks?.(name);
  performance.mark(name);
}
