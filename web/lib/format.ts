// Text formats: money, and text written into HTML. Digits are grouped here
// rather than through the engine's locale data, so the web view and Node
// print the same text: "ko-KR" grouping is a comma every three digits, at
// most three fraction digits.

/** The amount with a comma every three digits and up to three decimals. */
export function groupKo(amount: number): string {
  if (!Number.isFinite(amount)) return "0";
  const negative = amount < 0;
  // toFixed rounds the exact binary value half away from zero, as the
  // locale formatter does.
  const fixed = Math.abs(amount).toFixed(3);
  const [whole, fraction] = fixed.split(".");
  const grouped = whole.replace(/\B(?=(\d{3})+(?!\d))/g, ",");
  const trimmed = fraction.replace(/0+$/, "");
  const text = trimmed ? `${grouped}.${trimmed}` : grouped;
  return negative && text !== "0" ? `-${text}` : text;
}

/** "₩1,234,567"; a missing amount counts as 0. */
export function formatKrw(amount: number | null | undefined): string {
  return `₩${groupKo(amount ?? 0)}`;
}

const MAN = 10_000;
const EOK_IN_MAN = 10_000;

/**
 * A short amount: "2억 5,000만 원", "4만 원", "9,999원". The amount is first
 * rounded to whole ten-thousands (halves up), and only then split into
 * 억 and 만, so 199,999,999 reads "2억 0만 원".
 */
export function formatKrwShort(amount: number): string {
  if (!Number.isFinite(amount)) return "0원";
  if (amount < 0) return `-${formatKrwShort(-amount)}`;
  if (amount < MAN) return `${groupKo(amount)}원`;
  const man = Math.round(amount / MAN);
  if (man < EOK_IN_MAN) return `${groupKo(man)}만 원`;
  const eok = Math.floor(man / EOK_IN_MAN);
  return `${eok}억 ${groupKo(man % EOK_IN_MAN)}만 원`;
}

/**
 * Text as HTML text or a quoted attribute value: "&" first, then "<", ">",
 * the double quote and the apostrophe. The one escaper of every document
 * the app writes as HTML text.
 */
export function escapeHtml(text: string): string {
  return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;").replace(/'/g, "&apos;");
}
