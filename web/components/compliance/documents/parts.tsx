// The small pieces the generated forms are made of: the seal box, cells the
// user types into, headed tables, headings, notes and write-in boxes.
import type { CSSProperties, ReactNode } from "react";

import { joinLines, NL } from "@/components/common/static-html";

/** The box a seal is pressed in ("인"); the footer's sits a little apart from the line. */
export function Seal({ apart = false }: { apart?: boolean }) {
  const style: CSSProperties = apart
    ? { display: "inline-block", border: "1px solid #333", padding: "0 6px", marginLeft: "6px", fontSize: "11px" }
    : { display: "inline-block", border: "1px solid #333", padding: "0 6px", fontSize: "11px" };
  return <span style={style}>인</span>;
}

/** A cell the user types into. */
export function EditCell({ children, colSpan }: { children?: ReactNode; colSpan?: number }) {
  return (
    <td contentEditable suppressContentEditableWarning colSpan={colSpan}>
      {children}
    </td>
  );
}

/** `n` empty cells to type into. */
export function EditCells({ n }: { n: number }) {
  return Array.from({ length: n }, (_, i) => <EditCell key={i} />);
}

/** A heading cell, of a given width or as wide as the table leaves it. */
export function Th({ label, width }: { label: string; width?: string }) {
  return <th style={width ? { width } : undefined}>{label}</th>;
}

/** A bold label cell in front of a cell to type into. */
export function LabelCell({ label, width }: { label: string; width?: string }) {
  return <td style={width ? { fontWeight: 700, width } : { fontWeight: 700 }}>{label}</td>;
}

/** A table with one heading row; its rows each on their own line. */
export function DocTable({ head, children }: { head: ReactNode; children: ReactNode }) {
  return (
    <table className="doc-table">
      <thead>
        <tr>{head}</tr>
      </thead>
      <tbody>
        {NL}
        {children}
        {NL}
      </tbody>
    </table>
  );
}

export function Heading({ label }: { label: string }) {
  return <h4 style={{ textAlign: "center", fontSize: "14px", fontWeight: 700, margin: "16px 0 8px" }}>{label}</h4>;
}

/** The bold, shaded row of totals. */
export function TotalRow({ children }: { children: ReactNode }) {
  return <tr style={{ fontWeight: 700, background: "#f5f5f5" }}>{children}</tr>;
}

export function Note({ children, colour = "#888" }: { children: ReactNode; colour?: string }) {
  return <p style={{ fontSize: "11px", color: colour, margin: "8px 0" }}>{children}</p>;
}

/** A box to write in, of a least height in pixels. */
export function Box({ minHeight }: { minHeight?: number }) {
  return <div className="blank-area" contentEditable suppressContentEditableWarning style={minHeight ? { minHeight: `${minHeight}px` } : undefined} />;
}

/** Rows numbered from 1, each followed by `editable` cells to type into. */
export function NumberedRows({ count, editable }: { count: number; editable: number }) {
  return joinLines(
    Array.from({ length: count }, (_, i) => (
      <tr key={i}>
        <td style={{ textAlign: "center" }}>{i + 1}</td>
        <EditCells n={editable} />
      </tr>
    )),
  );
}
