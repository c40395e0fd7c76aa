// Loads several end-to-end test files into this one process, in the order
// given, so that the files importing ./one-app share one app life (see
// tests/e2e/run.ts). Usage: node --import tsx support/run-together.ts FILE...
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";

for (const file of process.argv.slice(2)) await import(pathToFileURL(resolve(file)).href);
