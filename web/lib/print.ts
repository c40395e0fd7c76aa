// Printing one element of a page on its own sheets: the element's markup and
// the page's style rules make one complete document, which is printed alone.
//
// Inside the shell every document goes to the shell, which prints it in a
// hidden web view of its own, on the paper the print asks for (A4 or A4
// landscape, with the margin set on the paper: WebKitGTK does not apply a
// page rule's margin). Parsing, paginating and printing then happen in
// another process, so the page keeps answering. (A frame of the page would
// print through WebKit's own dialog, on whatever paper and margins were set
// there, and hold the page for as long as that dialog stayed open.) Outside
// the shell (the browser) the document is written into a hidden frame whose
// own print dialog prints it.
//
// Long documents (the generated registers, thousands of rows) carry their
// whole style themselves (`printLongDocument`): the page's rules are left
// out, which keeps a document of thousands of rows quick to load.
import { messageDialog } from "./dialogs";
import { escapeHtml } from "./format";
import { isInShell } from "./shell/desktop";
import { type PrintPaper, printDocument } from "./shell/window";

export interface PrintOptions {
  /** CSS page size, e.g. "A4" or "A4 landscape". */
  pageSize?: string;
  /** CSS page margin, e.g. "0" or "20mm". */
  margin?: string;
  title?: string;
}

export const PRINT_FRAME_ID = "__print_frame__";

/** Keeps a style text from closing its own style element. */
function styleText(css: string): string {
  return css.replace(/<\/style/gi, "<\\/style");
}

/** The complete document that is printed (by the shell, or in the frame). */
export function buildPrintDocument(parts: {
  title: string;
  pageRules: string[];
  elementStyles: string[];
  bodyHtml: string;
  pageSize: string;
  margin: string;
}): string {
  const bodyRule = "body { margin: 0; padding: 0; background: #fff; }";
  const css = [
    ...parts.pageRules,
    ...parts.elementStyles,
    "@media print {",
    `  @page { size: ${parts.pageSize}; margin: ${parts.margin}; }`,
    `  ${bodyRule}`,
    "  * { -webkit-print-color-adjust: exact !important; print-color-adjust: exact !important; }",
    "}",
    bodyRule,
  ].join("\n");
  return [
    "<!DOCTYPE html>",
    '<html lang="ko">',
    "<head>",
    '<meta charset="utf-8">',
    `<title>${escapeHtml(parts.title)}</title>`,
    `<style>${styleText(css)}</style>`,
    "</head>",
    `<body>${parts.bodyHtml}</body>`,
    "</html>",
  ].join("\n");
}

function collectPageRules(doc: Document): string[] {
  const rules: string[] = [];
  for (const sheet of Array.from(doc.styleSheets)) {
    try {
      for (const rule of Array.from(sheet.cssRules)) rules.push(rule.cssText);
    } catch {
      // A sheet whose rules cannot be read is left out.
    }
  }
  return rules;
}

function documentFor(bodyHtml: string, elementStyles: string[], options: PrintOptions, pageRules: string[]): string {
  return buildPrintDocument({
    title: options.title ?? "인쇄",
    pageRules,
    elementStyles,
    bodyHtml,
    pageSize: options.pageSize ?? "A4",
    margin: options.margin ?? "0",
  });
}

/** Prints the first element matching `selector`; never throws. */
export function printElement(selector: string, options: PrintOptions = {}): void {
  const element = document.querySelector(selector);
  if (!element) {
    console.error(`[printElement] Element not found: ${selector}`);
    return;
  }
  const styles = Array.from(element.querySelectorAll("style")).map((s) => s.textContent ?? "");
  const html = documentFor(element.innerHTML, styles, options, collectPageRules(document));
  if (!isInShell()) {
    printInFrame(html);
    return;
  }
  printDocument(html, printPaper(options)).catch((error: unknown) => {
    console.error("[printElement]", error);
    void messageDialog(PRINT_FAILED, { title: options.title ?? "인쇄", kind: "warning" });
  });
}

export const PRINT_FAILED = "인쇄하지 못했습니다. 다시 시도해주세요.";

const MM_PER_UNIT: Record<string, number> = { mm: 1, cm: 10, in: 25.4, pt: 25.4 / 72, px: 25.4 / 96 };
const MAX_MARGIN_MM = 50;

/**
 * The shell's paper for the print options: landscape when the page size says
 * so, and the margin as millimetres. The shell sets the margin on the paper
 * (its web view does not apply the page rule's margin), so it must be one
 * length for every side ("0", "12mm", "2cm"...); anything else prints
 * without a margin, and a margin beyond 50 mm is held at 50 mm.
 */
export function printPaper(options: PrintOptions): PrintPaper {
  return { landscape: /\blandscape\b/i.test(options.pageSize ?? ""), marginMm: marginMm(options.margin ?? "0") };
}

function marginMm(margin: string): number {
  const length = /^\s*(\d+(?:\.\d+)?)\s*(mm|cm|in|pt|px)\s*$/i.exec(margin);
  if (!length) return 0; // "0", a bare number, several lengths
  return Math.min(Number(length[1]) * MM_PER_UNIT[length[2].toLowerCase()], MAX_MARGIN_MM);
}

/**
 * Prints a long document given as its body markup in the shell's own web
 * view; outside the shell, through the frame. Answers once the print is
 * over or cancelled; a failure's error is the text to show.
 *
 * The document must carry its whole style (`elementStyles`, inline styles):
 * the page's own rules are left out. They are hundreds of font faces and the
 * whole utility sheet, which only slowed the load, and with them WebKit
 * printed the first sheet alone (faces still loading while it paginated).
 */
export async function printLongDocument(
  bodyHtml: string,
  elementStyles: string[],
  options: PrintOptions = {},
): Promise<{ data: null; error: string | null }> {
  const html = documentFor(bodyHtml, elementStyles, options, []);
  if (!isInShell()) {
    printInFrame(html);
    return { data: null, error: null };
  }
  try {
    await printDocument(html, printPaper(options));
    return { data: null, error: null };
  } catch (error) {
    console.error("[printLongDocument]", error);
    return { data: null, error: PRINT_FAILED };
  }
}

function printInFrame(html: string): void {
  document.getElementById(PRINT_FRAME_ID)?.remove();
  const frame = document.createElement("iframe");
  frame.id = PRINT_FRAME_ID;
  frame.setAttribute("aria-hidden", "true");
  Object.assign(frame.style, {
    position: "fixed",
    left: "-10000px",
    top: "-10000px",
    width: "0",
    height: "0",
    border: "0",
  });
  document.body.appendChild(frame);

  const frameDoc = frame.contentDocument ?? frame.contentWindow?.document;
  if (!frameDoc) {
    console.error("[printElement] iframe document 접근 불가");
    frame.remove();
    return;
  }
  // The frame's load event may come during close() or after it, depending
  // on the engine; print once either way.
  let started = false;
  const startPrint = () => {
    if (started) return;
    started = true;
    setTimeout(() => {
      try {
        frame.contentWindow?.focus();
        frame.contentWindow?.print();
      } finally {
        setTimeout(() => frame.remove(), 1000);
      }
    }, 300);
  };
  frame.addEventListener("load", startPrint, { once: true });
  frameDoc.open();
  frameDoc.write(html);
  frameDoc.close();
  if (frameDoc.readyState === "complete") startPrint();
}
