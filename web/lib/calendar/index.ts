// The pastoral calendar's rules: repeat rules, the merged item list, the
// lectionary table, the view layouts, the event editor's form, navigation
// and the yearly roadmap. All pure; the data service does the reads and
// writes, the components draw.
export * from "./recurrence";
export * from "./items";
export * from "./lectionary";
export * from "./views";
export * from "./event-form";
export * from "./navigation";
export * from "./roadmap";
