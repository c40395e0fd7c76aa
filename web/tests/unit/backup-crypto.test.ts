// The encrypted backup file, sealed and opened natively (plugin:sql|
// export_encrypted and stage_restore through the stdio host), against an
// independent implementation: Python's hashlib.pbkdf2_hmac with the
// `cryptography` package's AES-GCM decrypts what we export, and we restore
// what it encrypts. Damaged files and wrong passwords all answer the one
// message and leave no file behind.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdir, readdir, readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { describe, test } from "node:test";

import { HEADER_BYTES } from "../../lib/backup/format";
import { exportEncrypted, stageRestore } from "../../lib/shell/backup";
import { createMember } from "../../lib/members/data";
import { useDataHost } from "../support/data-host";
import { pythonOpen, pythonSeal } from "../support/python-backup";

const DAMAGED = "비밀번호가 올바르지 않거나 파일이 손상되었습니다.";
// A non-ASCII password shows that both sides take its UTF-8 bytes.
const PASSWORD = "교회비번 2026!";

const h = useDataHost();
const docs = () => path.join(h.host.dirs.home, "라수");
const appDir = () => h.host.dirs.appDir;

/** A plain "database" of a few pages: header text, then varied bytes. */
function samplePlain(size = 12_345): Uint8Array {
  const bytes = new Uint8Array(size);
  const head = "SQLite format 3\0";
  for (let i = 0; i < size; i += 1) bytes[i] = i < head.length ? head.charCodeAt(i) : (i * 31 + 7) & 0xff;
  return bytes;
}

/** Files the operations may have left: candidates and temporaries. */
async function leftovers(): Promise<string[]> {
  const inApp = (await readdir(appDir())).filter((n) => n.startsWith("rasu-restore-") || n.endsWith(".part"));
  const inDocs = (await readdir(docs())).filter((n) => n.startsWith("."));
  const inBackups = (await readdir(path.join(appDir(), "backups")).catch(() => [] as string[])).filter((n) => n.startsWith("export-tmp"));
  return [...inApp, ...inDocs, ...inBackups];
}

describe("encrypted backup file", () => {
  test("our export: the magic, fresh salt and nonce, n + 52 bytes; Python decrypts it to a database with our rows", async () => {
    await mkdir(docs(), { recursive: true });
    await createMember(h.db, { name: "김암호" });
    const a = path.join(docs(), "a.rasubak");
    const b = path.join(docs(), "b.rasubak");
    await exportEncrypted("sqlite:rasu.db", a, PASSWORD);
    await exportEncrypted("sqlite:rasu.db", b, PASSWORD);
    const sealedA = new Uint8Array(await readFile(a));
    const sealedB = new Uint8Array(await readFile(b));
    assert.equal(Buffer.from(sealedA.subarray(0, 8)).toString("latin1"), "RASUBAK1");
    assert.notDeepEqual(sealedA.subarray(8, 24), sealedB.subarray(8, 24), "salt");
    assert.notDeepEqual(sealedA.subarray(24, 36), sealedB.subarray(24, 36), "nonce");

    const plain = pythonOpen(sealedA, PASSWORD);
    assert.equal(sealedA.length, plain.length + 52);
    const copy = path.join(h.host.dirs.root, "decrypted.db");
    await writeFile(copy, plain);
    const name = execFileSync("python3", ["-c", "import sqlite3,sys;print(sqlite3.connect(sys.argv[1]).execute('select name from people').fetchone()[0])", copy]);
    assert.equal(name.toString(), "김암호\n");
    assert.deepEqual(await leftovers(), []);
  });

  test("Python's file is staged here as the same bytes", async () => {
    await mkdir(docs(), { recursive: true });
    const plain = samplePlain(3 * 1024 * 1024 + 17);
    const file = path.join(docs(), "theirs.rasubak");
    await writeFile(file, pythonSeal(plain, PASSWORD));
    assert.deepEqual(await stageRestore(file, "rasu-restore-py.db", PASSWORD), { encrypted: true });
    const staged = path.join(appDir(), "rasu-restore-py.db");
    assert.deepEqual(new Uint8Array(await readFile(staged)), plain);
    execFileSync("rm", ["-f", staged]);
    assert.deepEqual(await leftovers(), []);
  });

  test("a wrong password, any changed byte after the magic, or a cut file: the one message, nothing left", async () => {
    await mkdir(docs(), { recursive: true });
    const sealed = pythonSeal(samplePlain(2000), PASSWORD);
    const flip = (at: number) => {
      const copy = sealed.slice();
      copy[at] ^= 0x01;
      return copy;
    };
    const cases: Array<[string, Uint8Array, string]> = [
      ["wrong password", sealed, "교회비번 2027!"],
      ["salt byte", flip(8), PASSWORD],
      ["nonce byte", flip(30), PASSWORD],
      ["ciphertext byte", flip(HEADER_BYTES + 100), PASSWORD],
      ["tag byte", flip(sealed.length - 1), PASSWORD],
      ["last byte cut", sealed.subarray(0, sealed.length - 1), PASSWORD],
      ["header only", sealed.subarray(0, HEADER_BYTES), PASSWORD],
    ];
    const file = path.join(docs(), "damaged.rasubak");
    for (const [label, bytes, password] of cases) {
      await writeFile(file, bytes);
      await assert.rejects(stageRestore(file, "rasu-restore-bad.db", password), (err) => err === DAMAGED, label);
      assert.deepEqual(await leftovers(), [], label);
    }
  });
});
