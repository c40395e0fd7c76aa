// Bytes cross the command channel as standard base64 text (RFC 4648, with
// padding), never as a JSON array of numbers. Both directions go through
// these two helpers, in the page and in Node tests alike.

const CHUNK = 0x8000;

/** Standard base64 (with "=" padding) of the bytes. */
export function bytesToBase64(bytes: Uint8Array | ArrayBuffer): string {
  const view = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
  // The web view's engine encodes natively (tens of megabytes in tens of
  // milliseconds); elsewhere the bytes go through a binary string, a slice
  // at a time (no intermediate array per slice).
  const native = (view as unknown as { toBase64?: () => string }).toBase64;
  if (typeof native === "function") return native.call(view);
  let binary = "";
  for (let i = 0; i < view.length; i += CHUNK) {
    binary += String.fromCharCode.apply(null, view.subarray(i, i + CHUNK) as unknown as number[]);
  }
  return btoa(binary);
}

/**
 * Bytes of a base64 text. Accepts the standard and the URL-safe alphabet,
 * with or without padding, and ignores white space. Throws on anything else.
 */
export function base64ToBytes(text: string): Uint8Array {
  // Where the engine decodes natively, standard base64 takes no page time
  // to speak of; anything else goes the long way below.
  const native = (Uint8Array as unknown as { fromBase64?: (t: string) => Uint8Array }).fromBase64;
  if (typeof native === "function") {
    try {
      return native(text);
    } catch {
      // URL-safe or unpadded text: handled below.
    }
  }
  let clean = text.replace(/[\s]/g, "").replace(/-/g, "+").replace(/_/g, "/");
  if (!/^[A-Za-z0-9+/]*={0,2}$/.test(clean)) {
    throw new Error("base64 텍스트가 올바르지 않습니다.");
  }
  clean = clean.replace(/=+$/, "");
  if (clean.length % 4 === 1) throw new Error("base64 텍스트가 올바르지 않습니다.");
  clean += "===".slice(0, (4 - (clean.length % 4)) % 4);
  const binary = atob(clean);
  const out = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) out[i] = binary.charCodeAt(i);
  return out;
}
