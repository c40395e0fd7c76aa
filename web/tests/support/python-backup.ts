// An independent implementation of the encrypted backup file for tests:
// Python's hashlib.pbkdf2_hmac with the `cryptography` package's AES-GCM.
// Bytes go in on stdin and come back on stdout.
import { execFileSync } from "node:child_process";

const PYTHON = `
import sys, os, hashlib
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
mode, password = sys.argv[1], sys.argv[2].encode("utf-8")
data = sys.stdin.buffer.read()
if mode == "decrypt":
    assert data[:8] == b"RASUBAK1"
    salt, iv, sealed = data[8:24], data[24:36], data[36:]
    key = hashlib.pbkdf2_hmac("sha256", password, salt, 600000, 32)
    sys.stdout.buffer.write(AESGCM(key).decrypt(iv, sealed, None))
else:
    salt, iv = os.urandom(16), os.urandom(12)
    key = hashlib.pbkdf2_hmac("sha256", password, salt, 600000, 32)
    sys.stdout.buffer.write(b"RASUBAK1" + salt + iv + AESGCM(key).encrypt(iv, data, None))
`;

function run(mode: "encrypt" | "decrypt", input: Uint8Array, password: string): Uint8Array {
  return new Uint8Array(execFileSync("python3", ["-c", PYTHON, mode, password], { input, maxBuffer: 256 << 20 }));
}

/** The whole encrypted file for `plain`, with a fresh salt and nonce. */
export function pythonSeal(plain: Uint8Array, password: string): Uint8Array {
  return run("encrypt", plain, password);
}

/** The plain bytes of an encrypted file; throws when the tag does not match. */
export function pythonOpen(sealed: Uint8Array, password: string): Uint8Array {
  return run("decrypt", sealed, password);
}
