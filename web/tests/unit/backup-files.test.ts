// Automatic backups, the encrypted export and the restore, through the real
// stdio host: the data service's copy and checks, the fs plugin's files and
// the native dialogs (answers queued by the test). Browser storage, the
// clock and event dispatch come from a small test port; a wrapped rename
// fails the swap at a chosen step.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { mkdir, readdir, readFile, readlink, writeFile } from "node:fs/promises";
import path from "node:path";
import { afterEach, beforeEach, describe, test } from "node:test";

import { exportEncryptedBackup, EXPORT_TEMP_NAME, pickBackupFile } from "../../lib/backup/export";
import { createBackup, listBackups, runDailyAutoBackup, RESTORE_PENDING_KEY } from "../../lib/backup/local";
import { DISK_MESSAGES } from "../../lib/backup/messages";
import { shellBackupPort, type BackupPort } from "../../lib/backup/port";
import { restoreBackup } from "../../lib/backup/restore";
import { CLOSED_MESSAGE } from "../../lib/data/connection";
import { LATEST_SCHEMA_VERSION } from "../../lib/data/migrations";
import { backupDatabase } from "../../lib/backup/data";
import { createMember, getMembers } from "../../lib/members/data";
import { getAppSetting, setAppSetting } from "../../lib/data/settings";
import { startDataHost, bridgeExecute, type DataHost } from "../support/data-host";
import { pythonSeal } from "../support/python-backup";
import { shellRefusal } from "../support/shell-refusal";
import { isWholeDatabaseFile } from "../support/database-file";

const PASSWORD = "우리교회 1234";
const PROFILE = JSON.stringify({ church_name: "라수교회" });

interface TestPort extends BackupPort {
  store: Map<string, string>;
  events: string[];
  clock: { at: Date };
}

function testPort(overrides: Partial<BackupPort> = {}): TestPort {
  const store = new Map<string, string>();
  const events: string[] = [];
  const clock = { at: new Date(2026, 2, 14, 9, 15, 2) };
  return {
    ...shellBackupPort,
    store,
    events,
    clock,
    storageGet: (k) => store.get(k) ?? null,
    storageSet: (k, v) => void store.set(k, v),
    storageRemove: (k) => void store.delete(k),
    dispatch: (e) => void events.push(e.type),
    now: () => clock.at,
    ...overrides,
  };
}

let h: DataHost;
let port: TestPort;
beforeEach(async () => {
  h = await startDataHost();
  assert.equal((await getAppSetting(h.db, "schema_version")).error, null);
  port = testPort();
});
afterEach(() => h.dispose());

const backupsDir = () => path.join(h.host.dirs.appDir, "backups");
const live = () => path.join(h.host.dirs.appDir, "rasu.db");

async function memberNames(host: DataHost): Promise<string[]> {
  const res = await getMembers(host.db);
  assert.equal(res.error, null);
  return res.data.map((m) => String(m.name)).sort();
}

async function queueDialog(answer: string | null): Promise<void> {
  await h.host.request("__test__|dialog_answers", { answers: [answer] });
}

/** Reopens the same folders in a new host, as the page reload after a restore does. */
async function reload(): Promise<DataHost> {
  const dirs = h.host.dirs;
  await h.host.stop();
  const next = await startDataHost({ dirs });
  const dispose = next.dispose;
  next.dispose = async () => {
    await dispose();
    await dirs.remove();
  };
  h = next;
  return h;
}

describe("automatic backups", () => {
  test("a copy in backups/ under the local time's name, carrying the profile; the time recorded after", async () => {
    await createMember(h.db, { name: "김백업" });
    port.store.set("rasu_church_profile", PROFILE);
    assert.deepEqual(await createBackup(h.db, port), { ok: true });
    const file = path.join(backupsDir(), "rasu-20260314-091502.db");
    assert.equal((await readFile(file)).subarray(0, 16).toString("latin1"), "SQLite format 3\0");
    assert.equal((await getAppSetting(h.db, "last_backup_at")).data, port.clock.at.toISOString());
    const inCopy = execFileSync("python3", [
      "-c",
      "import sqlite3,sys;c=sqlite3.connect(sys.argv[1]);print(c.execute(\"select value from _meta where key='backup_church_profile'\").fetchone()[0]);print(c.execute('select name from people').fetchone()[0])",
      file,
    ]).toString();
    assert.equal(inCopy, `${PROFILE}\n김백업\n`);
    assert.deepEqual(await listBackups(port), [{ name: "rasu-20260314-091502.db", path: file }]);
  });

  test("two copies in one second both succeed; with 8 older copies and decoys, the newest 7 remain and decoys stay", async () => {
    await mkdir(path.join(backupsDir(), "rasu-20240101-000000.db"), { recursive: true });
    const decoys = ["export-tmp.db", "rasu-20200101-0800.db", "notes.txt"];
    for (const name of decoys) await writeFile(path.join(backupsDir(), name), "x");
    for (let day = 1; day <= 8; day += 1) {
      await writeFile(path.join(backupsDir(), `rasu-202601${String(day).padStart(2, "0")}-080000.db`), "old");
    }
    assert.deepEqual(await createBackup(h.db, port), { ok: true });
    assert.deepEqual(await createBackup(h.db, port), { ok: true });
    const names = (await listBackups(port)).map((b) => b.name);
    assert.deepEqual(names, [
      "rasu-20260314-091503.db",
      "rasu-20260314-091502.db",
      "rasu-20260108-080000.db",
      "rasu-20260107-080000.db",
      "rasu-20260106-080000.db",
      "rasu-20260105-080000.db",
      "rasu-20260104-080000.db",
    ]);
    const left = await readdir(backupsDir());
    for (const name of [...decoys, "rasu-20240101-000000.db"]) assert.ok(left.includes(name), name);
  });

  test("a copy the disk fails under (flush, or the move to its name) answers the error and leaves no backup and no part", async () => {
    const faults = [
      { op: "fsync", contains: ".part" },
      { op: "rename", contains: ".part", errno: 28 },
    ] as const;
    for (const fault of faults) {
      await h.host.request("__test__|fail_file_op", fault);
      const res = await createBackup(h.db, port);
      assert.equal(res.ok, false, fault.op);
      assert.match(String(res.error), /\(os error (5|28)\)\)?$/, fault.op);
      assert.deepEqual(await listBackups(port), [], fault.op);
      assert.deepEqual(
        (await readdir(backupsDir())).filter((n) => n.endsWith(".part")),
        [],
        fault.op,
      );
    }
    await h.host.request("__test__|fail_file_op", { op: null });
    assert.deepEqual(await createBackup(h.db, port), { ok: true });
    assert.equal((await listBackups(port)).length, 1);
  });

  test("started together (the start-up copy and 지금 백업): the second waits, both succeed under their own names", async () => {
    await createMember(h.db, { name: "동시" });
    const results = await Promise.all([runDailyAutoBackup(h.db, port), createBackup(h.db, port), createBackup(h.db, port)]);
    assert.deepEqual(results.slice(1), [{ ok: true }, { ok: true }]);
    const names = (await listBackups(port)).map((b) => b.name);
    assert.deepEqual(names, ["rasu-20260314-091504.db", "rasu-20260314-091503.db", "rasu-20260314-091502.db"]);
    for (const name of names) {
      const copy = await readFile(path.join(backupsDir(), name));
      assert.ok(isWholeDatabaseFile(copy.subarray(0, 100), copy.length), name);
    }
    assert.deepEqual((await readdir(backupsDir())).sort(), [...names].sort());
  });

  test("a copy failing at each step leaves no file under a backup name and no part, and keeps the last time", async () => {
    const broken = (what: string) => async () => {
      throw new Error(what);
    };
    const cases: Array<[string, () => Promise<{ ok: boolean; error?: string }>, string]> = [
      [
        "the folder cannot be listed",
        () => createBackup(h.db, { ...port, readDir: broken("Permission denied (os error 13)") }),
        `${DISK_MESSAGES.denied} (Permission denied (os error 13))`,
      ],
      [
        "the copy cannot take its name (a full disk)",
        async () => {
          await h.host.request("__test__|fail_file_op", { op: "rename", contains: ".part", errno: 28 });
          return createBackup(h.db, port);
        },
        `${DISK_MESSAGES.full} (No space left on device (os error 28))`,
      ],
    ];
    for (const [label, run, expected] of cases) {
      const res = await run();
      await h.host.request("__test__|fail_file_op", { op: null });
      assert.equal(res.ok, false, label);
      assert.equal(res.error, expected, label);
      const left = existsSync(backupsDir()) ? await readdir(backupsDir()) : [];
      assert.deepEqual(left, [], `${label}: ${left.join(",")}`);
      assert.equal((await getAppSetting(h.db, "last_backup_at")).data, null, label);
    }

    // A file that took the chosen name after the folder was read (another
    // program, or an app build that kept its own names) is never replaced.
    const taken = path.join(backupsDir(), "rasu-20260314-091502.db");
    await writeFile(taken, "someone else's file");
    const res = await createBackup(h.db, { ...port, readDir: async () => [] });
    assert.deepEqual(res, { ok: false, error: "output file already exists" });
    assert.equal(await readFile(taken, "utf8"), "someone else's file");
    assert.deepEqual(await readdir(backupsDir()), ["rasu-20260314-091502.db"]);
    assert.equal((await getAppSetting(h.db, "last_backup_at")).data, null);

    assert.deepEqual(await createBackup(h.db, port), { ok: true });
    assert.deepEqual((await readdir(backupsDir())).sort(), ["rasu-20260314-091502.db", "rasu-20260314-091503.db"]);
  });

  test("the daily run: a fresh time stops it; none, an old or a future time takes a copy", async () => {
    const cases: Array<[string | null, boolean]> = [
      [new Date(port.clock.at.getTime() - 3_600_000).toISOString(), false],
      [null, true],
      [new Date(port.clock.at.getTime() - 86_400_000).toISOString(), true],
      [new Date(port.clock.at.getTime() + 86_400_000 * 30).toISOString(), true],
    ];
    for (const [last, copies] of cases) {
      assert.equal((await setAppSetting(h.db, "last_backup_at", last)).error, null);
      const before = (await listBackups(port)).length;
      await runDailyAutoBackup(h.db, port);
      assert.equal((await listBackups(port)).length - before, copies ? 1 : 0, String(last));
      port.clock.at = new Date(port.clock.at.getTime() + 1000);
    }
  });

  test("after a restore the stored profile goes back into browser storage; an empty one removes it; none leaves it", async () => {
    const fresh = new Date(port.clock.at.getTime() - 1000).toISOString();
    await setAppSetting(h.db, "last_backup_at", fresh);
    const cases: Array<[stored: string | null, after: string | null, events: number]> = [
      [PROFILE, PROFILE, 1],
      ["", null, 1],
      [null, "기존", 0],
    ];
    for (const [stored, expected, events] of cases) {
      await bridgeExecute(h.host, "DELETE FROM _meta WHERE key = 'backup_church_profile'");
      if (stored !== null) await setAppSetting(h.db, "backup_church_profile", stored);
      port.store.set("rasu_church_profile", "기존");
      port.store.set(RESTORE_PENDING_KEY, "1");
      port.events.length = 0;
      await runDailyAutoBackup(h.db, port);
      assert.equal(port.store.get("rasu_church_profile") ?? null, expected);
      assert.equal(port.store.has(RESTORE_PENDING_KEY), false);
      assert.deepEqual(port.events, events ? ["rasu:profile-changed"] : []);
    }
  });
});

describe("encrypted export", () => {
  const target = () => path.join(h.host.dirs.root, "usb", "rasu-backup-20260314.rasubak");

  test("an export failing on disk leaves no target, no hidden part and no temporary copy, with a Korean answer", async () => {
    await mkdir(path.dirname(target()), { recursive: true });
    const cases: Array<[string, Record<string, unknown> | null, () => string, string]> = [
      ["the part cannot be flushed", { op: "fsync", contains: ".part", errno: 28 }, target, `${DISK_MESSAGES.full} (No space left on device (os error 28))`],
      ["the part cannot be renamed", { op: "rename", contains: ".part", errno: 5 }, target, "Input/output error (os error 5)"],
      ["the target is a folder", null, () => path.dirname(target()), `${DISK_MESSAGES.folder} (Is a directory (os error 21))`],
    ];
    for (const [label, fault, chosen, expected] of cases) {
      if (fault) await h.host.request("__test__|fail_file_op", fault);
      await queueDialog(chosen());
      const res = await exportEncryptedBackup(h.db, PASSWORD, undefined, port);
      await h.host.request("__test__|fail_file_op", { op: null });
      assert.deepEqual(res, { ok: false, error: expected }, label);
      assert.deepEqual(await readdir(path.dirname(target())), [], `${label}: left beside the target`);
      const parts = (await readdir(path.dirname(chosen()))).filter((n) => n.endsWith(".part"));
      assert.deepEqual(parts, [], `${label}: hidden part left`);
      assert.deepEqual((await readdir(backupsDir())).filter((n) => n.startsWith("export-tmp")), [], `${label}: temporary copy left`);
    }
  });

  test("a stale temporary copy is removed first; Python decrypts the export to a database with our rows; no temp is left", async () => {
    await createMember(h.db, { name: "이내보내기" });
    await mkdir(backupsDir(), { recursive: true });
    await writeFile(path.join(backupsDir(), EXPORT_TEMP_NAME), "left over from a cut-off export");
    await mkdir(path.dirname(target()), { recursive: true });
    await queueDialog(target());
    const phases: string[] = [];
    assert.deepEqual(await exportEncryptedBackup(h.db, PASSWORD, (s) => phases.push(s.phase), port), { ok: true });
    assert.deepEqual(phases, ["copy"], "the page's own step; the rest come as native events");
    const native = h.host.events
      .filter((e) => e.event === "rasu://backup-progress")
      .map((e) => e.payload as { op: string; phase: string; done: number; total: number });
    assert.deepEqual([...new Set(native.map((p) => `${p.op} ${p.phase}`))], ["export copy", "export key", "export cipher", "export write"]);
    const last = native[native.length - 1];
    assert.ok(last.total > 0 && last.done === last.total, JSON.stringify(last));
    assert.equal(existsSync(path.join(backupsDir(), EXPORT_TEMP_NAME)), false);
    assert.deepEqual((await readdir(path.dirname(target()))).filter((n) => n.startsWith(".")), [], "no part file beside the target");
    const name = execFileSync("python3", [
      "-c",
      `import sys,hashlib,sqlite3,tempfile
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
d=open(sys.argv[1],"rb").read()
k=hashlib.pbkdf2_hmac("sha256",sys.argv[2].encode(),d[8:24],600000,32)
p=AESGCM(k).decrypt(d[24:36],d[36:],None)
f=tempfile.NamedTemporaryFile(suffix=".db",delete=False);f.write(p);f.close()
print(sqlite3.connect(f.name).execute("select name from people").fetchone()[0])`,
      target(),
      PASSWORD,
    ]).toString();
    assert.equal(name, "이내보내기\n");
  });

  test("a target inside the app folder is refused and nothing is written; a cancelled dialog answers canceled", async () => {
    const before = await readFile(live());
    for (const inside of [live(), `${live()}-wal`, path.join(backupsDir(), "x.rasubak")]) {
      await queueDialog(inside);
      const res = await exportEncryptedBackup(h.db, PASSWORD, undefined, port);
      assert.equal(res.ok, false);
      assert.match(String(res.error), /앱 데이터 폴더 안에는 내보낼 수 없습니다/);
    }
    assert.deepEqual(await readFile(live()), before);
    assert.equal(existsSync(path.join(backupsDir(), "x.rasubak")), false);

    await queueDialog(null);
    assert.deepEqual(await exportEncryptedBackup(h.db, PASSWORD, undefined, port), { ok: false, canceled: true });
    assert.equal(existsSync(path.join(backupsDir(), EXPORT_TEMP_NAME)), false);
  });

  test("picking recognises files by content and refuses others", async () => {
    const dir = path.join(h.host.dirs.root, "pick");
    await mkdir(dir, { recursive: true });
    const files: Array<[string, Uint8Array | string, boolean | null]> = [
      ["a.db", pythonSeal(new TextEncoder().encode("SQLite format 3\0"), PASSWORD), true],
      ["b.rasubak", "SQLite format 3\0rest", false],
      ["c.rasubak", "short", null],
      ["d.db", "", null],
    ];
    for (const [name, content, encrypted] of files) {
      await writeFile(path.join(dir, name), content);
      await queueDialog(path.join(dir, name));
      const res = await pickBackupFile(port);
      if (encrypted === null) assert.deepEqual(res, { data: null, error: "라수 백업 파일이 아닙니다." }, name);
      else assert.deepEqual(res, { data: { path: path.join(dir, name), name, encrypted }, error: null }, name);
    }
    await queueDialog(null);
    assert.deepEqual(await pickBackupFile(port), { data: null, error: null });
  });
});

/** An encrypted export of the live database, taken through the data service. */
async function exportNow(file: string): Promise<void> {
  await mkdir(path.dirname(file), { recursive: true });
  await queueDialog(file);
  assert.deepEqual(await exportEncryptedBackup(h.db, PASSWORD, undefined, port), { ok: true });
}

async function leftCandidates(): Promise<string[]> {
  return (await readdir(h.host.dirs.appDir)).filter((n) => n.startsWith("rasu-restore-") || n === "restore-tmp.part");
}

/** Paths of open descriptors, in any process, that point at `file`. */
async function openersOf(file: string): Promise<string[]> {
  const found: string[] = [];
  for (const pid of await readdir("/proc")) {
    if (!/^\d+$/.test(pid)) continue;
    let fds: string[] = [];
    try {
      fds = await readdir(`/proc/${pid}/fd`);
    } catch {
      continue;
    }
    for (const fd of fds) {
      try {
        if ((await readlink(`/proc/${pid}/fd/${fd}`)) === file) found.push(`${pid}/${fd}`);
      } catch {
        // The descriptor closed meanwhile.
      }
    }
  }
  return found;
}

describe("restore", () => {
  test("an encrypted export restores over changed data: safety copy kept, no candidate left, the old member back after reload", async () => {
    await createMember(h.db, { name: "박원래" });
    const file = path.join(h.host.dirs.root, "usb", "a.rasubak");
    await exportNow(file);
    await createMember(h.db, { name: "최나중" });
    await queueDialog(file);
    assert.equal((await pickBackupFile(port)).data?.encrypted, true);

    let openAtSwap: string[] | null = null;
    const watching = testPort({
      rename: async (from, to) => {
        openAtSwap ??= await openersOf(live());
        return shellBackupPort.rename(from, to);
      },
    });
    assert.deepEqual(await restoreBackup(h.db, file, PASSWORD, watching), { ok: true });
    assert.deepEqual(openAtSwap, [], "no connection to rasu.db is open when its files move");
    assert.equal((await getMembers(h.db)).error, CLOSED_MESSAGE);
    assert.deepEqual(await leftCandidates(), []);
    const safety = (await readdir(h.host.dirs.appDir)).filter((n) => n.startsWith("rasu.db.pre-restore-"));
    assert.ok(safety.some((n) => /^rasu\.db\.pre-restore-[0-9a-f-]{36}$/.test(n)), safety.join(","));

    const after = await reload();
    assert.deepEqual(await memberNames(after), ["박원래"]);
  });

  test("a file encrypted by Python restores", async () => {
    await createMember(h.db, { name: "정파이썬" });
    const plainCopy = path.join(h.host.dirs.appDir, "backups", "plain.db");
    await mkdir(path.dirname(plainCopy), { recursive: true });
    assert.equal((await backupDatabase(h.db, plainCopy)).error, null);
    const sealed = path.join(h.host.dirs.root, "py.rasubak");
    execFileSync("python3", [
      "-c",
      `import sys,os,hashlib
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
d=open(sys.argv[1],"rb").read();s=os.urandom(16);iv=os.urandom(12)
k=hashlib.pbkdf2_hmac("sha256",sys.argv[3].encode("utf-8"),s,600000,32)
open(sys.argv[2],"wb").write(b"RASUBAK1"+s+iv+AESGCM(k).encrypt(iv,d,None))`,
      plainCopy,
      sealed,
      PASSWORD,
    ]);
    await createMember(h.db, { name: "한나중" });
    await queueDialog(sealed); // grants the path, as picking does
    await pickBackupFile(port);
    assert.deepEqual(await restoreBackup(h.db, sealed, PASSWORD, port), { ok: true });
    assert.equal(port.store.get(RESTORE_PENDING_KEY), "1");
    assert.deepEqual(await memberNames(await reload()), ["정파이썬"]);
  });

  test("refusals leave the live database byte-identical and the service working", async () => {
    await createMember(h.db, { name: "그대로" });
    const dir = path.join(h.host.dirs.root, "bad");
    const good = path.join(dir, "good.rasubak");
    await exportNow(good);
    const sealed = new Uint8Array(await readFile(good));

    /** A plain copy of the live database changed by `sql`. */
    const changedCopy = async (name: string, sql: string) => {
      const copy = path.join(h.host.dirs.appDir, `rasu-restore-${name}.db`);
      assert.equal((await backupDatabase(h.db, copy)).error, null);
      const db = `sqlite:rasu-restore-${name}.db`;
      await h.host.request("plugin:sql|load", { db });
      await h.host.request("plugin:sql|execute", { db, query: sql, values: [] });
      await h.host.request("plugin:sql|close", { db });
      const bytes = await readFile(copy);
      execFileSync("rm", ["-f", copy, `${copy}-wal`, `${copy}-shm`]);
      return bytes;
    };
    const flipped = sealed.slice();
    flipped[sealed.length - 20] ^= 0x80;
    const notSqlite = pythonSeal(new TextEncoder().encode("just some text, not a database"), PASSWORD);
    const cases: Array<[label: string, content: Uint8Array, password: string | undefined, error: string | RegExp]> = [
      ["wrong password", sealed, "다른 비밀번호", "비밀번호가 올바르지 않거나 파일이 손상되었습니다."],
      ["no password", sealed, undefined, "암호화된 백업입니다. 비밀번호를 입력해 주세요."],
      ["flipped byte", flipped, PASSWORD, "비밀번호가 올바르지 않거나 파일이 손상되었습니다."],
      ["truncated", sealed.subarray(0, sealed.length - 100), PASSWORD, "비밀번호가 올바르지 않거나 파일이 손상되었습니다."],
      ["encrypted, not SQLite", notSqlite, PASSWORD, "백업 파일 내용이 올바른 라수 데이터베이스가 아닙니다."],
      ["plain, not SQLite", new TextEncoder().encode("PK\x03\x04 zip"), undefined, "백업 파일 내용이 올바른 라수 데이터베이스가 아닙니다."],
      [
        "newer schema",
        await changedCopy("newer", `UPDATE _meta SET value = '${LATEST_SCHEMA_VERSION + 1}' WHERE key = 'schema_version'`),
        undefined,
        "지원하지 않는 백업 스키마 버전",
      ],
      ["missing table", await changedCopy("missing", "DROP TABLE expenses"), undefined, "지원하지 않는 백업: expenses 테이블 없음"],
    ];
    for (const [label, content, password, error] of cases) {
      const file = path.join(dir, `${label}.rasubak`);
      await writeFile(file, content);
      await queueDialog(file);
      await pickBackupFile(port);
      const before = await readFile(live());
      const res = await restoreBackup(h.db, file, password, port);
      assert.equal(res.ok, false, label);
      assert.equal(res.error, error, label);
      assert.ok(!res.restartRequired, label);
      assert.deepEqual(await readFile(live()), before, label);
      assert.deepEqual(await leftCandidates(), [], label);
      assert.deepEqual(await memberNames(h), ["그대로"], label);
    }
    assert.equal(port.store.has(RESTORE_PENDING_KEY), false);
  });

  /** Restores `file` with a port whose rename fails as `fail` decides; snapshots the live files at the first rename. */
  async function failingSwap(file: string, fail: (n: number, from: string, to: string) => boolean) {
    const snapshot = new Map<string, Buffer>();
    let n = 0;
    const failing = testPort({
      rename: async (from, to) => {
        n += 1;
        if (n === 1) {
          for (const suffix of ["", "-wal", "-shm"]) {
            if (existsSync(live() + suffix)) snapshot.set(live() + suffix, await readFile(live() + suffix));
          }
        }
        if (fail(n, from, to)) return shellRefusal("Input/output error (os error 5)");
        return shellBackupPort.rename(from, to);
      },
    });
    return { res: await restoreBackup(h.db, file, PASSWORD, failing), snapshot };
  }

  test("a failing final rename puts every moved file back in reverse order, byte-identical; restart required", async () => {
    await createMember(h.db, { name: "되돌림" });
    const file = path.join(h.host.dirs.root, "usb", "r.rasubak");
    await exportNow(file);
    await queueDialog(file);
    await pickBackupFile(port);
    const { res, snapshot } = await failingSwap(file, (_n, from) => from.includes("rasu-restore-"));
    assert.deepEqual(res, {
      ok: false,
      error: "교체에 실패해 기존 자료로 복귀했습니다: Input/output error (os error 5)",
      restartRequired: true,
    });
    assert.ok(snapshot.has(live()));
    for (const [name, bytes] of snapshot) assert.deepEqual(await readFile(name), bytes, name);
    assert.deepEqual(await leftCandidates(), []);
    assert.deepEqual(await memberNames(await reload()), ["되돌림"]);
  });

  test("with journals beside the live file, the moves go db, -wal, -shm and the undo goes back in reverse", async () => {
    const file = path.join(h.host.dirs.root, "usb", "j.rasubak");
    await exportNow(file);
    await queueDialog(file);
    await pickBackupFile(port);
    const renames: string[] = [];
    const short = (p: string) => path.basename(p).replace(/[0-9a-f]{8}-[0-9a-f-]{27}/, "{id}");
    const journaled = testPort({
      exists: async (p) => {
        // Journals that stay after the close (a crash before it could tidy up).
        if (p === `${live()}-wal` && !existsSync(p)) {
          await writeFile(`${live()}-wal`, "wal bytes");
          await writeFile(`${live()}-shm`, "shm bytes");
        }
        return shellBackupPort.exists(p);
      },
      rename: async (from, to) => {
        renames.push(`${short(from)} > ${short(to)}`);
        if (from.includes("rasu-restore-")) return shellRefusal("No space left on device (os error 28)");
        return shellBackupPort.rename(from, to);
      },
    });
    const res = await restoreBackup(h.db, file, PASSWORD, journaled);
    assert.equal(res.restartRequired, true);
    assert.deepEqual(renames, [
      "rasu.db > rasu.db.pre-restore-{id}",
      "rasu.db-wal > rasu.db.pre-restore-{id}-wal",
      "rasu.db-shm > rasu.db.pre-restore-{id}-shm",
      "rasu-restore-{id}.db > rasu.db",
      "rasu.db.pre-restore-{id}-shm > rasu.db-shm",
      "rasu.db.pre-restore-{id}-wal > rasu.db-wal",
      "rasu.db.pre-restore-{id} > rasu.db",
    ]);
    assert.equal(await readFile(`${live()}-wal`, "utf8"), "wal bytes");
    assert.equal(await readFile(`${live()}-shm`, "utf8"), "shm bytes");
    assert.deepEqual(await leftCandidates(), []);
  });

  test("a failing undo stops and names the safety copies; restart is no help then", async () => {
    const file = path.join(h.host.dirs.root, "usb", "u.rasubak");
    await exportNow(file);
    await queueDialog(file);
    await pickBackupFile(port);
    const { res } = await failingSwap(file, (_n, from) => from.includes("rasu-restore-") || from.includes(".pre-restore-"));
    assert.equal(res.ok, false);
    assert.equal(res.restartRequired, false);
    assert.match(String(res.error), /^교체 및 원본 복귀 실패\. 앱을 종료하고 보존 파일을 확인해 주세요: .*rasu\.db\.pre-restore-[0-9a-f-]{36}$/);
    assert.deepEqual(await leftCandidates(), []);
  });
});
