// Small value helpers of the data service.

/** A column name the service will put into statement text. */
export const SAFE_COLUMN_NAME = /^[a-zA-Z_][a-zA-Z0-9_]*$/;

export function isSafeColumnName(key: string): boolean {
  return SAFE_COLUMN_NAME.test(key);
}

/** A random UUID: 36 lower-case characters with hyphens. */
export function newId(): string {
  return globalThis.crypto.randomUUID();
}

/** The SHA-256 digest of the UTF-8 bytes of a text (or of raw bytes), as 64 lower-case hex digits. */
export async function sha256Hex(input: string | Uint8Array): Promise<string> {
  const bytes = typeof input === "string" ? new TextEncoder().encode(input) : input;
  const digest = await globalThis.crypto.subtle.digest("SHA-256", bytes as BufferSource);
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, "0")).join("");
}

/** Now as ISO-8601 UTC text with milliseconds, e.g. 2026-03-01T09:30:00.000Z. */
export function nowIso(): string {
  return new Date().toISOString();
}

/**
 * What a write binds for a value: booleans as 1 and 0 (the bridge would store
 * them as the text "true"/"false"), undefined as NULL, anything else as is.
 */
export function toSqlValue(value: unknown): unknown {
  if (value === true) return 1;
  if (value === false) return 0;
  if (value === undefined) return null;
  return value;
}

/**
 * The display text of a failure: an error object's message, otherwise the
 * rejected value as text (the bridge and the command channel reject with
 * plain strings, which pass through unchanged).
 */
export function errorText(err: unknown): string {
  if (err instanceof Error) return err.message;
  if (typeof err === "string") return err;
  if (err && typeof err === "object" && typeof (err as { message?: unknown }).message === "string") {
    return (err as { message: string }).message;
  }
  return String(err);
}

/** True for a value a caller "gave": not undefined, null or the empty text. */
export function isGiven(value: unknown): boolean {
  return value !== undefined && value !== null && value !== "";
}
