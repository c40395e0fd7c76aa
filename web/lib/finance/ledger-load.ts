// Reading the whole ledger in pieces, newest first. A church with 100,000
// gifts would otherwise wait for one answer of every row before seeing any:
// the first piece is small so the newest rows show at once, the later ones
// grow so the rest follows in few round trips, and between pieces the page
// stays free to paint and to answer the user.
//
// Contract: `onPiece` receives every row read so far (a new array each
// time) and answers false to stop (a newer load took over); the answer is
// then null data and no error. A failing piece stops the load and answers
// its error, so the caller can put back the list it showed before: a half
// list never stands as the result.
import type { DbResult } from "../data/types";
import type { LedgerCursor } from "./data";

/** Piece sizes in order; the last one repeats until a piece comes back short. */
export const LEDGER_PIECES: readonly number[] = [200, 2_000, 10_000];

export type ReadPiece<R> = (after: LedgerCursor | null, limit: number) => Promise<DbResult<R[]>>;

export async function readLedgerInPieces<R extends LedgerCursor>(
  read: ReadPiece<R>,
  onPiece: (rowsSoFar: R[]) => boolean,
  pieces: readonly number[] = LEDGER_PIECES,
): Promise<DbResult<R[] | null>> {
  let rows: R[] = [];
  let after: LedgerCursor | null = null;
  for (let i = 0; ; i += 1) {
    const limit = pieces[Math.min(i, pieces.length - 1)];
    const piece = await read(after, limit);
    if (piece.error) return { data: null, error: piece.error };
    rows = rows.concat(piece.data);
    if (!onPiece(rows)) return { data: null, error: null };
    if (piece.data.length < limit) return { data: rows, error: null };
    const last = piece.data[piece.data.length - 1];
    after = { transaction_date: last.transaction_date, id: last.id };
  }
}
