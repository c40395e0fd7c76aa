// What every print design shares: the container of the sheets with its print
// rules, one A4 landscape sheet split into two A5 halves with a fold line that
// never reaches paper, and the font stacks.
//
// The families the designs name are mapped to Korean fonts bundled with the
// app, so every computer prints the same and nothing is fetched from the
// network: 'Noto Sans KR' and 'Gothic A1' → Pretendard, 'Gowun Dodum' →
// Wanted Sans (both variable fonts the desktop shell gives to fontconfig),
// 'Noto Serif KR' and 'Gowun Batang' → Gowun Batang (a web font from its npm
// package; its faces are loaded by the bulletin pages' layout).
// A bundled family comes first on purpose: a family the computer lacks costs
// a system font lookup for every size and weight, which made switching
// designs several times slower.
import { createContext, useContext, type CSSProperties, type ReactNode } from "react";

const PRETENDARD = "'Pretendard Variable'";
const WANTED = "'Wanted Sans Variable'";
const BATANG = "'Gowun Batang'";

export const FONTS = {
  /** 'Noto Sans KR' */
  notoSans: `${PRETENDARD}, sans-serif`,
  /** 'Noto Serif KR' */
  notoSerif: `${BATANG}, serif`,
  /** 'Gowun Dodum' */
  gowunDodum: `${WANTED}, ${PRETENDARD}, sans-serif`,
  /** 'Gowun Batang' */
  gowunBatang: `${BATANG}, serif`,
  /** 'Gothic A1' */
  gothicA1: `${PRETENDARD}, sans-serif`,
  /** the page's sans font, for the table designs */
  pageSans: `${PRETENDARD}, ${WANTED}, sans-serif`,
} as const;

/**
 * Print rules carried by every renderer (and so copied into the printed document):
 * only the sheets are printed, each exactly one A4 landscape page without
 * margin, scale or shadow, colours exactly as on screen, no fold line.
 */
export const PRINT_CSS = `
.a4-print-container { padding: 16px; }
@media (min-width: 768px) { .a4-print-container { padding: 32px; } }
@media print {
  @page { size: A4 landscape; margin: 0; }
  html, body { margin: 0 !important; padding: 0 !important; background: #fff !important; }
  body * { visibility: hidden !important; }
  .a4-print-container, .a4-print-container * { visibility: visible !important; }
  .a4-print-container { position: absolute !important; left: 0 !important; top: 0 !important; width: 100% !important;
    display: block !important; padding: 0 !important; margin: 0 !important; background: #fff !important;
    overflow: visible !important; border-radius: 0 !important; }
  .a4-sheet { width: 297mm !important; height: 210mm !important; max-width: none !important; aspect-ratio: auto !important;
    margin: 0 !important; box-shadow: none !important; transform: none !important; zoom: 1 !important;
    break-after: page; page-break-after: always; break-inside: avoid; }
  .a4-sheet:last-of-type { break-after: auto; page-break-after: auto; }
  .a4-print-container[data-print-border="none"] .a4-sheet { border: 0 !important; }
  .a4-fold { display: none !important; }
  #bulletin-print-area { zoom: 1 !important; }
  * { -webkit-print-color-adjust: exact !important; print-color-adjust: exact !important; }
}
`;

/**
 * True inside a page that shows several renderings at once (the design
 * picker): the page gives the print rules once, above them, and each
 * container leaves its own copy out. One copy per rendering made every one
 * of them another style sheet for the page to take in and match against.
 */
export const PrintRulesGiven = createContext(false);

/** The print rules as a style element, for a page that gives them once. */
export function PrintRules() {
  return <style>{PRINT_CSS}</style>;
}

export function SheetContainer({
  design,
  fontFamily,
  printBorder,
  tableGap = false,
  children,
}: {
  design: string;
  fontFamily: string;
  /** Whether the sheet's border is printed (the table designs and classic-navy drop it). */
  printBorder: boolean;
  /** The table designs add 16 px between their sheets. */
  tableGap?: boolean;
  children: ReactNode;
}) {
  const rulesGiven = useContext(PrintRulesGiven);
  return (
    <div
      className="a4-print-container"
      data-design={design}
      data-print-border={printBorder ? "keep" : "none"}
      style={{
        display: "flex",
        flexDirection: "column",
        alignItems: "center",
        gap: tableGap ? 48 : 32,
        background: "#f4f4f5",
        borderRadius: 12,
        overflowY: "auto",
        fontFamily,
        color: "#18181b",
        lineHeight: 1.4,
        wordBreak: "keep-all",
      }}
    >
      {!rulesGiven && <style>{PRINT_CSS}</style>}
      {children}
    </div>
  );
}

const HALF: CSSProperties = {
  flex: "0 0 50%",
  width: "50%",
  minWidth: 0,
  display: "flex",
  flexDirection: "column",
  position: "relative",
  boxSizing: "border-box",
};

/** One A4 landscape sheet: two A5 halves side by side; each half's style adds padding and ground. */
export function Sheet({
  left,
  right,
  leftStyle,
  rightStyle,
  clip = true,
}: {
  left: ReactNode;
  right: ReactNode;
  leftStyle?: CSSProperties;
  rightStyle?: CSSProperties;
  clip?: boolean;
}) {
  return (
    <div
      className="a4-sheet"
      style={{
        width: "100%",
        maxWidth: 1000,
        aspectRatio: "297 / 210",
        background: "#fff",
        boxShadow: "0 20px 40px -8px rgba(0,0,0,0.25), 0 8px 16px -4px rgba(0,0,0,0.12)",
        border: "1px solid #e4e4e7",
        overflow: clip ? "hidden" : "visible",
        display: "flex",
        position: "relative",
        boxSizing: "border-box",
        flexShrink: 0,
      }}
    >
      <div className="a4-half" style={{ ...HALF, ...leftStyle }}>
        {left}
      </div>
      <div className="a4-half" style={{ ...HALF, ...rightStyle }}>
        {right}
      </div>
      <div
        className="a4-fold"
        aria-hidden="true"
        style={{ position: "absolute", top: 0, bottom: 0, left: "50%", borderLeft: "1px dashed #d4d4d8", pointerEvents: "none" }}
      />
    </div>
  );
}

/** Texts with their line breaks kept. */
export const PRE_LINE: CSSProperties = { whiteSpace: "pre-line" };

/** Address and telephone joined by " · ", or null when neither is given. */
export function contactLine(address?: string, phone?: string): string | null {
  const parts = [address, phone].filter((p): p is string => typeof p === "string" && p !== "");
  return parts.length > 0 ? parts.join(" · ") : null;
}

/** A row of label and value, space between. */
export function LineRow({ label, value, style, labelStyle, valueStyle, className }: {
  label: ReactNode;
  value: ReactNode;
  style?: CSSProperties;
  labelStyle?: CSSProperties;
  valueStyle?: CSSProperties;
  className?: string;
}) {
  return (
    <div className={className} style={{ display: "flex", justifyContent: "space-between", alignItems: "baseline", gap: 12, fontSize: 10.5, ...style }}>
      <span style={{ flexShrink: 0, ...labelStyle }}>{label}</span>
      <span style={{ textAlign: "right", minWidth: 0, ...valueStyle }}>{value}</span>
    </div>
  );
}
