// The encrypted backup file (".rasubak"), byte for byte:
//
//   offset 0   8 bytes   "RASUBAK1"
//   offset 8   16 bytes  salt, fresh for every export
//   offset 24  12 bytes  AES-GCM nonce, fresh for every export
//   offset 36  n + 16    AES-256-GCM ciphertext of the n-byte database file,
//                        then its 16-byte tag; no additional data
//
// The key is PBKDF2-HMAC-SHA-256 over the password's UTF-8 bytes, the salt
// and 600,000 rounds. The file is sealed and opened natively, as a stream
// (src/sql/sealed_backup.h through plugin "sql"), so the page never holds the
// database; the page only tells the kinds of file apart by their first bytes.
import { startsWithText } from "./rules";

export const BACKUP_MAGIC = "RASUBAK1";
export const SALT_BYTES = 16;
export const IV_BYTES = 12;
export const TAG_BYTES = 16;
export const HEADER_BYTES = BACKUP_MAGIC.length + SALT_BYTES + IV_BYTES;
export const PBKDF2_ROUNDS = 600_000;

export function isEncryptedBackup(bytes: Uint8Array): boolean {
  return startsWithText(bytes, BACKUP_MAGIC);
}
