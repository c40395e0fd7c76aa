// Member import: reading a member workbook, mapping its columns, checking
// and importing its rows, and the template workbook.
export * from "./sheets";
export * from "./mapping";
export * from "./normalise";
export * from "./validate";
export * from "./template";
export * from "./run-import";
