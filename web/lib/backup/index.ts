// Data safety: automatic backups, the encrypted export and the restore.
export * from "./rules";
export * from "./format";
export * from "./port";
export * from "./local";
export * from "./export";
export * from "./restore";
export * from "./messages";
