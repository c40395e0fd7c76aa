// What the file choosers of the imports accept. The web view's native
// chooser builds its filter from the MIME types of `accept` alone and
// ignores extensions, so each kind is named both ways: the extension for
// the page, the MIME type for the chooser's filter.
export const WORKBOOK_ACCEPT = [
  ".xlsx",
  ".xls",
  "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
  "application/vnd.ms-excel",
].join(",");

/** Workbooks and CSV text tables. */
export const WORKBOOK_OR_CSV_ACCEPT = [WORKBOOK_ACCEPT, ".csv", "text/csv"].join(",");
