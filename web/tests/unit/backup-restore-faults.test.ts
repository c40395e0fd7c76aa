// The restore's swap when the disk fails under it: the failures are made in
// the native file-system seam of the stdio host (__test__|fail_file_op), so
// the fs plugin's real rename and fsync answer them. Each failure must leave
// the live database byte-identical to what it was when its files started to
// move, with no incoming copy left.
import assert from "node:assert/strict";
import { existsSync, realpathSync } from "node:fs";
import { mkdir, readdir, readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { afterEach, beforeEach, describe, test } from "node:test";

import { PIECE_BYTES, shellBackupPort, type BackupPort } from "../../lib/backup/port";
import { restoreBackup } from "../../lib/backup/restore";
import { backupDatabase } from "../../lib/backup/data";
import { createMember, getMembers } from "../../lib/members/data";
import { startDataHost, type DataHost } from "../support/data-host";

let h: DataHost;
beforeEach(async () => {
  h = await startDataHost();
});
afterEach(() => h.dispose());

const appDir = () => realpathSync(h.host.dirs.appDir);
const live = () => path.join(appDir(), "rasu.db");

async function memberNames(host: DataHost): Promise<string[]> {
  const res = await getMembers(host.db);
  assert.equal(res.error, null);
  return res.data.map((m) => String(m.name)).sort();
}

/** A plain backup holding one member, then the live data changed. */
async function backupThenChange(): Promise<string> {
  await createMember(h.db, { name: "백업때" });
  const file = path.join(appDir(), "backups", "plain.db");
  await mkdir(path.dirname(file), { recursive: true });
  assert.equal((await backupDatabase(h.db, file)).error, null);
  await createMember(h.db, { name: "나중에" });
  return file;
}

async function failNext(fault: { op: "rename" | "fsync"; path?: string; contains?: string; skip?: number }) {
  await h.host.request("__test__|fail_file_op", fault);
}

/** The default port, recording renames and the live files as they were at the first one. */
function watchingPort() {
  const snapshot = new Map<string, Buffer>();
  const renames: string[] = [];
  const short = (p: string) => path.basename(p).replace(/[0-9a-f]{8}-[0-9a-f-]{27}/, "{id}");
  const port: BackupPort = {
    ...shellBackupPort,
    storageSet: () => undefined,
    rename: async (from, to) => {
      if (renames.length === 0) {
        for (const suffix of ["", "-wal", "-shm"]) {
          if (existsSync(live() + suffix)) snapshot.set(live() + suffix, await readFile(live() + suffix));
        }
      }
      renames.push(`${short(from)} > ${short(to)}`);
      return shellBackupPort.rename(from, to);
    },
  };
  return { port, snapshot, renames };
}

async function leftCandidates(): Promise<string[]> {
  return (await readdir(appDir())).filter((n) => n.startsWith("rasu-restore-") || n === "restore-tmp.part");
}

/** Reopens the same folders in a new host, as the page reload after a restore does. */
async function reload(): Promise<DataHost> {
  const dirs = h.host.dirs;
  await h.host.stop();
  h = await startDataHost({ dirs });
  const dispose = h.dispose;
  h.dispose = async () => {
    await dispose();
    await dirs.remove();
  };
  return h;
}

describe("restore under native file-system failures", () => {
  test("the final rename fails on disk: the moved files come back in reverse order, byte-identical", async () => {
    const file = await backupThenChange();
    const { port, snapshot, renames } = watchingPort();
    await failNext({ op: "rename", contains: "/rasu-restore-" });
    const res = await restoreBackup(h.db, file, undefined, port);
    assert.deepEqual(res, {
      ok: false,
      error: "교체에 실패해 기존 자료로 복귀했습니다: Input/output error (os error 5)",
      restartRequired: true,
    });
    assert.deepEqual(renames, [
      "rasu.db > rasu.db.pre-restore-{id}",
      "rasu-restore-{id}.db > rasu.db",
      "rasu.db.pre-restore-{id} > rasu.db",
    ]);
    assert.ok(snapshot.has(live()));
    for (const [name, bytes] of snapshot) assert.deepEqual(await readFile(name), bytes, name);
    assert.deepEqual(await leftCandidates(), []);
    assert.deepEqual(await memberNames(await reload()), ["나중에", "백업때"]);
  });

  test("the folder's flush after the final rename fails: the new file is moved out again and the old one is back", async () => {
    const file = await backupThenChange();
    const { port, snapshot, renames } = watchingPort();
    // The first flush of the folder follows the live file's move aside; the second the final rename.
    await failNext({ op: "fsync", path: appDir(), skip: 1 });
    const res = await restoreBackup(h.db, file, undefined, port);
    assert.equal(res.ok, false);
    assert.equal(res.error, "교체에 실패해 기존 자료로 복귀했습니다: Input/output error (os error 5)");
    assert.equal(res.restartRequired, true);
    assert.deepEqual(renames, [
      "rasu.db > rasu.db.pre-restore-{id}",
      "rasu-restore-{id}.db > rasu.db",
      "rasu.db.pre-restore-{id} > rasu.db",
    ]);
    for (const [name, bytes] of snapshot) assert.deepEqual(await readFile(name), bytes, name);
    assert.deepEqual(await leftCandidates(), []);
    assert.deepEqual(await memberNames(await reload()), ["나중에", "백업때"]);
  });

  test("the incoming copy cannot be flushed: refused before anything moves, the service keeps working", async () => {
    const file = await backupThenChange();
    const before = await readFile(live());
    const { port, renames } = watchingPort();
    // The incoming copy is flushed under its temporary name, before it is renamed to the candidate's.
    await failNext({ op: "fsync", contains: "/restore-tmp.part" });
    const res = await restoreBackup(h.db, file, undefined, port);
    assert.deepEqual(res, { ok: false, error: "Input/output error (os error 5)", restartRequired: false });
    assert.deepEqual(renames, []);
    assert.deepEqual(await readFile(live()), before);
    assert.deepEqual(await leftCandidates(), []);
    assert.deepEqual(await memberNames(h), ["나중에", "백업때"]);
  });

  test("with the seam back to normal the same backup restores", async () => {
    const file = await backupThenChange();
    await failNext({ op: "rename", contains: "/rasu-restore-" });
    await failNext({ op: null as unknown as "rename" });
    assert.deepEqual(await restoreBackup(h.db, file, undefined, { ...shellBackupPort, storageSet: () => undefined }), {
      ok: true,
    });
    assert.deepEqual(await memberNames(await reload()), ["백업때"]);
  });
});

describe("restore cut off by the end of the process", () => {
  // The page's moves: the live file aside, then the incoming copy in. The
  // host is killed (SIGKILL, as a power cut or a crash would end it) before
  // move number `at`; the next start must find the old data or the new data
  // whole, and no incoming copy.
  const STEPS: Array<[at: number, expected: string[]]> = [
    [0, ["나중에", "백업때"]],
    [1, ["나중에", "백업때"]],
    [2, ["백업때"]],
  ];
  for (const [at, expected] of STEPS) {
    test(`killed after ${at} of the moves: the next start reads ${expected.join(", ")}`, async () => {
      const file = await backupThenChange();
      let moves = 0;
      const port: BackupPort = {
        ...shellBackupPort,
        rename: async (from, to) => {
          if (moves === at) {
            await h.host.kill();
            throw new Error("the process ended");
          }
          moves++;
          return shellBackupPort.rename(from, to);
        },
        // Called right after the last move, before the page's clean-up.
        storageSet: () => {
          if (moves === at) void h.host.kill();
        },
      };
      await restoreBackup(h.db, file, undefined, port);
      await h.host.kill();
      assert.deepEqual(await memberNames(await reload()), expected);
      assert.deepEqual(await leftCandidates(), []);
    });
  }
});

describe("the backup port's file pieces", () => {
  test("files of several pieces, of exactly one and of none are written and read back byte for byte", async () => {
    await mkdir(h.host.dirs.appDir, { recursive: true });
    const sizes = [0, 1, PIECE_BYTES, 2 * PIECE_BYTES + 12345];
    for (const size of sizes) {
      const bytes = new Uint8Array(size);
      for (let i = 0; i < size; i++) bytes[i] = (i * 31 + (i >> 11)) & 255;
      const file = path.join(appDir(), `pieces-${size}.bin`);
      await writeFile(file, "an older, longer content that must not survive the first piece".repeat(100));
      await shellBackupPort.writeFile(file, bytes);
      assert.deepEqual(new Uint8Array(await readFile(file)), bytes, `written ${size}`);
      assert.deepEqual(await shellBackupPort.readFile(file), bytes, `read ${size}`);
    }
  });
});
