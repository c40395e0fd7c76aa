// The page-side wrappers send the commands and argument keys the shell
// answers, and bytes cross the channel as base64 text only.
import assert from "node:assert/strict";
import { afterEach, describe, test } from "node:test";

import { base64ToBytes, bytesToBase64 } from "../../lib/shell/base64";
import * as dialog from "../../lib/shell/dialog";
import * as fs from "../../lib/shell/fs";
import * as path from "../../lib/shell/path";
import * as sql from "../../lib/shell/sql";
import { setTransport } from "../../lib/shell/transport";

type Call = { cmd: string; args: Record<string, unknown> };

function record(answer: (call: Call) => unknown): Call[] {
  const calls: Call[] = [];
  setTransport(async (cmd, args) => {
    const call = { cmd, args };
    calls.push(call);
    return answer(call);
  });
  return calls;
}

afterEach(() => setTransport(null));

describe("bytes as base64", () => {
  test("every byte value survives a round trip, including large inputs", () => {
    const all = new Uint8Array(256).map((_, i) => i);
    assert.deepEqual(base64ToBytes(bytesToBase64(all)), all);
    const big = new Uint8Array(200_000).map((_, i) => (i * 31) & 0xff);
    assert.deepEqual(base64ToBytes(bytesToBase64(big)), big);
    assert.equal(bytesToBase64(new TextEncoder().encode("라수")), Buffer.from("라수").toString("base64"));
  });

  test("unpadded and URL-safe text decodes; other text is refused", () => {
    assert.deepEqual([...base64ToBytes("-_8")], [0xfb, 0xff]);
    assert.deepEqual([...base64ToBytes("AQI")], [1, 2]);
    for (const bad of ["A", "@@@@", "AQ==AQ=="]) assert.throws(() => base64ToBytes(bad), bad);
  });
});

describe("file system wrappers", () => {
  test("writeFile sends base64 under data; readFile decodes the base64 answer", async () => {
    const stored = new Map<string, string>();
    const calls = record(({ cmd, args }) => {
      if (cmd === "plugin:fs|write_file") stored.set(args.path as string, args.data as string);
      if (cmd === "plugin:fs|read_file") return stored.get(args.path as string);
      return null;
    });
    const bytes = new Uint8Array([0, 1, 2, 253, 254, 255]);
    await fs.writeFile("/home/u/라수/a.bin", bytes);
    assert.equal(typeof calls[0].args.data, "string");
    assert.deepEqual(await fs.readFile("/home/u/라수/a.bin"), bytes);
    assert.deepEqual(
      calls.map((c) => c.cmd),
      ["plugin:fs|write_file", "plugin:fs|read_file"],
    );
  });

  test("an answer that is not base64 text (e.g. a number array) is an error", async () => {
    record(() => [1, 2, 3]);
    await assert.rejects(fs.readFile("/x"), /base64/);
  });

  test("argument keys of the other operations", async () => {
    const calls = record(({ cmd }) => (cmd === "plugin:fs|read_dir" ? [{ name: "a", isFile: true }] : true));
    await fs.exists("/a");
    await fs.mkdir("/a/b");
    await fs.rename("/a/x", "/a/y");
    await fs.remove("/a/y");
    assert.equal((await fs.readDir("/a")).length, 1);
    assert.deepEqual(calls, [
      { cmd: "plugin:fs|exists", args: { path: "/a" } },
      { cmd: "plugin:fs|mkdir", args: { path: "/a/b", options: { recursive: true } } },
      { cmd: "plugin:fs|rename", args: { oldPath: "/a/x", newPath: "/a/y" } },
      { cmd: "plugin:fs|remove", args: { path: "/a/y", options: { recursive: false } } },
      { cmd: "plugin:fs|read_dir", args: { path: "/a" } },
    ]);
  });
});

describe("sql, path and dialog wrappers", () => {
  test("sql handle passes db, query and values; execute accepts both answer forms", async () => {
    const answers: unknown[] = ["sqlite:rasu.db", { rowsAffected: 2, lastInsertId: 7 }, [3, 9], [{ one: 1 }]];
    const calls = record(() => answers.shift());
    const db = await sql.Database.load("sqlite:rasu.db");
    assert.deepEqual(await db.execute("UPDATE t SET a = ?", [1]), { rowsAffected: 2, lastInsertId: 7 });
    assert.deepEqual(await db.execute("DELETE FROM t"), { rowsAffected: 3, lastInsertId: 9 });
    assert.deepEqual(await db.select("SELECT 1 AS one"), [{ one: 1 }]);
    assert.deepEqual(calls[0], { cmd: "plugin:sql|load", args: { db: "sqlite:rasu.db" } });
    assert.deepEqual(calls[1].args, { db: "sqlite:rasu.db", query: "UPDATE t SET a = ?", values: [1] });
    assert.deepEqual(calls[2].args.values, []);
  });

  test("a write sends each statement text once: a repetition goes as the position of its first statement", async () => {
    const calls = record(() => []);
    const [a, b, c] = ["INSERT INTO t (a) VALUES (?)", "INSERT INTO t (a,b) VALUES (?,?)", "DELETE FROM t"];
    await sql.executeWriteTransaction([
      { sql: a, values: [1] },
      { sql: b, values: [2, 3] },
      { sql: a, values: [4] },
      { sql: ["INSERT INTO t", "(a) VALUES (?)"].join(" "), values: [5] },
      { sql: c, values: [] },
      { sql: b, values: [6, 7] },
    ]);
    assert.equal(calls[0].cmd, "execute_sqlite_write_transaction");
    assert.deepEqual(calls[0].args.statements, [
      { sql: a, values: [1] },
      { sql: b, values: [2, 3] },
      { sql: 0, values: [4] },
      { sql: 0, values: [5] },
      { sql: c, values: [] },
      { sql: 1, values: [6, 7] },
    ]);
  });

  test("home and config folders are resolved directories", async () => {
    const calls = record(() => "/home/u");
    await path.homeDir();
    await path.appConfigDir();
    await path.join("a", "b");
    assert.deepEqual(calls, [
      { cmd: "plugin:path|resolve_directory", args: { directory: path.BaseDirectory.Home } },
      { cmd: "plugin:path|resolve_directory", args: { directory: path.BaseDirectory.AppConfig } },
      { cmd: "plugin:path|join", args: { paths: ["a", "b"] } },
    ]);
  });

  test("questions go through the granted message command and read both answer forms", async () => {
    const answers: unknown[] = [true, false, "Ok", "Cancel", "Yes", "No", null];
    const calls = record(() => answers.shift());
    const results = [
      await dialog.confirm("삭제할까요?", { title: "확인" }),
      await dialog.confirm("삭제할까요?"),
      await dialog.confirm("a"),
      await dialog.confirm("a"),
      await dialog.ask("a"),
      await dialog.ask("a"),
    ];
    await dialog.message("알림 내용", { title: "알림", kind: "warning" });
    assert.deepEqual(results, [true, false, true, false, true, false]);
    assert.ok(calls.every((c) => c.cmd === "plugin:dialog|message"));
    assert.deepEqual(calls[0].args, { message: "삭제할까요?", title: "확인", buttons: "OkCancel" });
    assert.equal(calls[4].args.buttons, "YesNo");
    assert.deepEqual(calls[6].args, { message: "알림 내용", title: "알림", kind: "warning" });
  });
});
