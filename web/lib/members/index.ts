// The member register's rules: titles, filters, bulk actions, the date
// field, the history labels and the household rules. Pure functions only.
export * from "./titles";
export * from "./filters";
export * from "./list-search";
export * from "./bulk";
export * from "./digit-date";
export * from "./date-calendar";
export * from "./history";
export * from "./family";
export * from "./events";
export * from "./tree-lines";
export * from "./writable";
export * from "./identity";
