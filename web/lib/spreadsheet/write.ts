// Writing workbooks (the offering template, the annual receipt summary). SheetJS is loaded on the first call only, as its
// own chunk, so pages that never export do not carry it; writing a sheet of
// a few thousand rows takes a few hundred milliseconds in Node but over a
// second in the page, so large sheets go through write-in-worker.ts.
// The file is compressed: for 5,000 rows that is a quarter of the bytes and
// faster to write than the stored form, and fewer bytes cross to the
// native side.
import type * as XLSX from "@e965/xlsx";

export type SheetJsModule = typeof XLSX;

let loading: Promise<SheetJsModule> | null = null;

/** SheetJS, loaded once on first use. */
export function loadSheetJs(): Promise<SheetJsModule> {
  loading ??= import("@e965/xlsx").catch((error: unknown) => {
    loading = null;
    throw error;
  });
  return loading;
}

export interface SheetContent {
  name: string;
  rows: ReadonlyArray<ReadonlyArray<string | number>>;
  /** Column widths in characters. */
  widths?: readonly number[];
  /** Heights of the first rows in points (the others keep the default). */
  heights?: readonly number[];
}

/** The .xlsx bytes of the given sheets, in order. */
export function writeWorkbook(xlsx: Pick<SheetJsModule, "utils" | "write">, sheets: readonly SheetContent[]): ArrayBuffer {
  const book = xlsx.utils.book_new();
  for (const content of sheets) {
    const sheet = xlsx.utils.aoa_to_sheet(content.rows.map((r) => [...r]), { dense: true });
    if (content.widths) sheet["!cols"] = content.widths.map((wch) => ({ wch }));
    if (content.heights) sheet["!rows"] = content.heights.map((hpt) => ({ hpt }));
    xlsx.utils.book_append_sheet(book, sheet, content.name);
  }
  return xlsx.write(book, { type: "array", bookType: "xlsx", compression: true }) as ArrayBuffer;
}

export const XLSX_MIME = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
