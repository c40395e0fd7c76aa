// What a printed PDF holds, read with poppler's pdftotext: each page's size
// and the box around its words, in points (1/72 inch).
import { execFileSync } from "node:child_process";

export interface PdfPage {
  width: number;
  height: number;
  /**
   * The words' extent; null for a page without text. Hangul word boxes
   * reach well above and below their line (the font's whole height), so
   * `lowestTop` and `highestBottom` also give the extent by the words'
   * inner edges: the top of the lowest word and the bottom of the highest.
   */
  text: { left: number; right: number; top: number; bottom: number; highestBottom: number; lowestTop: number } | null;
}

export const MM = 72 / 25.4;

export function pdfPages(file: string): PdfPage[] {
  const xml = execFileSync("pdftotext", ["-bbox", file, "-"], { encoding: "utf8" });
  const pages: PdfPage[] = [];
  for (const page of xml.split(/<page\b/).slice(1)) {
    const size = /width="([\d.]+)" height="([\d.]+)"/.exec(page);
    const words = [...page.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)"/g)].map((m) => m.slice(1).map(Number));
    pages.push({
      width: Number(size?.[1] ?? 0),
      height: Number(size?.[2] ?? 0),
      text:
        words.length === 0
          ? null
          : {
              left: Math.min(...words.map((w) => w[0])),
              top: Math.min(...words.map((w) => w[1])),
              right: Math.max(...words.map((w) => w[2])),
              bottom: Math.max(...words.map((w) => w[3])),
              highestBottom: Math.min(...words.map((w) => w[3])),
              lowestTop: Math.max(...words.map((w) => w[1])),
            },
    });
  }
  return pages;
}

/** The PDF's text with every white space left out (letter-spaced headings read as words). */
export function pdfText(file: string): string {
  return execFileSync("pdftotext", [file, "-"], { encoding: "utf8" }).replace(/\s+/g, "");
}

/**
 * Fails with the page and the offending edge when a page's words reach into
 * its margin (1 mm allowed for the rounding of the word boxes) or past the
 * page's edge. At the top and bottom a word fails when it lies wholly in the
 * margin: a Hangul word's box reaches into it from a line that keeps it.
 */
export function textInsideMargins(pages: PdfPage[], marginMm: number): string | null {
  const margin = Math.max(0, (marginMm - 1) * MM);
  for (const [i, p] of pages.entries()) {
    if (!p.text) continue;
    // A negative gap: a word past the edge.
    const gaps = {
      left: p.text.left,
      right: p.width - p.text.right,
      top: p.text.top < 0 ? p.text.top : p.text.highestBottom,
      bottom: p.text.bottom > p.height ? p.height - p.text.bottom : p.height - p.text.lowestTop,
    };
    for (const [edge, gap] of Object.entries(gaps)) {
      if (gap < margin) return `page ${i + 1}: text comes ${(gap / MM).toFixed(1)} mm from the ${edge} edge (margin ${marginMm} mm)`;
    }
  }
  return null;
}
