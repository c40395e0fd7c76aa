// Bulletins keep `offering` and `worship_order` as JSON object text.

export const BULLETIN_FORMAT_MESSAGE = "주보 저장 형식을 확인해 주세요";

function decodeObject(value: unknown): Record<string, unknown> {
  const parsed: unknown = typeof value === "string" ? JSON.parse(value) : value;
  if (parsed === null || typeof parsed !== "object" || Array.isArray(parsed)) {
    throw new Error(BULLETIN_FORMAT_MESSAGE);
  }
  return parsed as Record<string, unknown>;
}

/**
 * A bulletin row with `offering` and `worship_order` as objects. Throws on
 * text that is not JSON, or JSON that is not an object.
 */
export function decodeBulletin<T extends { offering?: unknown; worship_order?: unknown }>(
  row: T,
): Omit<T, "offering" | "worship_order"> & { offering: Record<string, unknown>; worship_order: Record<string, unknown> } {
  return { ...row, offering: decodeObject(row.offering), worship_order: decodeObject(row.worship_order) };
}
