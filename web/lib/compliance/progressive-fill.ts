// Fills an element with a generated document without freezing the page.
//
// Laying out a table row costs WebKit well under a millisecond, but a
// register of several thousand members has tens of thousands of cells:
// filled at once, the page would hang for seconds. So the HTML is parsed
// off-document (cheap), the document goes in with the first rows of each
// long table, and the remaining rows are appended in small batches, one
// batch per task, so typing, scrolling and the spinner keep running. The
// caller keeps print and save off until `onDone`.

export const FIRST_ROWS = 150;
export const BATCH_ROWS = 100;

export interface FillProgress {
  shown: number;
  total: number;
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
  const pending: { body: HTMLTableSectionElement; rows: Element[] }[] = [];
  for (const body of Array.from(template.content.querySelectorAll("tbody"))) {
    if (body.rows.length <= FIRST_ROWS + BATCH_ROWS) continue;
    const rows = Array.from(body.rows).slice(FIRST_ROWS);
    for (const row of rows) row.remove();
    pending.push({ body, rows });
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
      const fragment = document.createDocumentFragment();
      for (const row of batch) fragment.appendChild(row);
      head.body.appendChild(fragment);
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
