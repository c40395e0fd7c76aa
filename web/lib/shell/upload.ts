// The upload route of the app's own origin: a large file reaches the native
// side as a series of POST requests, one piece of the file in each body,
// instead of one base64 text through the command channel. The native side
// appends each piece to a staging file and hashes it; save_document then
// takes the staged file by its id (lib/shell/documents.ts).
//   POST /.rasu/upload?id=<32 hex>&offset=<n>&total=<n>, body: the piece
//   → {received} or, after the last piece, {received, sha256}; an error
//     answers its text with a status other than 200.

export interface PieceAddress {
  id: string;
  offset: number;
  total: number;
}

export interface PieceAnswer {
  received: number;
  /** SHA-256 of the whole file, after the last piece. */
  sha256?: string;
}

/** True inside the app's window, where the route exists. */
export function uploadRouteAvailable(): boolean {
  return typeof window !== "undefined" && window.location.protocol === "rasu:" && typeof fetch === "function";
}

/** What one piece answers: the native side's count (and hash), or its failure text. */
export type PieceResult = { data: PieceAnswer; error: null } | { data: null; error: string };

/** Sends one piece; a failure answers the native side's text (or the fetch's own). */
export async function sendUploadPiece(address: PieceAddress, piece: Blob): Promise<PieceResult> {
  const query = new URLSearchParams({ id: address.id, offset: String(address.offset), total: String(address.total) });
  try {
    // A Blob body does not reach a custom scheme's handler intact: the
    // piece goes as one buffer, read off the page's thread.
    const res = await fetch(`/.rasu/upload?${query.toString()}`, { method: "POST", body: await piece.arrayBuffer() });
    const text = await res.text();
    if (!res.ok) return { data: null, error: text || `업로드 실패 (${res.status})` };
    return { data: JSON.parse(text) as PieceAnswer, error: null };
  } catch (err) {
    return { data: null, error: err instanceof Error ? err.message : String(err) };
  }
}
