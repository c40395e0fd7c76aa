// Settings in `_meta`: one text per key, tenant-scoped keys stored as
// "tenant:{tenant}:{key}", and the setup flag.
import type { LocalDb } from "./local-db";
import type { DbResult } from "./types";

/** Setting keys that belong to one tenant and are stored as "tenant:{tenant}:{key}". */
const TENANT_SETTING_PREFIXES = ["workqueue:v1:", "onboarding:v1:", "compliance:v1:"] as const;

/** The `_meta` key under which a setting of `tenantId` is stored. */
export function settingStorageKey(tenantId: string, key: string): string {
  return TENANT_SETTING_PREFIXES.some((prefix) => key.startsWith(prefix)) ? `tenant:${tenantId}:${key}` : key;
}

/** The stored text of a setting, or null when absent. */
export async function getAppSetting(db: LocalDb, key: string): Promise<DbResult<string | null>> {
  const res = await db.selectOne<{ value: unknown }>("SELECT value FROM _meta WHERE key = ?", [
    settingStorageKey(db.tenantId, key),
  ]);
  const value = res.data?.value;
  return { data: value === undefined || value === null ? null : String(value), error: res.error };
}

/**
 * The stored texts of several settings in one query (one round trip), keyed
 * by the keys asked for; a key without a row maps to null.
 */
export async function getAppSettings(
  db: LocalDb,
  keys: readonly string[],
): Promise<DbResult<Record<string, string | null>>> {
  const out: Record<string, string | null> = Object.fromEntries(keys.map((k) => [k, null]));
  if (keys.length === 0) return { data: out, error: null };
  const stored = keys.map((k) => settingStorageKey(db.tenantId, k));
  const res = await db.selectRows<{ key: string; value: unknown }>(
    `SELECT key, value FROM _meta WHERE key IN (${stored.map(() => "?").join(", ")})`,
    stored,
  );
  if (res.error) return { data: out, error: res.error };
  const byStored = new Map(res.data.map((r) => [r.key, r.value]));
  keys.forEach((k, i) => {
    const value = byStored.get(stored[i]);
    out[k] = value === undefined || value === null ? null : String(value);
  });
  return { data: out, error: null };
}

const UPSERT_SETTING = "INSERT OR REPLACE INTO _meta (key, value) VALUES (?, ?)";

export async function setAppSetting(db: LocalDb, key: string, value: string | null): Promise<DbResult<null>> {
  return db.executeStatement(UPSERT_SETTING, [settingStorageKey(db.tenantId, key), value]);
}

/**
 * The statement that stores one setting whose key belongs to no tenant (see
 * TENANT_SETTING_PREFIXES), for settings written together in one native
 * write transaction.
 */
export function globalSettingStatement(key: string, value: string): { sql: string; values: [string, string] } {
  return { sql: UPSERT_SETTING, values: [key, value] };
}

export async function getSetupStatus(db: LocalDb): Promise<DbResult<boolean>> {
  const res = await getAppSetting(db, "is_setup_completed");
  return { data: res.data === "1", error: res.error };
}

export async function completeSetup(db: LocalDb): Promise<DbResult<null>> {
  return setAppSetting(db, "is_setup_completed", "1");
}
