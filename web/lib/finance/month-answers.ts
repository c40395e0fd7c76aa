// The ledger's month answers kept for a moment, so "이전 달" / "다음 달"
// paints from a read that already ran (or is running) instead of starting
// one. The neighbours of the shown month are read ahead; everything else is
// forgotten.
//
// Staleness: `drop()` forgets every answer, reads still running included,
// and the ledger calls it before its reload after ANY write of gifts (the
// form, the import, completion, delete; a save in the weekly grid remounts
// the ledger, which starts empty). A read begun before the write can never
// be served after it: its promise is no longer in the map. Failed answers
// are not kept, so the next visit reads again.

export class MonthAnswers<T> {
  private entries = new Map<string, Promise<T>>();

  /** The answer for `month`: the one kept or being read, else `read()` started now and kept while `keep` holds for it. */
  get(month: string, read: () => Promise<T>, keep: (answer: T) => boolean): Promise<T> {
    const known = this.entries.get(month);
    if (known) return known;
    const pending = read();
    this.entries.set(month, pending);
    const forget = () => {
      if (this.entries.get(month) === pending) this.entries.delete(month);
    };
    pending.then((answer) => (keep(answer) ? undefined : forget()), forget);
    return pending;
  }

  /** Forgets every month but these. */
  retain(months: readonly string[]): void {
    for (const key of [...this.entries.keys()]) if (!months.includes(key)) this.entries.delete(key);
  }

  /** Forgets every answer, reads still running included: called after every write. */
  drop(): void {
    this.entries.clear();
  }

  has(month: string): boolean {
    return this.entries.has(month);
  }
}

/** The months before and after "YYYY-MM", in that order. */
export function neighbourMonths(month: string): [string, string] {
  const [y, m] = month.split("-").map(Number);
  const at = (delta: number) => {
    const d = new Date(Date.UTC(y, m - 1 + delta, 1));
    return `${d.getUTCFullYear()}-${String(d.getUTCMonth() + 1).padStart(2, "0")}`;
  };
  return [at(-1), at(1)];
}
