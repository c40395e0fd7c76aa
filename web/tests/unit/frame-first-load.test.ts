// What the dashboard's first screen loads up front: the modules reached by
// static imports from the frame, the home page's loader and the page's
// start-up script. Code needed only later (the reminders' writing with the
// lunar calendar, the calendar connection's bridge and installers, the
// start-up backup, the home page itself) is fetched by a dynamic import
// when it first runs; one static import slipped in would put it back into
// every start, so the walk follows static imports only.
import assert from "node:assert/strict";
import { existsSync, readFileSync, statSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";
import { describe, it } from "node:test";
import { fileURLToPath } from "node:url";

import ts from "typescript";

const webRoot = resolve(dirname(fileURLToPath(import.meta.url)), "../..");

/** The file a specifier names, or the package name for a bare specifier. */
function resolveImport(from: string, spec: string): { file: string } | { pkg: string } {
  if (!spec.startsWith("@/") && !spec.startsWith(".")) return { pkg: spec };
  const base = spec.startsWith("@/") ? join(webRoot, spec.slice(2)) : resolve(dirname(from), spec);
  for (const ext of ["", ".ts", ".tsx", "/index.ts", "/index.tsx"]) {
    const candidate = base + ext;
    if (existsSync(candidate) && statSync(candidate).isFile()) return { file: candidate };
  }
  throw new Error(`${relative(webRoot, from)}: cannot resolve ${spec}`);
}

/** Specifiers of the value imports and re-exports (type-only ones load nothing). */
function staticImports(file: string): string[] {
  const source = ts.createSourceFile(file, readFileSync(file, "utf8"), ts.ScriptTarget.Latest, true);
  const specs: string[] = [];
  for (const node of source.statements) {
    if (ts.isImportDeclaration(node) && !node.importClause?.isTypeOnly && ts.isStringLiteral(node.moduleSpecifier)) {
      const clause = node.importClause;
      const onlyTypes =
        clause !== undefined &&
        clause.name === undefined &&
        clause.namedBindings !== undefined &&
        ts.isNamedImports(clause.namedBindings) &&
        clause.namedBindings.elements.length > 0 &&
        clause.namedBindings.elements.every((e) => e.isTypeOnly);
      if (!onlyTypes) specs.push(node.moduleSpecifier.text);
    }
    if (ts.isExportDeclaration(node) && !node.isTypeOnly && node.moduleSpecifier && ts.isStringLiteral(node.moduleSpecifier)) {
      specs.push(node.moduleSpecifier.text);
    }
  }
  return specs;
}

/** Every module and package the entries load up front. */
function firstLoad(entries: string[]): { files: Set<string>; packages: Set<string> } {
  const files = new Set<string>();
  const packages = new Set<string>();
  const walk = (file: string) => {
    const name = relative(webRoot, file);
    if (files.has(name)) return;
    files.add(name);
    for (const spec of staticImports(file)) {
      const target = resolveImport(file, spec);
      if ("pkg" in target) packages.add(target.pkg);
      else walk(target.file);
    }
  };
  for (const entry of entries) walk(join(webRoot, entry));
  return { files, packages };
}

describe("the dashboard's first load", () => {
  const { files, packages } = firstLoad([
    "app/dashboard/layout.tsx",
    "app/dashboard/page.tsx",
    "instrumentation-client.ts",
  ]);

  it("holds the frame, the lock and the home page's loader (the walk reaches them)", () => {
    for (const needed of [
      "components/frame/dashboard-frame.tsx",
      "components/app-lock/provider.tsx",
      "components/app-lock/lock-screen.tsx",
      "components/reminders/notification-bell.tsx",
      "components/calendar-connection/provider.tsx",
      "components/backup/auto-backup-on-start.tsx",
      "components/home/home-page-loader.tsx",
      "lib/app-lock/early-read.ts",
    ]) {
      assert.ok(files.has(needed), `${needed} is loaded up front`);
    }
  });

  it("leaves out the code that runs only later", () => {
    const later: Array<[module: string, why: string]> = [
      ["components/home/home-page.tsx", "the home page loads once the frame is open"],
      ["lib/reminders/generate.ts", "reminders are written once the page is quiet"],
      ["lib/birthdays.ts", "the birthday rule comes with the reminders' writing"],
      ["lib/calendar-connection/bridge.ts", "the connection is off at every start"],
      ["lib/calendar-connection/install.ts", "installers run on request"],
      ["lib/calendar-connection/ports.ts", "the bridge's ports come with the bridge"],
      ["lib/calendar/data.ts", "the calendar's data code comes with the bridge"],
      ["components/calendar/use-calendar-data.ts", "the calendar page's hook"],
      ["lib/backup/local.ts", "the start-up backup runs after the first paint"],
    ];
    const found = later.filter(([module]) => files.has(module)).map(([module, why]) => `${module} (${why})`);
    assert.deepEqual(found, []);
    assert.ok(!packages.has("korean-lunar-calendar"), "no lunar calendar in the first load");
  });
});
