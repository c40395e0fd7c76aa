#!/usr/bin/env node
// Builds the calendar connector's bundle,
// integrations/calendar-connector/dist/rasu-calendar.mcpb, which the app
// embeds as /integrations/rasu-calendar.mcpb (cmake/assets.cmake passes the
// dist folder to tools/gen-assets.mjs with --extra):
//
//   1. `npm ci --omit=dev` in integrations/calendar-connector (the MCP SDK
//      and zod exactly as its lock file pins them);
//   2. the bundle's members copied into a fresh staging folder, the
//      manifest validated and the folder packed with the MCPB command-line
//      tool (its own package: integrations/calendar-connector/tools);
//   3. the archive checked (a zip begins with "PK") and moved into dist/.
//
// Safe to run again: the installs run only when a lock file is newer than
// what is installed, and the bundle is rebuilt only when one of its inputs
// is newer than it. `--force` rebuilds anyway. Needs network access only
// for the installs.

import { execFileSync } from "node:child_process";
import * as fs from "node:fs";
import * as os from "node:os";
import * as path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const HERE = path.dirname(fileURLToPath(import.meta.url));
export const CONNECTOR_DIR = path.resolve(HERE, "..", "integrations", "calendar-connector");
export const BUNDLE_NAME = "rasu-calendar.mcpb";
export const BUNDLE_PATH = path.join(CONNECTOR_DIR, "dist", BUNDLE_NAME);

/** The files at the bundle's root besides node_modules/. */
export const MEMBERS = [
  "manifest.json",
  "server.mjs",
  "mailbox.mjs",
  "discovery.mjs",
  "rules.mjs",
  "package.json",
  "README.md",
];

/** Why `bytes` cannot be the bundle, or null: it must be a zip archive, which begins with "PK". */
export function bundleProblem(bytes) {
  if (bytes.length < 4 || bytes[0] !== 0x50 || bytes[1] !== 0x4b) return "the bundle does not begin with \"PK\" (not a zip archive)";
  return null;
}

const NPM = process.platform === "win32" ? "npm.cmd" : "npm";

function run(cmd, args, cwd) {
  console.log(`build-connector: ${path.relative(process.cwd(), cwd) || "."}$ ${cmd} ${args.join(" ")}`);
  execFileSync(cmd, args, { cwd, stdio: "inherit" });
}

const mtime = (file) => (fs.existsSync(file) ? fs.statSync(file).mtimeMs : -Infinity);

/** `npm ci` when nothing is installed yet or the lock changed since. */
function install(dir, extraArgs) {
  const installed = path.join(dir, "node_modules", ".package-lock.json");
  if (mtime(installed) >= mtime(path.join(dir, "package-lock.json"))) return false;
  run(NPM, ["ci", ...extraArgs, "--no-audit", "--no-fund"], dir);
  return true;
}

function isUpToDate(inputs) {
  const built = mtime(BUNDLE_PATH);
  return Number.isFinite(built) && inputs.every((file) => mtime(file) <= built);
}

export function buildConnector({ force = false } = {}) {
  const toolsDir = path.join(CONNECTOR_DIR, "tools");
  const installedNow = install(CONNECTOR_DIR, ["--omit=dev"]);
  install(toolsDir, []);

  const inputs = [
    ...MEMBERS.map((m) => path.join(CONNECTOR_DIR, m)),
    path.join(CONNECTOR_DIR, "package-lock.json"),
    path.join(CONNECTOR_DIR, "node_modules", ".package-lock.json"),
    path.join(toolsDir, "package-lock.json"),
    fileURLToPath(import.meta.url),
  ];
  if (!force && !installedNow && isUpToDate(inputs)) {
    console.log(`build-connector: ${path.relative(process.cwd(), BUNDLE_PATH)} is up to date`);
    return BUNDLE_PATH;
  }

  const work = fs.mkdtempSync(path.join(os.tmpdir(), "rasu-connector-"));
  try {
    const stage = path.join(work, "rasu-calendar");
    fs.mkdirSync(stage);
    for (const member of MEMBERS) fs.copyFileSync(path.join(CONNECTOR_DIR, member), path.join(stage, member));
    fs.cpSync(path.join(CONNECTOR_DIR, "node_modules"), path.join(stage, "node_modules"), { recursive: true });

    const mcpb = path.join(toolsDir, "node_modules", "@anthropic-ai", "mcpb", "dist", "cli", "cli.js");
    const packed = path.join(work, BUNDLE_NAME);
    run(process.execPath, [mcpb, "validate", path.join(stage, "manifest.json")], CONNECTOR_DIR);
    run(process.execPath, [mcpb, "pack", stage, packed], CONNECTOR_DIR);

    const problem = bundleProblem(fs.readFileSync(packed));
    if (problem) throw new Error(problem);
    fs.mkdirSync(path.dirname(BUNDLE_PATH), { recursive: true });
    // The temporary copy stays outside dist/, whose every file is embedded.
    const next = path.join(CONNECTOR_DIR, `.${BUNDLE_NAME}.${process.pid}.tmp`);
    fs.copyFileSync(packed, next);
    fs.renameSync(next, BUNDLE_PATH);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
  console.log(`build-connector: wrote ${path.relative(process.cwd(), BUNDLE_PATH)} (${fs.statSync(BUNDLE_PATH).size} bytes)`);
  return BUNDLE_PATH;
}

if (process.argv[1] && import.meta.url === pathToFileURL(path.resolve(process.argv[1])).href) {
  try {
    buildConnector({ force: process.argv.includes("--force") });
  } catch (err) {
    console.error(`build-connector: ${err instanceof Error ? err.message : String(err)}`);
    process.exit(1);
  }
}
