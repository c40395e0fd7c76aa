// The encrypted backup file against an independent implementation: Python's
// hashlib.pbkdf2_hmac with the `cryptography` package's AES-GCM decrypts what
// we write, and we decrypt what it writes. Damaged files and wrong passwords
// all answer the one message.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import { decryptBackup, encryptBackup, HEADER_BYTES } from "../../lib/backup/crypto";

const PYTHON = `
import sys, hashlib
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
mode, password, src, dst = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
data = open(src, "rb").read()
if mode == "decrypt":
    assert data[:8] == b"RASUBAK1"
    salt, iv, sealed = data[8:24], data[24:36], data[36:]
    key = hashlib.pbkdf2_hmac("sha256", password.encode("utf-8"), salt, 600000, 32)
    open(dst, "wb").write(AESGCM(key).decrypt(iv, sealed, None))
else:
    import os
    salt, iv = os.urandom(16), os.urandom(12)
    key = hashlib.pbkdf2_hmac("sha256", password.encode("utf-8"), salt, 600000, 32)
    open(dst, "wb").write(b"RASUBAK1" + salt + iv + AESGCM(key).encrypt(iv, data, None))
`;

const DAMAGED = "비밀번호가 올바르지 않거나 파일이 손상되었습니다.";
// A non-ASCII password shows that both sides take its UTF-8 bytes.
const PASSWORD = "교회비번 2026!";
let dir = "";

function python(mode: "encrypt" | "decrypt", src: string, dst: string) {
  execFileSync("python3", ["-c", PYTHON, mode, PASSWORD, src, dst]);
}

/** A plain "database" of a few pages: header text, then varied bytes. */
function samplePlain(size = 12_345): Uint8Array {
  const bytes = new Uint8Array(size);
  const head = "SQLite format 3\0";
  for (let i = 0; i < size; i += 1) bytes[i] = i < head.length ? head.charCodeAt(i) : (i * 31 + 7) & 0xff;
  return bytes;
}

before(async () => {
  dir = await mkdtemp(path.join(tmpdir(), "rasu-backup-crypto-"));
});
after(() => rm(dir, { recursive: true, force: true }));

describe("encrypted backup file", () => {
  test("our export: n + 52 bytes, the magic, fresh salt and nonce; Python decrypts it to the same bytes", async () => {
    const plain = samplePlain();
    const a = await encryptBackup(plain, PASSWORD);
    const b = await encryptBackup(plain, PASSWORD);
    assert.equal(a.length, plain.length + 52);
    assert.equal(Buffer.from(a.subarray(0, 8)).toString("latin1"), "RASUBAK1");
    assert.deepEqual(a.subarray(0, 8), b.subarray(0, 8));
    assert.notDeepEqual(a.subarray(8, 24), b.subarray(8, 24), "salt");
    assert.notDeepEqual(a.subarray(24, 36), b.subarray(24, 36), "nonce");

    await writeFile(path.join(dir, "ours.rasubak"), a);
    python("decrypt", path.join(dir, "ours.rasubak"), path.join(dir, "ours.db"));
    assert.deepEqual(new Uint8Array(await readFile(path.join(dir, "ours.db"))), plain);
  });

  test("Python's file decrypts here to the same bytes", async () => {
    const plain = samplePlain(4096);
    await writeFile(path.join(dir, "theirs.db"), plain);
    python("encrypt", path.join(dir, "theirs.db"), path.join(dir, "theirs.rasubak"));
    const sealed = new Uint8Array(await readFile(path.join(dir, "theirs.rasubak")));
    const res = await decryptBackup(sealed, PASSWORD);
    assert.equal(res.error, null);
    assert.deepEqual(res.data, plain);
  });

  test("a wrong password, any changed byte after the magic, or a cut file: the one message", async () => {
    const sealed = await encryptBackup(samplePlain(2000), PASSWORD);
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
    for (const [label, bytes, password] of cases) {
      const res = await decryptBackup(bytes, password);
      assert.deepEqual(res, { data: null, error: DAMAGED }, label);
    }
  });
});
