// Amounts are whole Korean won. Rows answered by the database carry them as
// numbers; older or imported rows may lack one or hold text. Every finance
// figure goes through these two helpers, so a missing amount counts as 0
// everywhere and a sum is the exact integer sum of its parts.
//
// Doubles add whole numbers exactly up to 2^53 (9 × 10^15 won), far beyond
// any church's books, so an integer sum needs no decimal library. A fraction
// of a won (possible only in rows written outside this program) is rounded
// to the won before adding, so a sum never drifts by 0.1 + 0.2 artefacts.

/** The amount as whole won; 0 when missing or not a finite number. */
export function wonOf(amount: unknown): number {
  const n = typeof amount === "number" ? amount : typeof amount === "string" && amount.trim() !== "" ? Number(amount) : NaN;
  if (!Number.isFinite(n)) return 0;
  return Number.isInteger(n) ? n : Math.round(n);
}

/** The exact sum of whole-won amounts. */
export function sumWon<T>(rows: Iterable<T>, amountOf: (row: T) => unknown): number {
  let total = 0;
  for (const row of rows) total += wonOf(amountOf(row));
  return total;
}

/** A share as a percentage with at most one decimal, "-" when the base is 0 or less. */
export function ratioText(part: number, base: number): string {
  if (!(base > 0) || !Number.isFinite(part)) return "-";
  return `${Math.round((part / base) * 1000) / 10}%`;
}
