// Who a member is, for every duplicate check: the name trimmed of white
// space and the phone key. The atomic import's guard statement compares the
// stored members in SQL the same way (lib/member-import/data.ts,
// MEMBER_IDENTITY); the page's checks — the member import's classification
// of its rows, the offering import's matching of lines to members — use
// these two functions, so every check agrees with the guard.

/** A member's name as the duplicate checks compare it: trimmed (nothing for none). */
export function memberNameKey(name: unknown): string {
  return name === undefined || name === null ? "" : String(name).trim();
}

/**
 * A phone as the duplicate checks compare it: without hyphens, spaces, tabs
 * and line feeds (the characters the guard's SQL removes); nothing for none.
 */
export function phoneKey(phone: unknown): string {
  return phone === undefined || phone === null ? "" : String(phone).replace(/[- \t\n]/g, "");
}
