// Installing the connector for an assistant and saving its file: the Claude
// installer through the stdio host's real file-system and shell plugins
// (a recording stand-in for xdg-open first on PATH), and every branch of
// both installers and of the save over an in-memory port.
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { chmod, mkdtemp, readFile, rm, stat, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import type { MailboxFiles } from "../../lib/calendar-connection/files";
import {
  INSTALL_MESSAGES as M,
  codexOutcome,
  installClaudeConnector,
  installCodexConnector,
  saveConnectorFile,
  type InstallPort,
  type ProgramOutput,
  type SavePort,
} from "../../lib/calendar-connection/install";
import { shellInstallPort } from "../../lib/calendar-connection/ports";
import { BUNDLE_PATH } from "../../../tools/build-connector.mjs";
import { startStdioHost, type StdioHost } from "../support/stdio-host";

const ZIP = new Uint8Array([0x50, 0x4b, 0x03, 0x04, 1, 2, 3]);
const WINDOWS_FOLDER = "C:\\Users\\u\\AppData\\Roaming\\com.rasu.church\\external-calendar";
const LINUX_FOLDER = "/home/u/.config/com.rasu.church/external-calendar";

/** An in-memory mailbox folder that records what is written. */
function memoryFiles(folder: string) {
  const written = new Map<string, Uint8Array>();
  const separator = folder.includes("\\") ? "\\" : "/";
  const files: MailboxFiles = {
    resolveFolder: async () => folder,
    join: async (dir, name) => `${dir}${separator}${name}`,
    makeFolder: async () => {},
    exists: async (file) => written.has(file),
    size: async (file) => written.get(file)?.length ?? 0,
    readText: async (file) => new TextDecoder().decode(written.get(file)),
    openForWriting: async (file) => {
      written.set(file, new Uint8Array());
      return file;
    },
    write: async (handle, bytes) => {
      const before = written.get(handle as string) ?? new Uint8Array();
      const next = new Uint8Array(before.length + bytes.length);
      next.set(before);
      next.set(bytes, before.length);
      written.set(handle as string, next);
      return bytes.length;
    },
    close: async () => {},
    rename: async () => {},
    remove: async (file) => void written.delete(file),
  };
  return { files, written };
}

/** An install port over memory: assets by path, programs and the opener recorded (and failing on request). */
function installPort(folder: string, options: { assets?: Record<string, Uint8Array>; spawnFails?: boolean; openFails?: boolean; output?: ProgramOutput } = {}) {
  const { files, written } = memoryFiles(folder);
  const calls: string[][] = [];
  const port: InstallPort = {
    files,
    fetchAsset: async (address) => options.assets?.[address] ?? null,
    spawn: async (program, args) => {
      calls.push(["spawn", program, ...args]);
      if (options.spawnFails) throw new Error("program install-claude-calendar is not allowed by the shell scope");
    },
    open: async (target) => {
      calls.push(["open", target]);
      if (options.openFails) throw new Error("no handler");
    },
    execute: async (program, args) => {
      calls.push(["execute", program, ...args]);
      return options.output ?? { code: 0, stdout: "RASU_CODEX_INSTALLED\n", stderr: "" };
    },
  };
  return { port, written, calls };
}

describe("Claude on Linux through the shell", () => {
  let host: StdioHost;
  let bin = "";
  let opened = "";

  before(async () => {
    bin = await mkdtemp(path.join(tmpdir(), "rasu-opener-"));
    opened = path.join(bin, "opened.log");
    await writeFile(path.join(bin, "xdg-open"), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`);
    await chmod(path.join(bin, "xdg-open"), 0o755);
    host = await startStdioHost({ env: { PATH: `${bin}:${process.env.PATH ?? ""}` } });
    host.install();
  });
  after(async () => {
    await host?.dispose();
    await rm(bin, { recursive: true, force: true });
  });

  test("writes the bundle byte for byte into the owner-only folder and hands its path to the opener", { skip: !existsSync(BUNDLE_PATH) }, async () => {
    const bundle = new Uint8Array(readFileSync(BUNDLE_PATH));
    const port: InstallPort = { ...shellInstallPort, fetchAsset: async () => bundle };
    assert.deepEqual(await installClaudeConnector(port), { data: null, error: null });
    const folder = path.join(host.dirs.appDir, "external-calendar");
    const file = path.join(folder, "rasu-calendar.mcpb");
    assert.ok(Buffer.from(bundle).equals(await readFile(file)), "the same bytes");
    assert.equal((await stat(folder)).mode & 0o777, 0o700);
    assert.equal((await stat(file)).mode & 0o777, 0o600);
    assert.deepEqual((await readFile(opened, "utf8")).trim().split("\n"), [file]);
  });

  test("with no handler for the file the user is told to install Claude Desktop", async () => {
    await writeFile(path.join(bin, "xdg-open"), "#!/bin/sh\nexit 3\n");
    const port: InstallPort = { ...shellInstallPort, fetchAsset: async () => ZIP };
    assert.deepEqual(await installClaudeConnector(port), { data: null, error: M.claudeNotOpened });
  });
});

describe("Claude installer", () => {
  test("refuses an asset that is missing or no zip archive before anything is written", async () => {
    const cases: [string, Uint8Array | undefined, string][] = [
      ["missing", undefined, M.bundleMissing],
      ["not PK", new Uint8Array([0x3c, 0x68, 0x74, 0x6d, 0x6c]), M.bundleInvalid],
      ["too short", new Uint8Array([0x50, 0x4b, 3]), M.bundleInvalid],
    ];
    for (const [name, asset, message] of cases) {
      const { port, written, calls } = installPort(LINUX_FOLDER, { assets: asset ? { "/integrations/rasu-calendar.mcpb": asset } : {} });
      assert.deepEqual(await installClaudeConnector(port), { data: null, error: message }, name);
      assert.deepEqual([written.size, calls], [0, []], name);
    }
  });

  test("a path with a drive letter goes to Claude Desktop, falls back to the default handler, and says so when both fail", async () => {
    const assets = { "/integrations/rasu-calendar.mcpb": ZIP };
    const file = `${WINDOWS_FOLDER}\\rasu-calendar.mcpb`;
    const cases: [string, { spawnFails?: boolean; openFails?: boolean }, string[][], string | null][] = [
      ["spawned", {}, [["spawn", "install-claude-calendar", file]], null],
      ["opened instead", { spawnFails: true }, [["spawn", "install-claude-calendar", file], ["open", file]], null],
      ["neither", { spawnFails: true, openFails: true }, [["spawn", "install-claude-calendar", file], ["open", file]], M.claudeNotOpened],
    ];
    for (const [name, options, expected, error] of cases) {
      const { port, written, calls } = installPort(WINDOWS_FOLDER, { assets, ...options });
      assert.deepEqual(await installClaudeConnector(port), { data: null, error }, name);
      assert.deepEqual(calls, expected, name);
      assert.deepEqual(written.get(file), ZIP, name);
    }
  });

  test("a write that stores nothing fails with the save message", async () => {
    const { port } = installPort(LINUX_FOLDER, { assets: { "/integrations/rasu-calendar.mcpb": ZIP } });
    port.files.write = async () => 0;
    assert.deepEqual(await installClaudeConnector(port), { data: null, error: M.bundleUnsaved });
  });
});

describe("Codex installer", () => {
  test("on a folder without a drive letter it is refused before anything is fetched or written", async () => {
    const { port, written, calls } = installPort(LINUX_FOLDER);
    assert.deepEqual(await installCodexConnector(port), { data: null, error: M.codexWindowsOnly });
    assert.deepEqual([written.size, calls], [0, []]);
  });

  test("copies the archive and the script and runs the script with the fixed arguments", async () => {
    const archive = new Uint8Array([0x50, 0x4b, 5, 6]);
    const script = new TextEncoder().encode("Write-Output RASU_CODEX_INSTALLED");
    const { port, written, calls } = installPort(WINDOWS_FOLDER, {
      assets: { "/integrations/codex-calendar.zip": archive, "/integrations/install-codex-calendar.ps1": script },
    });
    assert.deepEqual(await installCodexConnector(port), { data: null, error: null });
    const scriptPath = `${WINDOWS_FOLDER}\\install-codex-calendar.ps1`;
    assert.deepEqual(written.get(`${WINDOWS_FOLDER}\\codex-calendar.zip`), archive);
    assert.deepEqual(written.get(scriptPath), script);
    assert.deepEqual(calls, [
      ["execute", "install-codex-calendar", "-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass", "-File", scriptPath],
    ]);
  });

  test("a missing or empty installer file stops it before the script runs", async () => {
    for (const [assets, message] of [
      [{ "/integrations/codex-calendar.zip": ZIP }, M.codexFileMissing],
      [{ "/integrations/codex-calendar.zip": ZIP, "/integrations/install-codex-calendar.ps1": new Uint8Array() }, M.codexFileEmpty],
    ] as const) {
      const { port, calls } = installPort(WINDOWS_FOLDER, { assets });
      assert.deepEqual(await installCodexConnector(port), { data: null, error: message });
      assert.deepEqual(calls, []);
    }
  });

  test("the script's verdict", () => {
    const cases: [string, ProgramOutput, string | null][] = [
      ["success", { code: 0, stdout: "…\r\nRASU_CODEX_INSTALLED\r\n", stderr: "" }, null],
      ["the mark without exit code 0", { code: 1, stdout: "RASU_CODEX_INSTALLED", stderr: "" }, `${M.codexFailed}${M.codexRetry}`],
      ["exit code 0 without the mark", { code: 0, stdout: "", stderr: "" }, `${M.codexFailed}${M.codexRetry}`],
      ["Codex missing", { code: 1, stdout: "", stderr: "CODEX_NOT_FOUND\r\n" }, M.codexNotFound],
      ["another marker", { code: 1, stdout: "", stderr: "  CODEX_VERIFICATION_FAILED\n" }, `${M.codexFailed}CODEX_VERIFICATION_FAILED`],
      ["killed", { code: null, stdout: "", stderr: "" }, `${M.codexFailed}${M.codexRetry}`],
    ];
    for (const [name, output, error] of cases) assert.deepEqual(codexOutcome(output), { data: null, error }, name);
    assert.equal(M.codexFailed + M.codexRetry, "Codex 연결 설정을 완료하지 못했습니다. 라수를 다시 시작한 뒤 재시도해 주세요.");
  });
});

describe("saving the connector file", () => {
  function savePort(choice: string | null, asset: Uint8Array | null = ZIP) {
    const saved: [string, Uint8Array][] = [];
    const port: SavePort = {
      fetchAsset: async () => asset,
      saveDialog: async (name) => {
        assert.equal(name, "rasu-calendar.mcpb");
        return choice;
      },
      appConfigDir: async () => "/home/u/.config/com.rasu.church",
      writeFile: async (target, bytes) => void saved.push([target, bytes]),
    };
    return { port, saved };
  }

  test("writes the bundle where the user chose, and nothing when the dialog is cancelled", async () => {
    const chosen = savePort("/home/u/Downloads/rasu-calendar.mcpb");
    assert.deepEqual(await saveConnectorFile(chosen.port), { data: "/home/u/Downloads/rasu-calendar.mcpb", error: null });
    assert.deepEqual(chosen.saved, [["/home/u/Downloads/rasu-calendar.mcpb", ZIP]]);
    const cancelled = savePort(null);
    assert.deepEqual(await saveConnectorFile(cancelled.port), { data: null, error: null });
    assert.deepEqual(cancelled.saved, []);
  });

  test("refuses a place inside the app's folder and a bundle that is no zip archive", async () => {
    const inside = savePort("/home/u/.config/com.rasu.church/rasu.db");
    assert.deepEqual(await saveConnectorFile(inside.port), { data: null, error: M.saveInsideAppFolder });
    const invalid = savePort("/home/u/x.mcpb", new Uint8Array([1, 2, 3, 4]));
    assert.deepEqual(await saveConnectorFile(invalid.port), { data: null, error: M.bundleInvalid });
    assert.deepEqual([...inside.saved, ...invalid.saved], []);
  });
});
