// What a printed PDF holds, read with poppler's pdftotext: each page's size
// and the box around its words, in points (1/72 inch).
import { execFileSync } from "node:child_process";

export interface PdfPage {
  width: number;
  height: number;
  /** The words' extent; null for a page without text. */
  text: { left: number; right: number; top: number; bottom: number } | null;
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
            },
    });
  }
  return pages;
}

/** Fails with the page and the offending edge when a page's words reach into its margin. */
export function textInsideMargins(pages: PdfPage[], marginMm: number): string | null {
  const margin = marginMm * MM - 1;
  for (const [i, p] of pages.entries()) {
    if (!p.text) continue;
    if (p.text.left < margin) return `page ${i + 1}: text starts ${p.text.left.toFixed(1)}pt from the left edge`;
    if (p.width - p.text.right < margin) return `page ${i + 1}: text ends ${(p.width - p.text.right).toFixed(1)}pt from the right edge`;
  }
  return null;
}
