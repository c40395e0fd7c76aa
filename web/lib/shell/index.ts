// The shell's page interfaces. Pages import the module they need (or this
// index); every call goes through transport.invoke, which stays inside
// lib/shell (tests set their transport with transport.setTransport).
export { isInShell } from "./desktop";
export { base64ToBytes, bytesToBase64 } from "./base64";
export * as sql from "./sql";
export * as fs from "./fs";
export * as path from "./path";
export * as dialog from "./dialog";
export * as shell from "./shell";
export * as windowControl from "./window";
export * as event from "./event";
export * as app from "./app";
