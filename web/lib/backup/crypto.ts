// The encrypted backup file (".rasubak"), byte for byte:
//
//   offset 0   8 bytes   "RASUBAK1"
//   offset 8   16 bytes  salt, fresh for every export
//   offset 24  12 bytes  AES-GCM nonce, fresh for every export
//   offset 36  n + 16    AES-256-GCM ciphertext of the n-byte database file,
//                        then its 16-byte tag; no additional data
//
// The key is PBKDF2-HMAC-SHA-256 over the password's UTF-8 bytes, the salt
// and 600,000 rounds. Everything goes through the platform's WebCrypto
// (crypto.subtle), which runs the rounds and the cipher off the page's script
// thread and is the same interface in the web view and in Node, so the tests
// run this very module. The key is never stored or exported.
import { startsWithText } from "./rules";

export const BACKUP_MAGIC = "RASUBAK1";
export const SALT_BYTES = 16;
export const IV_BYTES = 12;
export const TAG_BYTES = 16;
export const HEADER_BYTES = BACKUP_MAGIC.length + SALT_BYTES + IV_BYTES;
export const PBKDF2_ROUNDS = 600_000;

export const CRYPTO_MESSAGES = {
  unavailable: "이 환경에서는 암호화 기능을 사용할 수 없습니다.",
  badPasswordOrDamaged: "비밀번호가 올바르지 않거나 파일이 손상되었습니다.",
} as const;

function subtle(): SubtleCrypto {
  const s = globalThis.crypto?.subtle;
  if (!s) throw new Error(CRYPTO_MESSAGES.unavailable);
  return s;
}

/** A copy in a fresh ArrayBuffer, as WebCrypto takes it. */
function buffer(bytes: Uint8Array): ArrayBuffer {
  const out = new ArrayBuffer(bytes.byteLength);
  new Uint8Array(out).set(bytes);
  return out;
}

/** The AES-256-GCM key for `password` and `salt` (PBKDF2-HMAC-SHA-256, 600,000 rounds). */
export async function deriveBackupKey(password: string, salt: Uint8Array): Promise<CryptoKey> {
  const s = subtle();
  const material = await s.importKey("raw", buffer(new TextEncoder().encode(password)), "PBKDF2", false, [
    "deriveKey",
  ]);
  return s.deriveKey(
    { name: "PBKDF2", hash: "SHA-256", salt: buffer(salt), iterations: PBKDF2_ROUNDS },
    material,
    { name: "AES-GCM", length: 256 },
    false,
    ["encrypt", "decrypt"],
  );
}

/** The whole encrypted file for the plain database bytes. */
export async function encryptBackup(plain: Uint8Array, password: string): Promise<Uint8Array> {
  const salt = globalThis.crypto.getRandomValues(new Uint8Array(SALT_BYTES));
  const iv = globalThis.crypto.getRandomValues(new Uint8Array(IV_BYTES));
  const key = await deriveBackupKey(password, salt);
  const sealed = new Uint8Array(await subtle().encrypt({ name: "AES-GCM", iv: buffer(iv) }, key, buffer(plain)));
  const out = new Uint8Array(HEADER_BYTES + sealed.length);
  for (let i = 0; i < BACKUP_MAGIC.length; i += 1) out[i] = BACKUP_MAGIC.charCodeAt(i);
  out.set(salt, BACKUP_MAGIC.length);
  out.set(iv, BACKUP_MAGIC.length + SALT_BYTES);
  out.set(sealed, HEADER_BYTES);
  return out;
}

export function isEncryptedBackup(bytes: Uint8Array): boolean {
  return startsWithText(bytes, BACKUP_MAGIC);
}

/**
 * The plain bytes of an encrypted file. A wrong password, a changed byte
 * and a cut file cannot be told apart: each answers the one message.
 */
export async function decryptBackup(
  bytes: Uint8Array,
  password: string,
): Promise<{ data: Uint8Array; error: null } | { data: null; error: string }> {
  if (!isEncryptedBackup(bytes) || bytes.length < HEADER_BYTES + TAG_BYTES) {
    return { data: null, error: CRYPTO_MESSAGES.badPasswordOrDamaged };
  }
  const salt = bytes.subarray(BACKUP_MAGIC.length, BACKUP_MAGIC.length + SALT_BYTES);
  const iv = bytes.subarray(BACKUP_MAGIC.length + SALT_BYTES, HEADER_BYTES);
  const sealed = bytes.subarray(HEADER_BYTES);
  let key: CryptoKey;
  try {
    key = await deriveBackupKey(password, salt);
  } catch (err) {
    return { data: null, error: err instanceof Error ? err.message : String(err) };
  }
  try {
    const plain = await subtle().decrypt({ name: "AES-GCM", iv: buffer(iv) }, key, buffer(sealed));
    return { data: new Uint8Array(plain), error: null };
  } catch {
    return { data: null, error: CRYPTO_MESSAGES.badPasswordOrDamaged };
  }
}
