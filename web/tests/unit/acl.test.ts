// What page code may call through the shell: granted plugin calls reach their
// plugin, everything else is refused with the shell's exact text; file paths
// stay inside their scopes ("..", symbolic links, dialog-picked files); the
// open operation takes only web addresses and the connector file.
import assert from "node:assert/strict";
import { chmod, mkdir, mkdtemp, symlink, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import { startStdioHost, type StdioHost } from "../support/stdio-host";

type Outcome = { ok: unknown } | { error: string };

let host: StdioHost;

async function call(cmd: string, args: Record<string, unknown> = {}): Promise<Outcome> {
  try {
    return { ok: await host.request(cmd, args) };
  } catch (error) {
    return { error: String(error) };
  }
}

const refusal = (cmd: string) => `Command ${cmd} not allowed by ACL`;

before(async () => {
  // The opener, found first on PATH, stands in for the desktop's default
  // handler: nothing is opened.
  const bin = await mkdtemp(path.join(tmpdir(), "rasu-opener-"));
  await writeFile(path.join(bin, "xdg-open"), "#!/bin/sh\nexit 0\n");
  await chmod(path.join(bin, "xdg-open"), 0o755);
  host = await startStdioHost({ env: { PATH: `${bin}:${process.env.PATH ?? ""}` } });
  const { home, appDir } = host.dirs;
  await mkdir(path.join(appDir, "backups"), { recursive: true });
  await writeFile(path.join(appDir, "backups", "rasu-20250101-000000.db"), "backup");
  await mkdir(path.join(home, "라수", "회의록"), { recursive: true });
  await writeFile(path.join(home, "라수", "회의록", "a.pdf"), "pdf");
  await mkdir(path.join(home, ".ssh"), { recursive: true });
  await writeFile(path.join(home, ".ssh", "id"), "key");
  await mkdir(path.join(home, "Desktop"), { recursive: true });
  await writeFile(path.join(home, "Desktop", "budget.xlsx"), "sheet");
  await symlink(path.join(home, ".ssh"), path.join(home, "라수", "link-out"));
});

after(async () => {
  await host?.dispose();
});

describe("command permissions", () => {
  // One granted call per namespace; the answer may be the plugin's own error
  // (or "not found" for modules this shell has no plugin for), never a refusal.
  const granted: Array<[string, Record<string, unknown>]> = [
    ["plugin:app|version", {}],
    ["plugin:dialog|message", { message: "알림" }],
    ["plugin:event|listen", { event: "rasu:profile-changed", target: { kind: "Any" }, handler: 1 }],
    ["plugin:fs|exists", { path: "/nonexistent" }],
    ["plugin:image|new", {}],
    ["plugin:menu|new", {}],
    ["plugin:path|join", { paths: ["a", "b"] }],
    ["plugin:resources|close", { rid: 424242 }],
    ["plugin:shell|open", { path: "https://example.org/" }],
    ["plugin:sql|close", { db: "sqlite:never-loaded.db" }],
    ["plugin:tray|new", {}],
    ["plugin:updater|check", {}],
    ["plugin:webview|set_webview_zoom", { value: 1.25 }],
    ["plugin:window|close", {}],
    ["plugin:window|destroy", {}],
    ["plugin:window|title", {}],
    // Application commands are never checked.
    ["scan_document_folders", {}],
  ];
  for (const [cmd, args] of granted) {
    test(`${cmd} is not refused`, async () => {
      const r = await call(cmd, args);
      if ("error" in r) assert.ok(!r.error.includes("not allowed by ACL"), `${cmd}: ${r.error}`);
    });
  }

  test("the app plugin answers the package version", async () => {
    assert.deepEqual(await call("plugin:app|version"), { ok: "0.1.10" });
  });

  const refused = [
    "plugin:fs|write_text_file",
    "plugin:fs|create",
    "plugin:fs|copy_file",
    "plugin:fs|truncate",
    "plugin:fs|ftruncate",
    "plugin:fs|seek",
    "plugin:fs|fstat",
    "plugin:fs|lstat",
    "plugin:fs|size",
    "plugin:fs|unwatch",
    "plugin:shell|kill",
    "plugin:shell|stdin_write",
    "plugin:window|set_title",
    "plugin:window|set_size",
    "plugin:window|set_position",
    "plugin:window|set_focus",
    "plugin:window|show",
    "plugin:window|hide",
    "plugin:webview|set_webview_size",
    "plugin:webview|webview_close",
    "plugin:unknown|anything",
    "plugin:sql|nonexistent",
  ];
  for (const cmd of refused) {
    test(`${cmd} is refused with the ACL text`, async () => {
      assert.deepEqual(await call(cmd, { path: path.join(host.dirs.appDir, "x.txt") }), { error: refusal(cmd) });
    });
  }
});

describe("file-system scope", () => {
  const forbidden = (r: Outcome) => "error" in r && r.error.startsWith("forbidden path: ");

  test("files of the configuration and document folders are readable", async () => {
    const { home, appDir } = host.dirs;
    for (const p of [path.join(appDir, "backups", "rasu-20250101-000000.db"), path.join(home, "라수", "회의록", "a.pdf")]) {
      const r = await call("plugin:fs|read_file", { path: p });
      assert.ok("ok" in r, `${p}: ${JSON.stringify(r)}`);
    }
  });

  test("'..' and symbolic links cannot leave the scope", async () => {
    const { home, appDir } = host.dirs;
    for (const p of [
      path.join(home, ".ssh", "id"),
      `${home}/라수/../.ssh/id`,
      `${appDir}/../../home/.ssh/id`,
      path.join(home, "라수", "link-out", "id"),
      path.join(home, "라수2", "x"),
    ]) {
      const r = await call("plugin:fs|read_file", { path: p });
      assert.ok(forbidden(r), `${p}: ${JSON.stringify(r)}`);
      assert.ok(forbidden(await call("plugin:fs|exists", { path: p })), p);
    }
  });

  test("a file picked in the open dialog becomes readable, its neighbours do not", async () => {
    const file = path.join(host.dirs.home, "Desktop", "budget.xlsx");
    assert.ok(forbidden(await call("plugin:fs|read_file", { path: file })));
    await host.request("__test__|dialog_answers", { answers: [file] });
    assert.deepEqual(await call("plugin:dialog|open", { options: { multiple: false } }), { ok: file });
    const r = await call("plugin:fs|read_file", { path: file });
    assert.ok("ok" in r, JSON.stringify(r));
    assert.ok(forbidden(await call("plugin:fs|read_file", { path: path.join(host.dirs.home, "Desktop", "other.xlsx") })));
  });

  test("a save target picked in the dialog becomes writable", async () => {
    const target = path.join(host.dirs.home, "Desktop", "export.rasubak");
    const write = () => call("plugin:fs|write_file", { path: target, data: "AAEC", options: {} });
    assert.ok(forbidden(await write()));
    await host.request("__test__|dialog_answers", { answers: [target] });
    assert.deepEqual(await call("plugin:dialog|save", { options: {} }), { ok: target });
    const r = await write();
    assert.ok("ok" in r, JSON.stringify(r));
  });
});

describe("shell open and programs", () => {
  const cases: Array<[string, boolean]> = [
    ["https://example.org/a b", false],
    ["https://example.org/a%20b", true],
    ["https://example.org/search?q=1", true],
    ["mailto:office@example.org", false],
    ["tel:010-1234-5678", false],
    ["file:///etc/passwd", false],
    ["/home/u/.config/com.rasu.church/external-calendar/rasu-calendar.mcpb", true],
    ["/home/u/.config/com.rasu.church/external-calendar/install-codex-calendar.ps1", false],
  ];
  for (const [target, opens] of cases) {
    test(`open ${JSON.stringify(target)} is ${opens ? "allowed" : "refused"}`, async () => {
      const r = await call("plugin:shell|open", { path: target });
      if (opens) assert.deepEqual(r, { ok: null });
      else assert.ok("error" in r && !r.error.includes("not allowed by ACL"), JSON.stringify(r));
    });
  }

  test("no program outside a scope entry runs, the Windows installers included", async () => {
    const script = "C:\\Users\\u\\AppData\\Roaming\\com.rasu.church\\external-calendar\\install-codex-calendar.ps1";
    const calls: Array<[string, string, unknown[]]> = [
      ["execute", "install-codex-calendar", ["-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass", "-File", script]],
      ["spawn", "install-claude-calendar", [script.replace("install-codex-calendar.ps1", "rasu-calendar.mcpb")]],
      ["execute", "sh", ["-c", "touch /tmp/rasu-acl-should-not-exist"]],
      ["spawn", "/bin/sh", []],
    ];
    for (const [op, program, args] of calls) {
      assert.deepEqual(await call(`plugin:shell|${op}`, { program, args, options: {} }), {
        error: `program ${program} is not allowed by the shell scope`,
      });
    }
  });
});
