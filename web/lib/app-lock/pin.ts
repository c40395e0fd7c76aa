// PIN rules and hashing of the app lock. The PIN is stored only as a salted
// PBKDF2-HMAC-SHA-256 hash (600,000 iterations, 256 bits), computed with the
// web view's asynchronous cryptography interface.

export const PIN_LENGTH = 6;
export const PIN_PATTERN = /^\d{6}$/;
export const PIN_HASH_ITERATIONS = 600_000;

/** True for exactly six ASCII digits. */
export function isValidPin(pin: string): boolean {
  return PIN_PATTERN.test(pin);
}

/** What a PIN field keeps of typed or pasted text: its digits, at most six. */
export function sanitizePinInput(text: string): string {
  return text.replace(/[^0-9]/g, "").slice(0, PIN_LENGTH);
}

function hexToBytes(hex: string): Uint8Array<ArrayBuffer> {
  if (hex.length % 2 !== 0 || !/^[0-9a-fA-F]*$/.test(hex)) throw new Error("잘못된 PIN 솔트입니다.");
  const out = new Uint8Array(new ArrayBuffer(hex.length / 2));
  for (let i = 0; i < out.length; i++) out[i] = parseInt(hex.slice(i * 2, i * 2 + 2), 16);
  return out;
}

function bytesToHex(bytes: Uint8Array): string {
  return Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
}

/** The PIN's hash under the salt, as 64 lower-case hexadecimal digits. */
export async function hashPin(pin: string, saltHex: string): Promise<string> {
  const subtle = globalThis.crypto.subtle;
  const key = await subtle.importKey("raw", new TextEncoder().encode(pin), "PBKDF2", false, ["deriveBits"]);
  const bits = await subtle.deriveBits(
    { name: "PBKDF2", hash: "SHA-256", salt: hexToBytes(saltHex), iterations: PIN_HASH_ITERATIONS },
    key,
    256,
  );
  return bytesToHex(new Uint8Array(bits));
}

/** True exactly when the PIN hashes to `hashHex` under the salt. */
export async function verifyPin(pin: string, saltHex: string, hashHex: string): Promise<boolean> {
  try {
    return (await hashPin(pin, saltHex)) === hashHex;
  } catch {
    return false;
  }
}

/** A fresh salt: 16 random bytes as 32 hexadecimal digits. */
export function newPinSalt(): string {
  const bytes = new Uint8Array(16);
  globalThis.crypto.getRandomValues(bytes);
  return bytesToHex(bytes);
}

/** Seconds to wait after n consecutive failures: 0 below 5, then 30, 60, … up to 300. */
export function lockBackoffSeconds(n: number): number {
  if (n < 5) return 0;
  return Math.min(30 * 2 ** (n - 5), 300);
}
