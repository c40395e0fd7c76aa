// The document store as the pages use it: categories and retention, stored
// files and their integrity, the native document commands, uploads, the
// records page's actions and stored HTML documents.
export * from "./categories";
export * from "./retention";
export * from "./files";
export * from "./rows";
export * from "./upload";
export * from "./actions";
export * from "./html";
export * from "./transfer";
export * from "./page-state";
