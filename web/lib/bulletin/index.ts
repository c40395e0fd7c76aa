// The weekly bulletin: its working copy and rules, the text fields, the print
// designs' registry and props, and the data port with the editor's steps.
export * from "./types";
export * from "./defaults";
export * from "./model";
export * from "./records";
export * from "./text-fields";
export * from "./designs";
export * from "./port";
export * from "./zoom";
