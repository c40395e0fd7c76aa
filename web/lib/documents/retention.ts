// Expiration dates of documents kept for a number of years, and how close
// a stored expiration date is.
import { normalizeIsoDate } from "../dates";

const DAY_MS = 86_400_000;
/** Expiration dates closer than this are shown as due soon. */
export const EXPIRY_WARNING_DAYS = 30;

function pad(n: number, width: number): string {
  return String(n).padStart(width, "0");
}

/**
 * The date `years` after the document date, "YYYY-MM-DD"; 29 February
 * becomes 1 March in a year without it. Null for an empty or unreadable
 * date and for no years.
 */
export function expirationDate(documentDate: string | null | undefined, years: number | null | undefined): string | null {
  if (!documentDate || !years) return null;
  const iso = normalizeIsoDate(documentDate.trim());
  if (!iso) return null;
  const [y, m, d] = iso.split("-").map(Number);
  const date = new Date(Date.UTC(2000, 0, 1));
  // Month overflow carries 29 February into 1 March of a common year.
  date.setUTCFullYear(y + years, m - 1, d);
  return `${pad(date.getUTCFullYear(), 4)}-${pad(date.getUTCMonth() + 1, 2)}-${pad(date.getUTCDate(), 2)}`;
}

export type ExpiryTone = "expired" | "soon" | "normal";

export interface ExpiryStatus {
  /** Red when past, orange when less than 30 days ahead, grey otherwise. */
  tone: ExpiryTone;
  /** A warning icon goes with dates up to 30 days ahead, past dates included. */
  warn: boolean;
}

/** How a stored expiration date (taken as midnight UTC) stands against `now`. */
export function expiryStatus(expiration: string, now: Date = new Date()): ExpiryStatus {
  const iso = normalizeIsoDate(expiration.trim());
  if (!iso) return { tone: "normal", warn: false };
  const [y, m, d] = iso.split("-").map(Number);
  const at = new Date(Date.UTC(2000, 0, 1));
  at.setUTCFullYear(y, m - 1, d);
  const ahead = at.getTime() - now.getTime();
  const warnSpan = EXPIRY_WARNING_DAYS * DAY_MS;
  if (ahead < 0) return { tone: "expired", warn: true };
  if (ahead < warnSpan) return { tone: "soon", warn: true };
  return { tone: "normal", warn: ahead <= warnSpan };
}
