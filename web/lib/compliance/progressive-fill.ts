// Fills an element with a generated document without freezing the page.
//
// Laying out a table row costs WebKit well under a millisecond, but a
// register of several thousand members has tens of thousands of cells:
// filled at once, the page would hang for seconds, and rows appended to one
// growing table make it lay the whole table out again each time. So the
// HTML is parsed off-document (cheap), the document goes in with the first
// rows of each long table, and the remaining rows follow in batches, one
// batch per task, each batch its own continuation table right below (same
// column group, fixed layout, so the columns line up and only the new
// table is laid out). Typing, scrolling and the spinner keep running. The
// caller keeps print and save off until `onDone`.

export const FIRST_ROWS = 150;
export const BATCH_ROWS = 200;

export interface FillProgress {
  shown: number;
  total: number;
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
  let timer: ReturnType<typeof setTimeout> | null = null;
  const step = () => {
    let budget = BATCH_ROWS;
    while (budget > 0 && pending.length > 0) {
      const head = pending[0];
      const batch = head.rows.splice(0, budget);
      const next = continuation(head.table);
      const tbody = next.tBodies[0];
      for (const row of batch) tbody.appendChild(row);
      head.after.after(next);
      head.after = next;
      budget -= batch.length;
      shown += batch.length;
      if (head.rows.length === 0) pending.shift();
    }
    onProgress({ shown, total });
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
