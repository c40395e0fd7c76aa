// Fills an element with a generated document without freezing the page.
//
// A register of several thousand members has tens of thousands of cells:
// filled at once, the page would hang for seconds, and rows appended to one
// growing table make it lay the whole table out again each time. So the
// HTML is parsed off-document (cheap), the document goes in with the first
// rows of each long table, and the remaining rows follow in batches, one
// batch per task, each batch its own continuation table right below (same
// column group, fixed layout, so the columns line up and only the new
// table is laid out). Typing, scrolling and the spinner keep running. The
// caller keeps editing off until `onDone`.
//
// What a batch costs: its rows' style and layout. (An :empty rule that
// matched the editable body made every insertion restyle every row already
// in, so each batch cost the whole register; the document's style no longer
// has one.) Batches are sized by time: each task adds about as many rows as
// fit in BATCH_BUDGET_MS by the last batch's time (style and layout forced
// inside the task, so that time is counted). The engine's own work between
// two batches (painting, updating the page) holds the page too: when it takes
// longer than the budget, the budget follows it, up to MAX_BATCH_BUDGET_MS,
// so fewer batches are needed. The progress line is updated a few times a
// second, not per batch: each update lays out the panel's header again.

/** Rows of each long table that go in with the document: a screenful and more. */
export const FIRST_ROWS = 60;
export const BATCH_ROWS = 200;
/** The fewest and the most rows one batch adds, however slow or fast the machine. */
export const MIN_BATCH_ROWS = 100;
export const MAX_BATCH_ROWS = 2000;
export const BATCH_BUDGET_MS = 50;
/** The most a batch may take when the engine's own update between batches is slower than BATCH_BUDGET_MS. */
export const MAX_BATCH_BUDGET_MS = 150;
/** The progress shown is brought up to date at most this often (each update lays out the panel's header). */
export const PROGRESS_EVERY_MS = 250;

export interface FillProgress {
  shown: number;
  total: number;
}

/** The next batch's size from the last one's rows and time (clamped). */
export function nextBatchRows(rows: number, ms: number, budgetMs: number = BATCH_BUDGET_MS): number {
  if (!(rows > 0) || !(ms > 0) || !Number.isFinite(ms)) return BATCH_ROWS;
  const scaled = Math.floor((rows * budgetMs) / ms);
  // Grow at most fourfold a step: one fast batch says little.
  return Math.max(MIN_BATCH_ROWS, Math.min(MAX_BATCH_ROWS, scaled, rows * 4));
}

/** An empty table continuing `table`: its class and column group, no header, overlapping the rule above. */
function continuation(table: HTMLTableElement): HTMLTableElement {
  const next = document.createElement("table");
  next.className = table.className;
  next.style.cssText = table.style.cssText;
  next.style.marginTop = "-1px";
  const cols = table.querySelector("colgroup");
  if (cols) next.appendChild(cols.cloneNode(true));
  next.appendChild(document.createElement("tbody"));
  return next;
}

/**
 * Puts `html` into `target`; answers a function that cancels the remaining
 * batches. `onProgress` follows the rows appended; `onDone` runs once when
 * every row is in (at once for a short document).
 */
export function fillProgressively(
  target: HTMLElement,
  html: string,
  onProgress: (p: FillProgress) => void,
  onDone: () => void,
): () => void {
  const template = document.createElement("template");
  template.innerHTML = html;
  const pending: { after: Element; table: HTMLTableElement; rows: Element[] }[] = [];
  for (const body of Array.from(template.content.querySelectorAll("tbody"))) {
    const table = body.parentElement;
    if (!(table instanceof HTMLTableElement) || body.rows.length <= FIRST_ROWS + BATCH_ROWS) continue;
    const rows = Array.from(body.rows).slice(FIRST_ROWS);
    for (const row of rows) row.remove();
    pending.push({ after: table, table, rows });
  }
  const total = pending.reduce((n, p) => n + p.rows.length, 0);
  target.replaceChildren(template.content);
  if (total === 0) {
    onDone();
    return () => undefined;
  }
  let shown = 0;
  let batch = BATCH_ROWS;
  let reported = 0;
  let lastEnd = 0;
  let timer: ReturnType<typeof setTimeout> | null = null;
  // The timeline keeps the batches of the latest fill only: the page lives
  // for the whole session, and each fill would add its batches to it.
  performance.clearMeasures("generator:batch");
  const step = () => {
    const started = performance.now();
    let budget = batch;
    while (budget > 0 && pending.length > 0) {
      const head = pending[0];
      const rows = head.rows.splice(0, budget);
      const next = continuation(head.table);
      const body = next.tBodies[0];
      for (const row of rows) body.appendChild(row);
      head.after.after(next);
      head.after = next;
      budget -= rows.length;
      shown += rows.length;
      if (head.rows.length === 0) pending.shift();
    }
    // Style and layout now, inside this task, so its time is what it cost.
    void target.offsetHeight;
    const now = performance.now();
    performance.measure("generator:batch", { start: started, end: now, detail: batch - budget });
    // Between two batches the engine paints and updates the page, a cost per
    // batch whatever its size: when that takes longer than the budget, the
    // batches grow to match it (up to a bound), so fewer of them are needed.
    const between = lastEnd > 0 ? started - lastEnd : 0;
    batch = nextBatchRows(batch - budget, now - started, Math.min(MAX_BATCH_BUDGET_MS, Math.max(BATCH_BUDGET_MS, between)));
    lastEnd = performance.now();
    if (pending.length === 0 || now - reported >= PROGRESS_EVERY_MS) {
      reported = now;
      onProgress({ shown, total });
    }
    if (pending.length > 0) timer = setTimeout(step, 0);
    else {
      timer = null;
      onDone();
    }
  };
  onProgress({ shown, total });
  timer = setTimeout(step, 0);
  return () => {
    if (timer !== null) clearTimeout(timer);
  };
}
