// Labels of the member history list. The stored time is the database's UTC
// time ("YYYY-MM-DD HH:MM:SS" or ISO with "Z"); it is shown as local time so
// that a change made at 09:00 in Seoul does not read 00:00.
const VALUE_LIMIT = 20;

function pad(n: number): string {
  return String(n).padStart(2, "0");
}

/** "YYYY-MM-DD HH:mm" in local time for a stored UTC time; unreadable text is shown as stored (cut to 16). */
export function historyTime(stored: string | null | undefined): string {
  const text = (stored ?? "").trim();
  const m = /^(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?(Z|[+-]\d{2}:?\d{2})?$/.exec(text);
  if (!m) return text.replace("T", " ").slice(0, 16);
  const zone = m[7] && m[7] !== "Z" ? m[7] : "Z";
  const at = new Date(`${m[1]}-${m[2]}-${m[3]}T${m[4]}:${m[5]}:${m[6] ?? "00"}${zone}`);
  if (Number.isNaN(at.getTime())) return text.replace("T", " ").slice(0, 16);
  return `${at.getFullYear()}-${pad(at.getMonth() + 1)}-${pad(at.getDate())} ${pad(at.getHours())}:${pad(at.getMinutes())}`;
}

/** A changed value as listed: "(없음)" when empty, cut to 20 characters with "…". */
export function historyValue(value: string | null | undefined): string {
  const text = value ?? "";
  if (text === "") return "(없음)";
  const chars = Array.from(text);
  return chars.length > VALUE_LIMIT ? `${chars.slice(0, VALUE_LIMIT).join("")}…` : text;
}
