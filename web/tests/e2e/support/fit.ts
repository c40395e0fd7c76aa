// What a narrow window does wrong to what it shows, found inside the page.
// Plain browser functions, run through WebDriver's execute: each is whole in
// itself (nothing outside it is sent along), and names no inner function,
// which the test's compiler would wrap in a helper the page does not have.

/**
 * Every shown box under `scope` that cuts off its text: a clipping or
 * ellipsis box whose content is wider than it, and a text field whose value
 * is wider than the field. A box whose title (its own or an ancestor's)
 * holds its whole text shows that text on hover and is left out.
 */
export function clippedTexts(scope = "body"): string[] {
  const found: string[] = [];
  const root = document.querySelector(scope);
  if (!root) return [`${scope} is not shown`];
  for (const el of Array.from(root.querySelectorAll<HTMLElement>("*"))) {
    if (el.closest("[aria-hidden='true'], [inert], script, style")) continue;
    const style = getComputedStyle(el);
    if (style.display === "none" || style.visibility === "hidden" || el.getClientRects().length === 0) continue;
    const field = el instanceof HTMLInputElement && ["text", "search", ""].includes(el.getAttribute("type") ?? "");
    const text = (field ? (el as HTMLInputElement).value : el.innerText).trim();
    if (text === "") continue;
    const clips = field || ["hidden", "clip"].includes(style.overflowX) || style.textOverflow === "ellipsis";
    if (!clips || el.scrollWidth <= el.clientWidth + 1) continue;
    const title = el.closest<HTMLElement>("[title]")?.title.replace(/\s+/g, " ").trim() ?? "";
    const whole = text.replace(/\s+/g, " ");
    if (title !== "" && (whole.includes(title) || title.includes(whole))) continue;
    found.push(`${el.tagName.toLowerCase()} "${text.slice(0, 30)}" ${el.scrollWidth}>${el.clientWidth}`);
  }
  return found;
}

/**
 * What is wrong with the open dialog `scope` (its element with the dialog
 * role, or the element itself) in the window as it is:
 * - the dialog reaches past the window's edges (unless `inline`: a form in
 *   the page's flow scrolls with the page);
 * - a button of it cannot be reached: scrolled to (inside the dialog), it is
 *   not wholly in the window or something else lies over it;
 * - a box of it scrolls sideways without being made to (a wide table in a
 *   box marked overflow-x-auto or overflow-auto is; a body that scrolls
 *   down gets sideways scrolling too, unasked, when its text does not fit);
 * - Korean text is set to break inside words (word-break other than
 *   keep-all), or a line of it does break between two syllables of a word
 *   that would fit the line whole.
 * Cut-off text is clippedTexts' part.
 */
export function dialogFaults(scope: string, inline = false): string[] {
  const root = document.querySelector<HTMLElement>(scope);
  if (!root) return [`${scope} is not open`];
  const dialog = root.matches("[role=dialog]") ? root : (root.querySelector<HTMLElement>("[role=dialog]") ?? root);
  const faults: string[] = [];
  const w = window.innerWidth;
  const h = window.innerHeight;
  const box = dialog.getBoundingClientRect();
  if (!inline && (box.left < -1 || box.top < -1 || box.right > w + 1 || box.bottom > h + 1)) {
    faults.push(`the dialog spans ${Math.round(box.left)},${Math.round(box.top)} to ${Math.round(box.right)},${Math.round(box.bottom)} in a ${w}×${h} window`);
  }
  const hidden = "[aria-hidden='true'], [inert]";
  const hangul = /[\uAC00-\uD7A3]/;

  for (const el of [dialog, ...Array.from(dialog.querySelectorAll<HTMLElement>("*"))]) {
    const look = getComputedStyle(el);
    if (!["auto", "scroll"].includes(look.overflowX) || el.scrollWidth <= el.clientWidth + 1 || el.closest(hidden)) continue;
    const classes = el.getAttribute("class") ?? "";
    if (/(^|\s)overflow(-x)?-(auto|scroll)(\s|$)/.test(classes)) continue;
    faults.push(`${el.tagName.toLowerCase()}.${classes.slice(0, 40)} scrolls sideways (${el.scrollWidth}>${el.clientWidth})`);
  }

  for (const button of Array.from(dialog.querySelectorAll<HTMLElement>("button"))) {
    const look = getComputedStyle(button);
    if (button.closest(hidden) || look.display === "none" || look.visibility === "hidden") continue;
    const label = (button.innerText.trim() || button.getAttribute("aria-label") || "?").slice(0, 30);
    button.scrollIntoView({ block: "nearest", inline: "nearest" });
    const r = button.getBoundingClientRect();
    if (r.width < 2 || r.height < 2) continue;
    if (r.left < -1 || r.top < -1 || r.right > w + 1 || r.bottom > h + 1) {
      faults.push(`button "${label}" lies outside the window (${Math.round(r.left)},${Math.round(r.top)} to ${Math.round(r.right)},${Math.round(r.bottom)})`);
      continue;
    }
    const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    if (hit === null || !(button.contains(hit) || hit.contains(button))) {
      faults.push(`button "${label}" is covered by ${hit ? hit.tagName.toLowerCase() + "." + String(hit.className).slice(0, 40) : "nothing"}`);
    }
  }

  const walker = document.createTreeWalker(dialog, NodeFilter.SHOW_TEXT);
  const loose = new Set<Element>();
  for (let node = walker.nextNode() as Text | null; node; node = walker.nextNode() as Text | null) {
    const parent = node.parentElement;
    if (!parent || !/[\uAC00-\uD7A3]{2}/.test(node.data) || parent.closest(hidden) || parent.closest("textarea, select, option")) continue;
    const style = getComputedStyle(parent);
    if (style.display === "none" || style.visibility === "hidden" || parent.getClientRects().length === 0) continue;
    if (style.wordBreak !== "keep-all" && !loose.has(parent)) {
      loose.add(parent);
      faults.push(`"${node.data.trim().slice(0, 30)}" breaks words (word-break: ${style.wordBreak})`);
    }
    // A line that starts between two syllables of one word, where that word
    // is narrower than its box (a longer one must break to stay inside).
    let prevTop: number | null = null;
    let wordStart = 0;
    for (let i = 0; i < node.data.length; i++) {
      const c = node.data[i];
      if (/\s/.test(c)) {
        prevTop = null;
        wordStart = i + 1;
        continue;
      }
      const range = document.createRange();
      range.setStart(node, i);
      range.setEnd(node, i + 1);
      const rect = range.getClientRects()[0];
      if (!rect) continue;
      if (prevTop !== null && rect.top > prevTop + rect.height / 2 && hangul.test(node.data[i - 1]) && hangul.test(c)) {
        let end = i;
        while (end < node.data.length && !/\s/.test(node.data[end])) end++;
        const word = document.createRange();
        word.setStart(node, wordStart);
        word.setEnd(node, end);
        const widths = Array.from(word.getClientRects()).reduce((sum, x) => sum + x.width, 0);
        if (widths <= parent.clientWidth) faults.push(`"${node.data.slice(wordStart, end)}" is split at ${node.data[i - 1]}|${c}`);
      }
      prevTop = rect.top;
    }
  }
  return faults;
}
