// Stored HTML documents on screen and on paper. Their HTML comes from the
// database, so it is cleaned before it is shown or printed; and their own
// print rules (generated documents show only an element that their stored
// content does not hold) must not hide them when the editor prints them.
import DOMPurify, { type Config } from "dompurify";

import { type PrintOptions, printElement } from "../print";
import { hasWindow } from "../shell/web-view";

// A document's HTML may begin with its style sheet; without FORCE_BODY the
// parser would move that into <head> and it would be lost.
const SANITIZE_CONFIG: Config = { FORCE_BODY: true };

// Registers stored by earlier versions named their fixed-layout tables with
// the class "fixed", which the app's own style sheet reads as `position:
// fixed`: in the editor (and in its printed copy, which carries the app's
// rules) those tables were drawn over each other. They open with the class
// documents use now, in their markup and in their own style block.
export const LEGACY_CLASS = "fixed";
export const DOCUMENT_TABLE_CLASS = "doc-fixed";

// Funeral reports stored by earlier versions gave their sheet the height of
// a whole A4 page for every medium: printed within the paper's margin, that
// sheet is taller than the space left and pushes a blank second sheet out.
// They open with that height for the screen only, as reports made now have
// it (screenOnlyPageHeight).
const PAGE_HEIGHT = "297mm";

let hooksAdded = false;
function addHooks(): void {
  if (hooksAdded) return;
  hooksAdded = true;
  DOMPurify.addHook("afterSanitizeAttributes", (node) => {
    if (node instanceof Element && node.classList.contains(LEGACY_CLASS)) {
      node.classList.replace(LEGACY_CLASS, DOCUMENT_TABLE_CLASS);
    }
  });
  DOMPurify.addHook("uponSanitizeElement", (node, data) => {
    if (data.tagName === "style" && node.textContent) {
      node.textContent = screenOnlyPageHeight(node.textContent.replace(/\.fixed(?![\w-])/g, `.${DOCUMENT_TABLE_CLASS}`));
    }
  });
}

/** The document's HTML without scripts, event handlers or unsafe links; "" where no DOM is available. */
export function sanitizeDocumentHtml(html: string | null | undefined): string {
  if (!html || !hasWindow() || !DOMPurify.isSupported) return "";
  addHooks();
  return String(DOMPurify.sanitize(html, SANITIZE_CONFIG));
}

/** True for a declaration that sets the minimum height to a whole A4 page. */
function isPageHeight(declaration: string): boolean {
  const [name, ...value] = declaration.split(":");
  return name.trim().toLowerCase() === "min-height" && value.join(":").trim().toLowerCase().replace(/\s*!important$/, "") === PAGE_HEIGHT;
}

/**
 * A style sheet whose rules at its top level set no minimum height of a
 * whole A4 page for every medium: each such declaration leaves its rule and
 * comes back after it, for the screen only, so the sheet looks the same on
 * screen and ends with its content on paper. Rules inside at-rules (a
 * screen-only height is already one) and everything else are kept as written.
 */
export function screenOnlyPageHeight(css: string): string {
  return mapTopLevelRules(css, (prelude, body) => {
    const declarations: string[] = [];
    for (let j = 0; j <= body.length; ) {
      const end = findTopLevel(body, j, ";");
      const stop = end < 0 ? body.length : end;
      declarations.push(body.slice(j, stop));
      j = stop + 1;
    }
    const kept = declarations.filter((d) => !isPageHeight(d));
    if (prelude.trim().startsWith("@") || kept.length === declarations.length) return `${prelude}{${body}}`;
    return `${prelude}{${kept.join(";")}} @media screen { ${prelude.trim()} { min-height: ${PAGE_HEIGHT}; } }`;
  });
}

/** True for a media query list that applies to print and not to the screen. */
export function isPrintOnlyMedia(media: string | null | undefined): boolean {
  const text = (media ?? "").toLowerCase();
  return /\bprint\b/.test(text) && !/\b(screen|all)\b/.test(text);
}

/** Index just past the end of a comment or string starting at `i`, else -1. */
function skipOpaque(css: string, i: number): number {
  if (css.startsWith("/*", i)) {
    const end = css.indexOf("*/", i + 2);
    return end < 0 ? css.length : end + 2;
  }
  const quote = css[i];
  if (quote !== '"' && quote !== "'") return -1;
  let j = i + 1;
  while (j < css.length && css[j] !== quote) j += css[j] === "\\" ? 2 : 1;
  return Math.min(j + 1, css.length);
}

/** Index of the first of `stops` at nesting depth 0 from `i`, or -1. */
function findTopLevel(css: string, i: number, stops: string): number {
  let depth = 0;
  while (i < css.length) {
    const skipped = skipOpaque(css, i);
    if (skipped >= 0) {
      i = skipped;
      continue;
    }
    const c = css[i];
    if (depth === 0 && stops.includes(c)) return i;
    if (c === "{" || c === "(") depth++;
    else if (c === "}" || c === ")") depth--;
    i++;
  }
  return -1;
}

/**
 * A style sheet's text with each rule at its top level (prelude and block)
 * replaced by what `rule` gives for it; statements ending in ";" and an
 * unclosed tail are kept as written.
 */
function mapTopLevelRules(css: string, rule: (prelude: string, body: string) => string): string {
  let out = "";
  let i = 0;
  while (i < css.length) {
    const open = findTopLevel(css, i, "{;");
    if (open < 0 || css[open] === ";") {
      const end = open < 0 ? css.length : open + 1;
      out += css.slice(i, end);
      i = end;
      continue;
    }
    const close = findTopLevel(css, open + 1, "}");
    if (close < 0) {
      out += css.slice(i);
      break;
    }
    out += rule(css.slice(i, open), css.slice(open + 1, close));
    i = close + 1;
  }
  return out;
}

// At-rules whose block holds further rules (and may hold @media print).
const GROUPING_AT_RULE = /^@(media|supports|layer|container|document|-moz-document)\b/i;

/**
 * A style sheet's text without its print-only @media blocks (at any depth
 * of grouping rules). Everything else is kept as written.
 */
export function stripPrintMediaRules(css: string): string {
  return mapTopLevelRules(css, (prelude, body) => {
    const head = prelude.trim().replace(/^(\/\*[\s\S]*?\*\/\s*)+/, "");
    if (/^@media\b/i.test(head) && isPrintOnlyMedia(head.slice(6))) return prelude.match(/^\s*/)![0];
    if (GROUPING_AT_RULE.test(head)) return `${prelude}{${stripPrintMediaRules(body)}}`;
    return `${prelude}{${body}}`;
  });
}

/** Keeps whatever print rule the page still has from hiding the document. */
const PRINT_VISIBILITY_RULE = "@media print { body * { visibility: visible !important; } }";

/** The document's HTML as it is printed: cleaned, its own print rules removed. */
function printableFragment(html: string): DocumentFragment {
  addHooks();
  const fragment = DOMPurify.sanitize(html, { ...SANITIZE_CONFIG, RETURN_DOM_FRAGMENT: true });
  for (const style of Array.from(fragment.querySelectorAll("style"))) {
    if (isPrintOnlyMedia(style.getAttribute("media"))) style.remove();
    else style.textContent = stripPrintMediaRules(style.textContent ?? "");
  }
  const rule = document.createElement("style");
  rule.textContent = PRINT_VISIBILITY_RULE;
  fragment.appendChild(rule);
  return fragment;
}

/**
 * The margin of a stored document's print unless the caller gives one. The
 * printed copy holds the document's content without the editor's padding,
 * and a stored register or report runs over several sheets: without a
 * margin on the paper its words would reach the paper's edges.
 */
const STORED_DOCUMENT_MARGIN = "15mm";

/**
 * Prints a stored document's element on A4 as it shows on screen (page
 * size and margin as given; A4 with STORED_DOCUMENT_MARGIN by default). For
 * the moment of printing the element holds the cleaned content without the
 * document's own print rules; its own nodes are put back at once.
 */
export function printDocumentElement(selector: string, title: string, options: Omit<PrintOptions, "title"> = {}): void {
  const print = { ...options, margin: options.margin ?? STORED_DOCUMENT_MARGIN, title };
  const element = typeof document === "undefined" ? null : document.querySelector(selector);
  if (!element || !DOMPurify.isSupported) {
    printElement(selector, print);
    return;
  }
  const originals = Array.from(element.childNodes);
  element.replaceChildren(printableFragment(element.innerHTML));
  try {
    printElement(selector, print);
  } finally {
    element.replaceChildren(...originals);
  }
}
